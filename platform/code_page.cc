// Code page 437 to Unicode and back, and the UTF-8 form.
#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/code_page_letters.h"

namespace {

// PC bytes 0x80-0xFF, in order: the usual mapping of code page 437.
constexpr uint16_t kUpperHalf[128] = {
    // 0x80: accented letters
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: Greek and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The PC byte of each code point below kPcByteOfEnd (0 where the PC set has
// none; the bytes below 0x80 are their own and not in it), made when the
// program is compiled: a character's byte is one look.
constexpr uint32_t kPcByteOfEnd = 0x2600;  // past the highest, U+25A0
using PcByteOf = std::array<uint8_t, kPcByteOfEnd>;
constexpr PcByteOf kPcByteOf = [] {
  PcByteOf t{};
  for (int i = 0; i < 128; ++i) t[kUpperHalf[i]] = static_cast<uint8_t>(0x80 + i);
  t[0x03B2] = 0xE1;  // beta for the sharp s glyph
  t[0x03BC] = 0xE6;  // mu for the micro sign glyph
  return t;
}();

// The UTF-8 form of each byte of the upper half (every one below U+10000,
// so at most three bytes), made when the program is compiled.
struct Utf8Form {
  uint8_t size;
  char bytes[3];
};
using UpperHalfUtf8 = std::array<Utf8Form, 128>;
constexpr UpperHalfUtf8 kUpperHalfUtf8 = [] {
  UpperHalfUtf8 t{};
  for (int i = 0; i < 128; ++i) {
    const uint32_t cp = kUpperHalf[i];
    Utf8Form& f = t[i];
    if (cp < 0x800) {
      f.size = 2;
      f.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      f.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      f.size = 3;
      f.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      f.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      f.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return t;
}();

const PcLetterRow* letter_row(uint32_t cp) {
  const PcLetterRow* end = kPcLetterRows + kPcLetterRowCount;
  const PcLetterRow* it = std::lower_bound(kPcLetterRows, end, cp,
                                           [](const PcLetterRow& r, uint32_t c) { return r.cp < c; });
  return it != end && it->cp == cp ? it : nullptr;
}

// The rows that decompose, sorted by (base, mark), built once.
using Composition = std::pair<uint32_t, uint16_t>;  // (base << 16 | mark, letter)
const std::vector<Composition>& compositions() {
  static const std::vector<Composition> table = [] {
    std::vector<Composition> t;
    for (size_t i = 0; i < kPcLetterRowCount; ++i) {
      const PcLetterRow& r = kPcLetterRows[i];
      if (r.base != 0) t.emplace_back(static_cast<uint32_t>(r.base) << 16 | r.mark, r.cp);
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

namespace {

uint64_t word_at(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

}  // namespace

size_t ascii_run(const char* text, size_t n) {
  // Sixty-four bytes at a time, then eight, then one: a byte of 0x80 or
  // above has the top bit of its byte of a word set, whatever the byte order.
  const uint64_t kTopBits = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const char* p = text + i;
    uint64_t any = (word_at(p) | word_at(p + 8)) | (word_at(p + 16) | word_at(p + 24)) |
                   ((word_at(p + 32) | word_at(p + 40)) | (word_at(p + 48) | word_at(p + 56)));
    if ((any & kTopBits) != 0) break;
  }
  for (; i + 8 <= n; i += 8) {
    if ((word_at(text + i) & kTopBits) != 0) break;
  }
  while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

uint32_t cp437_to_unicode(unsigned char b) { return b < 0x80 ? b : kUpperHalf[b - 0x80]; }

int unicode_to_cp437(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= kPcByteOfEnd || kPcByteOf[cp] == 0) return -1;
  return kPcByteOf[cp];
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool ascii_same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

unsigned char cp437_capital(unsigned char b) {
  if (b < 0x80) return static_cast<unsigned char>(ascii_upper(static_cast<char>(b)));
  // A small Latin letter of U+00E0..U+00FE (the division sign aside) has
  // its capital 0x20 below; the pairs are those whose capital the set has.
  uint32_t cp = kUpperHalf[b - 0x80];
  if (cp < 0x00E0 || cp > 0x00FE || cp == 0x00F7) return b;
  int capital = unicode_to_cp437(cp - 0x20);
  return capital < 0 ? b : static_cast<unsigned char>(capital);
}

void append_utf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void append_cp437_as_utf8(std::string* out, const char* text, size_t n) {
  out->reserve(out->size() + n);
  size_t i = 0;
  while (i < n) {
    const size_t run = ascii_run(text + i, n - i);
    out->append(text + i, run);
    i += run;
    for (; i < n && static_cast<unsigned char>(text[i]) >= 0x80; ++i) {
      const Utf8Form& f = kUpperHalfUtf8[static_cast<unsigned char>(text[i]) - 0x80];
      out->append(f.bytes, f.size);
    }
  }
}

std::string cp437_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  append_cp437_as_utf8(&out, text.data(), text.size());
  return out;
}

bool next_utf8(const char* text, size_t n, size_t* pos, uint32_t* cp) {
  size_t i = *pos;
  if (i >= n) return false;
  unsigned char b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    *cp = b0;
    *pos = i + 1;
    return true;
  }
  int len;
  uint32_t value, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (n - i < static_cast<size_t>(len)) return false;
  for (int k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *cp = value;
  *pos = i + len;
  return true;
}

Utf8ToPcResult utf8_to_cp437(const char* text, size_t n, std::string* out) {
  Utf8ToPcResult r;
  out->reserve(out->size() + n);  // never more PC bytes than UTF-8 ones
  size_t pos = 0;
  while (pos < n) {
    // A run of ASCII is its own bytes, but for its last byte, which may be a
    // letter that an accent after it makes another.
    const size_t run = ascii_run(text + pos, n - pos);
    if (run > 1) {
      out->append(text + pos, run - 1);
      pos += run - 1;
    }
    size_t start = pos;
    uint32_t cp = 0;
    if (!next_utf8(text, n, &pos, &cp)) {
      r.verdict = kNotUtf8;
      r.at = pos;
      return r;
    }
    // A combining accent after its letter: the pair is one PC letter.
    size_t after = pos;
    uint32_t accent = 0;
    if (pos < n && static_cast<unsigned char>(text[pos]) >= 0x80 && next_utf8(text, n, &after, &accent) &&
        is_combining_mark(accent)) {
      const uint32_t composed = compose_letter(cp, accent);
      if (composed != 0 && unicode_to_cp437(composed) >= 0) {
        cp = composed;
        pos = after;
      }
    }
    int b = unicode_to_cp437(cp);
    if (b < 0) {
      r.verdict = kNoPcByte;
      r.at = start;
      r.cp = cp;
      return r;
    }
    out->push_back(static_cast<char>(b));
  }
  return r;
}

std::string utf8_shown_as_cp437(const char* text, size_t n) {
  std::string out;
  size_t pos = 0;
  while (pos < n) {
    uint32_t cp = 0;
    if (!next_utf8(text, n, &pos, &cp)) {
      out.push_back('?');
      ++pos;
      continue;
    }
    int b = unicode_to_cp437(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool is_combining_mark(uint32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0xFE20 && cp <= 0xFE23);
}

uint32_t compose_letter(uint32_t base, uint32_t mark) {
  if (base > 0xFFFF || mark > 0xFFFF) return 0;
  const std::vector<Composition>& t = compositions();
  const uint32_t key = base << 16 | mark;
  auto it = std::lower_bound(t.begin(), t.end(), Composition{key, 0});
  return it != t.end() && it->first == key ? it->second : 0;
}

std::string code_point_text(uint32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

PcStandIn pc_stand_in(uint32_t cp) {
  PcStandIn s;
  const PcLetterRow* row = letter_row(cp);
  if (row == nullptr || row->stand_in == nullptr) {
    s.text = "?";
    s.name = code_point_text(cp);
    return s;
  }
  s.text = row->stand_in;
  s.letter = row->letter;
  s.name = row->name;
  return s;
}

std::string combining_mark_name(uint32_t cp) {
  const PcMarkName* end = kPcMarkNames + kPcMarkNameCount;
  const PcMarkName* it =
      std::lower_bound(kPcMarkNames, end, cp, [](const PcMarkName& m, uint32_t c) { return m.cp < c; });
  return it != end && it->cp == cp ? it->name : code_point_text(cp);
}
