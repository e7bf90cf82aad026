// GN_TREES.CFG: the seventeen configuration lines read beside the program.
#ifndef GN_REPORT_CONFIGURATION_H_
#define GN_REPORT_CONFIGURATION_H_

#include <string>

// Longest line (characters before the line end) the file may hold.
enum { kConfigLineMax = 83 };

// Decodes the value of one line: everything after its first colon, blanks
// dropped, "ESC" as byte 27 and "{n}" as byte n mod 256 (a byte 0 ends the
// value) unless `literal` (the two path lines), where only blanks go.
std::string decode_config_value(const std::string& line, bool literal);

// Fills report_settings from GN_TREES.CFG in the folder of `program_path`
// (a host path). Ends the program with its fixed message when the file is
// missing, short, or holds a line that is too long.
void read_configuration(const std::string& program_path);

#endif  // GN_REPORT_CONFIGURATION_H_
