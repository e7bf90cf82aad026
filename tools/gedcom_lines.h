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

// How a text value is written, so that no reader takes it for a
// cross-reference (a value that begins with '@', or begins and ends with
// one, is read as a pointer by one importer or another) and Gramps reads it
// back exactly (it turns every "@@" of a value into "@"):
//   kGedcomShortValue  NAME, GIVN, SURN, PLAC: a value that begins with '@'
//                      or with U+00A0 gets a U+00A0 (no-break space) before
//                      it, which Gramps drops with the blanks at the start
//   kGedcomNoteLine    a note's lines: an '@' that begins the line doubled
// In both, two or more '@' side by side are each doubled; a lone '@' inside
// a value stays single (every reader keeps it so).
//   kGedcomInnerText   a piece inside a value that is built of several
//                      (the parts of NAME): runs of '@' only
enum GedcomTextKind { kGedcomShortValue, kGedcomNoteLine, kGedcomInnerText };

// Appends PC text (code page 437) as a GEDCOM value: UTF-8; a control
// character (below 0x20 but the tab, and 0x7F), which would break the line
// structure, becomes U+FFFD; '@' as above. Returns true when a character
// was replaced.
bool append_gedcom_value(std::string* out, const char* pc_text, size_t n,
                         GedcomTextKind kind = kGedcomShortValue);
std::string gedcom_value(const std::string& pc_text, bool* replaced,
                         GedcomTextKind kind = kGedcomShortValue);
// The same at `to`, which has room for 3 bytes per character and 2 more;
// returns the end.
char* put_gedcom_value(char* to, const char* pc_text, size_t n, bool* replaced, GedcomTextKind kind);

// Whether PC text holds a character that becomes U+FFFD.
bool pc_text_has_control(const char* pc_text, size_t n);

// The text being written: bytes[0, used). Lines are put straight at its
// end (no line is built elsewhere and appended); `bytes` past `used` is
// room, grown when a line asks for more than is left.
struct GedcomOut {
  std::string bytes;
  size_t used = 0;
  std::string text() const { return bytes.substr(0, used); }
};
// Where n bytes can be put at the end of `out`; gedcom_put_end then says
// where they ended.
inline char* gedcom_room(GedcomOut* out, size_t n) {
  if (out->bytes.size() - out->used < n) out->bytes.resize(out->used + n + out->bytes.size());
  return &out->bytes[out->used];
}
inline void gedcom_put_end(GedcomOut* out, const char* end) {
  out->used = static_cast<size_t>(end - out->bytes.data());
}

// One line; `value` is already a GEDCOM value (empty: no value).
void gedcom_line(GedcomOut* out, int level, const char* tag, const char* value, size_t n);
inline void gedcom_line(GedcomOut* out, int level, const char* tag, const std::string& value) {
  gedcom_line(out, level, tag, value.data(), value.size());
}
// One line whose value is PC text; true when a character was replaced.
// Values that can be longer than a line (notes) go through gedcom_text_line.
bool gedcom_pc_line(GedcomOut* out, int level, const char* tag, const char* pc_text, size_t n);
// "0 @<prefix><number>@ TAG", the start of a record.
void gedcom_record(GedcomOut* out, char prefix, uint32_t number, const char* tag);
// "LEVEL TAG @<prefix><number>@", a link to a record.
void gedcom_pointer(GedcomOut* out, int level, const char* tag, char prefix, uint32_t number);

// A note being written: the characters a reader has joined so far (lines,
// their breaks, CONC pieces), and whether a CONC piece followed exactly four
// of them, which Gramps reads with a blank before it (it takes the value
// for a bare "NOTE" record line): the note must then be written again as a
// NOTE record, where that cannot happen.
struct GedcomNoteState {
  size_t chars = 0;
  bool conc_after_four = false;
};

// One line of a text of several lines (a note) at `level`: the first line
// (`first`) on the tag's own line, each further one on a CONT line one level
// down (an empty line as a bare CONT); PC text as in append_gedcom_value
// (kGedcomNoteLine). A line that would pass the line limit is split into
// CONC lines, never next to a blank (readers drop blanks at the ends of a
// line) or before an '@'; a line that begins and ends with '@' is split
// before its last '@' (LifeLines and the Perl reader take a value that
// begins and ends with '@' for a pointer). With `first_as_conc` the first
// line is a CONC line one level down too (the text of a NOTE record whose
// own line holds none). Returns true when a character was replaced.
bool gedcom_text_line(GedcomOut* out, int level, bool first, const char* tag,
                      const char* pc_text, size_t n, GedcomNoteState* state = nullptr,
                      bool first_as_conc = false);

#endif  // GN_TOOLS_GEDCOM_LINES_H_
