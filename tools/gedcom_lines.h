// GEDCOM 5.5.1 lines: "LEVEL [@XREF@ ]TAG[ VALUE]" and CR LF, values in
// UTF-8 (the header says CHAR UTF-8), long texts continued with CONC.
#ifndef GN_TOOLS_GEDCOM_LINES_H_
#define GN_TOOLS_GEDCOM_LINES_H_

#include <cstdint>
#include <string>
#include <vector>

// A whole line, level to terminator, is at most 255 characters; counted
// here in bytes of UTF-8 (never more than the characters), CR LF included.
enum : size_t { kGedcomLineLimit = 255 };

// PC text (code page 437) as a GEDCOM value: UTF-8; a control character
// (below 0x20 but the tab, and 0x7F), which would break the line structure,
// becomes U+FFFD and sets *replaced; a leading '@' is doubled, so it is not
// read as a cross-reference (only there: readers keep a doubled '@' inside a
// text as two characters).
std::string gedcom_value(const std::string& pc_text, bool* replaced);

// One line; `value` is already a GEDCOM value (empty: no value).
void gedcom_line(std::string* out, int level, const char* tag, const std::string& value);
// "0 @<prefix><number>@ TAG", the start of a record.
void gedcom_record(std::string* out, char prefix, uint32_t number, const char* tag);
// "LEVEL TAG @<prefix><number>@", a link to a record.
void gedcom_pointer(std::string* out, int level, const char* tag, char prefix, uint32_t number);

// A text of several lines (GEDCOM values) under `tag` at `level`: the
// first line on the tag's own line, each further one on a CONT line one
// level down (an empty line as a bare CONT), and every line that would
// pass the line limit split into CONC lines, never next to a blank (readers
// drop blanks at the ends of a line) or before an '@'.
void gedcom_text(std::string* out, int level, const char* tag,
                 const std::vector<std::string>& lines);

#endif  // GN_TOOLS_GEDCOM_LINES_H_
