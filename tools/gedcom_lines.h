// GEDCOM 5.5.1 lines: "LEVEL [@XREF@ ]TAG[ VALUE]" and CR LF, values in
// UTF-8 (the header says CHAR UTF-8), long texts continued with CONC.
#ifndef GN_TOOLS_GEDCOM_LINES_H_
#define GN_TOOLS_GEDCOM_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>

// A whole line, level to terminator, is at most 255 characters; counted
// here in bytes of UTF-8 (never fewer than the characters), CR LF included.
enum : size_t { kGedcomLineLimit = 255 };

// Appends PC text (code page 437) as a GEDCOM value: UTF-8; a control
// character (below 0x20 but the tab, and 0x7F), which would break the line
// structure, becomes U+FFFD; a leading '@' is doubled, so that it is not
// read as a cross-reference (only there: readers keep a doubled '@' inside a
// text as two characters). Returns true when a character was replaced.
bool append_gedcom_value(std::string* out, const char* pc_text, size_t n);
std::string gedcom_value(const std::string& pc_text, bool* replaced);

// One line; `value` is already a GEDCOM value (empty: no value).
void gedcom_line(std::string* out, int level, const char* tag, const char* value, size_t n);
inline void gedcom_line(std::string* out, int level, const char* tag, const std::string& value) {
  gedcom_line(out, level, tag, value.data(), value.size());
}
// One line whose value is PC text; true when a character was replaced.
// Values that can be longer than a line (notes) go through gedcom_text.
bool gedcom_pc_line(std::string* out, int level, const char* tag, const char* pc_text, size_t n);
// "0 @<prefix><number>@ TAG", the start of a record.
void gedcom_record(std::string* out, char prefix, uint32_t number, const char* tag);
// "LEVEL TAG @<prefix><number>@", a link to a record.
void gedcom_pointer(std::string* out, int level, const char* tag, char prefix, uint32_t number);

// One line of a text of several lines (a note) at `level`: the first line
// (`first`) on the tag's own line, each further one on a CONT line one level
// down (an empty line as a bare CONT); PC text as in append_gedcom_value. A
// line that would pass the line limit is split into CONC lines, never next
// to a blank (readers drop blanks at the ends of a line) or before an '@'.
// Returns true when a character was replaced.
bool gedcom_text_line(std::string* out, int level, bool first, const char* tag,
                      const char* pc_text, size_t n);

#endif  // GN_TOOLS_GEDCOM_LINES_H_
