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

// Appends the UTF-8 form of `cp` to `out`.
void append_utf8(std::string* out, uint32_t cp);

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
// mu above), a letter followed by a combining accent (U+0300 grave, U+0301
// acute, U+0302 circumflex, U+0303 tilde, U+0308 diaeresis, U+030A ring,
// U+0327 cedilla), as some editors write "é", is the composed letter when the
// PC set has it.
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

#endif  // GN_PLATFORM_CODE_PAGE_H_
