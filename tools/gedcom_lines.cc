// GEDCOM lines and values.
#include "tools/gedcom_lines.h"

#include <cstring>
#include <utility>
#include <vector>

#include "dbase/decimal_text.h"
#include "platform/code_page.h"

namespace {

// For every PC byte: whether it goes over as it is (printable ASCII but
// '@', and the tab), and the UTF-8 bytes of the others (U+FFFD for a
// control character), made once from the code page table.
struct ValueForms {
  bool plain[256];
  std::string form[256];
  ValueForms() {
    for (int b = 0; b < 256; ++b) {
      plain[b] = ((b >= 0x20 && b < 0x7F) || b == '\t') && b != '@';
      if (!plain[b] && b != '@') {
        append_utf8(&form[b], b < 0x80 ? 0xFFFD : cp437_to_unicode(static_cast<unsigned char>(b)));
      }
    }
  }
};

const unsigned char kPcNoBreakSpace = 0xFF;

// Whether none of the eight bytes at t is above 0x7E, below 0x20 or '@'
// (all go over as they are). A byte that fails may make a later one look
// failing too (a borrow or carry between bytes): that only sends the eight
// to the byte-by-byte way, never lets a failing byte through.
bool all_plain(const unsigned char* t) {
  const uint64_t kHigh = 0x8080808080808080u, kOnes = 0x0101010101010101u;
  uint64_t x;
  std::memcpy(&x, t, 8);
  uint64_t at = x ^ (0x40 * kOnes);  // a zero byte for each '@'
  return ((x | (x - 0x20 * kOnes) | (x + kOnes) | ((at - kOnes) & ~at)) & kHigh) == 0;
}

// The same for sixteen bytes in one step (compared as signed, a byte from
// 0x80 up is below 0x20 too).
bool sixteen_plain(const unsigned char* t) {
  typedef signed char Sixteen __attribute__((vector_size(16)));
  Sixteen x;
  std::memcpy(&x, t, 16);
  const Sixteen failing = (x < 0x20) | (x == 0x7F) | (x == '@');
  uint64_t halves[2];
  std::memcpy(halves, &failing, 16);
  return (halves[0] | halves[1]) == 0;
}

bool is_control(unsigned char b) { return (b < 0x20 && b != '\t') || b == 0x7F; }

// Writes PC text as a GEDCOM value at `to` (room for 3 bytes per character,
// a doubled '@' each and a leading no-break space); returns the end.
// *replaced is set when a control character became U+FFFD.
char* put_value(char* to, const unsigned char* t, size_t n, bool* replaced, GedcomTextKind kind) {
  static const ValueForms forms;
  if (n > 0 && kind == kGedcomShortValue && (t[0] == '@' || t[0] == kPcNoBreakSpace)) {
    *to++ = '\xC2';
    *to++ = '\xA0';
  }
  size_t i = 0;
  while (i < n) {
    // Sixteen, then eight bytes at a time while none is above 0x7E, below
    // 0x20 or '@'.
    while (n - i >= 16 && sixteen_plain(t + i)) {
      std::memcpy(to, t + i, 16);
      to += 16;
      i += 16;
    }
    while (n - i >= 8 && all_plain(t + i)) {
      std::memcpy(to, t + i, 8);
      to += 8;
      i += 8;
    }
    // The last few of a text: its last sixteen or eight bytes, when all
    // plain, end it in one copy (those before i among them went over as
    // they are, so writing them again changes nothing).
    if (n - i < 16 && n >= 16 && sixteen_plain(t + n - 16)) {
      std::memcpy(to + (n - i) - 16, t + n - 16, 16);
      to += n - i;
      break;
    }
    if (n - i < 8 && n >= 8 && all_plain(t + n - 8)) {
      std::memcpy(to + (n - i) - 8, t + n - 8, 8);
      to += n - i;
      break;
    }
    while (i < n && forms.plain[t[i]]) *to++ = static_cast<char>(t[i++]);
    if (i == n) break;
    unsigned char b = t[i];
    if (b == '@') {
      // Doubled at the start of a note line and beside another '@'.
      bool twice = (i == 0 && kind == kGedcomNoteLine) || (i > 0 && t[i - 1] == '@') ||
                   (i + 1 < n && t[i + 1] == '@');
      *to++ = '@';
      if (twice) *to++ = '@';
    } else {
      if (b < 0x80) *replaced = true;
      const std::string& form = forms.form[b];
      std::memcpy(to, form.data(), form.size());
      to += form.size();
    }
    ++i;
  }
  return to;
}

}  // namespace

char* put_gedcom_value(char* to, const char* pc_text, size_t n, bool* replaced, GedcomTextKind kind) {
  return put_value(to, reinterpret_cast<const unsigned char*>(pc_text), n, replaced, kind);
}

bool append_gedcom_value(std::string* out, const char* pc_text, size_t n, GedcomTextKind kind) {
  size_t at = out->size();
  out->resize(at + 3 * n + 2);
  bool replaced = false;
  char* end = put_value(&(*out)[at], reinterpret_cast<const unsigned char*>(pc_text), n, &replaced, kind);
  out->resize(static_cast<size_t>(end - out->data()));
  return replaced;
}

std::string gedcom_value(const std::string& pc_text, bool* replaced, GedcomTextKind kind) {
  std::string value;
  if (append_gedcom_value(&value, pc_text.data(), pc_text.size(), kind)) *replaced = true;
  return value;
}

bool pc_text_has_control(const char* pc_text, size_t n) {
  bool any = false;
  for (size_t i = 0; i < n; ++i) any |= is_control(static_cast<unsigned char>(pc_text[i]));
  return any;
}

namespace {

// A tag: three or four characters, so that its four first bytes (the
// terminator of a three-letter one among them) are copied at once; another
// length goes character by character.
char* put_tag(char* to, const char* tag) {
  if (tag[0] != 0 && tag[1] != 0 && tag[2] != 0) {
    std::memcpy(to, tag, 4);
    if (tag[3] == 0) return to + 3;
    if (tag[4] == 0) return to + 4;
  }
  while (*tag != 0) *to++ = *tag++;
  return to;
}

char* put_line_end(char* to) {
  std::memcpy(to, "\r\n", 2);
  return to + 2;
}

// "L TAG": levels are single digits here (0 to 2).
char* put_level_tag(char* to, int level, const char* tag) {
  *to++ = static_cast<char>('0' + level);
  *to++ = ' ';
  return put_tag(to, tag);
}

char* put_xref(char* to, char prefix, uint32_t number) {
  *to++ = '@';
  *to++ = prefix;
  to = put_decimal(to, static_cast<long>(number));
  *to++ = '@';
  return to;
}

// Room for a line's level, tag, blanks, a cross-reference and CR LF.
const size_t kTagRoom = 32;
const size_t kShortText = 256;  // PC characters of a note line put in one go

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where to cut `text` from `from` so that the piece has at most `room`
// bytes: a character boundary, and if one can be found, one with no blank on
// either side and no '@' after it; failing that, a boundary that leaves every
// doubled '@' whole.
size_t cut_point(const std::string& text, size_t from, size_t room) {
  size_t end = from + room;
  if (end >= text.size()) return text.size();
  size_t cut = end;
  while (cut > from && continuation_byte(text[cut])) --cut;
  size_t boundary = cut;  // the last character boundary that fits
  for (; cut > from + 1; --cut) {
    if (continuation_byte(text[cut])) continue;
    char before = text[cut - 1], after = text[cut];
    if (before != ' ' && after != ' ' && after != '@') return cut;
  }
  if (boundary <= from) return end;
  if (text[boundary] == '@') {
    size_t run = boundary;  // where the run of '@' holding the boundary starts
    while (run > from && text[run - 1] == '@') --run;
    if ((boundary - run) % 2 != 0 && boundary - 1 > from) --boundary;
  }
  return boundary;
}

// The characters a reader makes of a piece (UTF-8 code points, a doubled
// '@' one), added to *chars; counted only while they could still be four
// (the count only grows).
void count_read_chars(const char* v, size_t n, size_t* chars) {
  for (size_t i = 0; i < n && *chars <= 4; ++i) {
    if (v[i] == '@' && i + 1 < n && v[i + 1] == '@') ++i;
    if (!continuation_byte(v[i])) ++*chars;
  }
}

// The pieces of a note line's value `v`, each at most its line's room: the
// first on the line's own tag, the rest on CONC lines. A first piece that
// begins and ends with '@' is cut before its last run of '@', that run
// going on as a lone '@' or as pairs "@@" of its own (a value of two
// characters is no pointer to anyone).
std::vector<std::pair<size_t, size_t>> note_pieces(const std::string& v, size_t first_room, size_t room) {
  std::vector<std::pair<size_t, size_t>> pieces;
  size_t at = 0;
  do {
    size_t cut = cut_point(v, at, at == 0 ? first_room : room);
    pieces.emplace_back(at, cut);
    at = cut;
  } while (at < v.size());
  const size_t e = pieces[0].second;
  if (e < 3 || v[0] != '@' || v[e - 1] != '@') return pieces;
  size_t r = e;  // the final run of '@' of the first piece
  while (r > 0 && v[r - 1] == '@') --r;
  std::vector<std::pair<size_t, size_t>> first;
  if (r > 0) first.emplace_back(0, r);
  if (e - r == 1) {
    first.emplace_back(r, e);
  } else {
    for (size_t p = r; p < e; p += 2) first.emplace_back(p, p + 2);
  }
  pieces.erase(pieces.begin());
  pieces.insert(pieces.begin(), first.begin(), first.end());
  return pieces;
}

}  // namespace

void gedcom_line(GedcomOut* out, int level, const char* tag, const char* value, size_t n) {
  char* to = put_level_tag(gedcom_room(out, kTagRoom + n), level, tag);
  if (n > 0) *to++ = ' ';
  std::memcpy(to, value, n);
  to += n;
  *to++ = '\r';
  *to++ = '\n';
  gedcom_put_end(out, to);
}

bool gedcom_pc_line(GedcomOut* out, int level, const char* tag, const char* pc_text, size_t n) {
  bool replaced = false;
  char* to = put_level_tag(gedcom_room(out, kTagRoom + 3 * n + 2), level, tag);
  if (n > 0) {
    *to++ = ' ';
    to = put_value(to, reinterpret_cast<const unsigned char*>(pc_text), n, &replaced, kGedcomShortValue);
  }
  *to++ = '\r';
  *to++ = '\n';
  gedcom_put_end(out, to);
  return replaced;
}

void gedcom_record(GedcomOut* out, char prefix, uint32_t number, const char* tag) {
  char* to = gedcom_room(out, kTagRoom);
  *to++ = '0';
  *to++ = ' ';
  to = put_xref(to, prefix, number);
  *to++ = ' ';
  to = put_line_end(put_tag(to, tag));
  gedcom_put_end(out, to);
}

void gedcom_pointer(GedcomOut* out, int level, const char* tag, char prefix, uint32_t number) {
  char* to = put_level_tag(gedcom_room(out, kTagRoom), level, tag);
  *to++ = ' ';
  to = put_line_end(put_xref(to, prefix, number));
  gedcom_put_end(out, to);
}

bool gedcom_text_line(GedcomOut* out, int level, bool first, const char* tag,
                      const char* pc_text, size_t n, GedcomNoteState* state, bool first_as_conc) {
  const char* t = first && !first_as_conc ? tag : first ? "CONC" : "CONT";
  int l = first && !first_as_conc ? level : level + 1;
  if (state != nullptr && !first && state->chars <= 4) ++state->chars;  // the line break
  bool replaced = false;
  const bool at_start = n > 0 && pc_text[0] == '@';
  char* value_at = nullptr;
  char* value_end = nullptr;
  if (n <= kShortText) {
    // The common case: the whole line put at the end of the text, kept when
    // the value fits (and cannot read as a pointer).
    char* line = gedcom_room(out, kTagRoom + 3 * n + 2);
    char* to = put_level_tag(line, l, t);
    if (n > 0) *to++ = ' ';
    value_at = to;
    to = put_value(to, reinterpret_cast<const unsigned char*>(pc_text), n, &replaced, kGedcomNoteLine);
    if (static_cast<size_t>(to - line) + 2 <= kGedcomLineLimit && !(at_start && to[-1] == '@')) {
      if (state != nullptr) count_read_chars(value_at, static_cast<size_t>(to - value_at), &state->chars);
      *to++ = '\r';
      *to++ = '\n';
      gedcom_put_end(out, to);
      return replaced;
    }
    value_end = to;
  }
  // The rest: the value made whole on its own, then cut.
  std::string value;
  if (value_at != nullptr) {
    value.assign(value_at, value_end);
  } else {
    replaced = append_gedcom_value(&value, pc_text, n, kGedcomNoteLine);
  }
  // Cut into CONC pieces: too long for one line, or a pointer to a reader.
  const size_t first_room = kGedcomLineLimit - (1 + 1 + std::strlen(t) + 1 + 2);  // level, blanks, tag, CR LF
  const size_t room = kGedcomLineLimit - (1 + 1 + 4 + 1 + 2);
  bool conc = false;
  for (const auto& piece : note_pieces(value, first_room, room)) {
    if (conc && state != nullptr && state->chars == 4) state->conc_after_four = true;
    gedcom_line(out, conc ? level + 1 : l, conc ? "CONC" : t, value.data() + piece.first,
                piece.second - piece.first);
    if (state != nullptr) count_read_chars(value.data() + piece.first, piece.second - piece.first, &state->chars);
    conc = true;
  }
  return replaced;
}
