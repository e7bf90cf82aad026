// GN_TREES.CFG: the seventeen configuration lines, read beside the program
// or where the host keeps configurations.
#ifndef GN_REPORT_CONFIGURATION_H_
#define GN_REPORT_CONFIGURATION_H_

#include <string>

// Longest line (characters before the line end) the file may hold.
enum { kConfigLineMax = 83 };

// Decodes the value of one line: everything after its first colon, blanks
// dropped, "ESC" as byte 27 and "{n}" as byte n mod 256 (a byte 0 ends the
// value) unless `literal` (the two path lines), where only blanks go.
std::string decode_config_value(const std::string& line, bool literal);

// Fills report_settings from GN_TREES.CFG, found by the configuration search
// (host_open_config: beside the executable first). Ends the program with its
// fixed message when the file is missing (a line naming where it was looked
// for follows), short, or holds a line that is too long.
void read_configuration();

#endif  // GN_REPORT_CONFIGURATION_H_
