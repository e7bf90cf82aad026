// The PC character set (code page 437) and Unicode: the one table every edge
// that turns stored bytes into today's text uses (the console in utf-8 mode,
// the edit file, the PDF renderer, the GEDCOM export).
//
// The database, the page files and the printer stream keep their PC bytes;
// only what crosses to a terminal, an editor or another program is turned.
#ifndef GN_PLATFORM_CODE_PAGE_H_
#define GN_PLATFORM_CODE_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of PC byte `b`. Bytes below 0x80 (the control codes
// 0x00-0x1F and 0x7F included) are their own code point: on output they stay
// control bytes, never the little pictures the PC screen showed for them.
uint32_t cp437_to_unicode(unsigned char b);

// The PC byte for code point `cp`, or -1 when the PC set has none. Besides
// the table's own inverse, U+03B2 (Greek small beta) gives 0xE1 and U+03BC
// (Greek small mu) 0xE6: the PC glyphs served as both, and text typed today
// uses either form.
int unicode_to_cp437(uint32_t cp);

// The capital of PC byte `b` where the PC set holds both forms of the
// letter, for comparing names case-blind; every other byte is its own. The
// pairs are a to z and the eight Latin letters whose capital is in the set:
//   0x81/0x9A u diaeresis   0x82/0x90 e acute      0x84/0x8E a diaeresis
//   0x86/0x8F a ring        0x87/0x80 c cedilla    0x91/0x92 ae
//   0x94/0x99 o diaeresis   0xA4/0xA5 n tilde
// No accent is dropped (e acute never matches e), and a letter whose other
// form the set lacks (a grave, the sharp s) stays as it is. The Greek sigma
// and phi, in the set as signs of mathematics, are not folded.
unsigned char cp437_capital(unsigned char b);

// ASCII's letters in the other case, every other byte as it is: for the
// words of a format (DOS names, GEDCOM tags and keywords, a configuration's
// values, options), never for a name or place of the database, whose PC
// letters cp437_capital folds.
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_upper(std::string_view text);
std::string ascii_lower(std::string_view text);
// The same text but for the case of ASCII letters.
bool ascii_same_ignoring_case(std::string_view a, std::string_view b);

// Appends the UTF-8 form of `cp` to `out`.
void append_utf8(std::string* out, uint32_t cp);

// The length of the run of bytes below 0x80 (ASCII, the same in PC text and
// in UTF-8) that `text` starts with: most text is such runs, which the
// conversions below copy whole.
size_t ascii_run(const char* text, size_t n);

// Appends PC text as UTF-8 (bytes below 0x80 as they are).
void append_cp437_as_utf8(std::string* out, const char* text, size_t n);
std::string cp437_to_utf8(const std::string& text);

// Decodes one UTF-8 sequence at text[*pos] (strict: no overlong forms, no
// surrogates, nothing above U+10FFFF). On success stores the code point,
// moves *pos past it and returns true; on a bad sequence leaves *pos on the
// first bad byte and returns false.
bool next_utf8(const char* text, size_t n, size_t* pos, uint32_t* cp);

// UTF-8 text as PC bytes, for text that comes back from today's editors
// and description files. Besides each character's own byte (and the beta and
// mu above), a letter followed by a combining accent (compose_letter below),
// as some editors write "é", is the composed letter when the PC set has it.
enum Utf8ToPc {
  kPcTextWhole,  // every character has its PC byte
  kNotUtf8,      // a byte sequence that is not UTF-8
  kNoPcByte,     // a character the PC set lacks
};
struct Utf8ToPcResult {
  Utf8ToPc verdict = kPcTextWhole;
  size_t at = 0;        // offset of the bad bytes or the character
  uint32_t cp = 0;      // kNoPcByte: the character
};
// Appends the PC bytes of `text` to *out up to the first fault, if any.
Utf8ToPcResult utf8_to_cp437(const char* text, size_t n, std::string* out);

// `text` with each UTF-8 character as its PC byte, '?' for one the PC set
// lacks and for each byte that is not UTF-8: one byte a character shown.
std::string utf8_shown_as_cp437(const char* text, size_t n);

// ---- characters beyond the PC set, for text that comes from other
// programs (the GEDCOM import) ----

// The combining marks: U+0300-U+036F and the half marks U+FE20-U+FE23.
bool is_combining_mark(uint32_t cp);

// The letter that `base` followed by the combining `mark` makes (one step of
// Unicode's composition: 'c' and U+030C make U+010D), or 0 when they make
// none. The accented letters of the PC set are among them.
uint32_t compose_letter(uint32_t base, uint32_t mark);

// What stands in PC text for a character the PC set lacks: the nearest PC
// letter (U+00F8 'o with stroke' "o", U+0141 "L", U+0159 'r with caron' "r",
// U+01D8 'u with diaeresis and acute' the PC's u with diaeresis), a
// ligature's letters (U+0152 "OE"), the usual transliteration of a Greek or
// Cyrillic letter (U+0416 "Zh"), a sign's plain form (U+2019 "'", U+20AC
// "EUR", a zero-width space ""), else "?". `letter` tells a letter, whose
// spelling is worth keeping beside it, from a sign. `name` is the character
// in words ("o with stroke", "Cyrillic capital zhe"), or "U+XXXX".
struct PcStandIn {
  std::string text;
  bool letter = false;
  std::string name;
};
PcStandIn pc_stand_in(uint32_t cp);

// A combining mark in words ("acute", "caron", "dot below"), or "U+XXXX".
std::string combining_mark_name(uint32_t cp);

// "U+00F8": a code point as it is named where it has no name.
std::string code_point_text(uint32_t cp);

#endif  // GN_PLATFORM_CODE_PAGE_H_
