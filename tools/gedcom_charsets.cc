// GEDCOM files' character sets to UTF-8 (the table of sets is in
// gedcom_charsets.h).
#include "tools/gedcom_charsets.h"

#include <cstdint>
#include <cstdio>

#include "platform/code_page.h"

namespace {

const uint32_t kReplacement = 0xFFFD;
const uint32_t kNotACharacter = 0;   // in the tables below
const uint32_t kDropped = 0xFFFFFFFFu;

// ANSEL (the extended Latin set of library records, as GEDCOM 5 uses it),
// bytes 0xA1-0xFE, from the Library of Congress's MARC-8 code tables, with
// the additions GEDCOM makes to it: 0xBE and 0xBF (an empty and a black
// box), 0xCD and 0xCE (midline e and o), 0xCF (the sharp s) and 0xFC (a
// slash through the letter). Bytes 0xE0-0xFE are combining marks, written
// before the letter they mark. 0 for a byte that is not a character.
const uint16_t kAnselHigh[0xFF - 0xA1] = {
    /* A1 */ 0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE,
    /* AB */ 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,
    /* B0 */ 0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3,
    /* BA */ 0x00F0, 0, 0x01A1, 0x01B0, 0x25A1, 0x25A0,
    /* C0 */ 0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0,
    /* CA */ 0, 0, 0, 0x0065, 0x006F, 0x00DF,
    /* D0 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* E0 */ 0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C,
    /* EA */ 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
    /* F0 */ 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E,
    /* FA */ 0xFE22, 0xFE23, 0x0338, 0, 0x0313,
};

// Windows-1252's bytes 0x80-0x9F (from 0xA0 it is ISO 8859-1, the code
// points themselves). 0 for the five bytes it leaves undefined.
const uint16_t kWindows1252Low[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ANSEL's bytes below 0xA1: the two markers of text not sorted on (0x88,
// 0x89) carry nothing for a reader and are dropped; the joiners keep their
// meaning; the rest are no characters.
uint32_t ansel_low(unsigned char b) {
  if (b < 0x80) return b;
  if (b == 0x88 || b == 0x89) return kDropped;
  if (b == 0x8D) return 0x200D;
  if (b == 0x8E) return 0x200C;
  return kNotACharacter;
}

std::string hex_byte(unsigned b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// The decoded text grows here: line ends counted, control characters
// turned into U+FFFD, each line's faults gathered into one warning.
struct Output {
  DecodedGedcom* d = nullptr;
  const char* set = "";  // for the warnings: "ANSEL"
  uint32_t line = 1;
  bool after_cr = false;
  std::string first_fault;
  int faults = 0;

  void fault(const std::string& what) {
    if (faults++ == 0) first_fault = what;
    append_utf8(&d->text, kReplacement);
  }
  void not_a_character(unsigned byte) {
    fault("byte " + hex_byte(byte) + " is not a character of " + set);
  }
  void end_line() {
    if (faults > 0) {
      std::string w = "line " + std::to_string(line) + ": " + first_fault;
      if (faults > 1) w += " (and " + std::to_string(faults - 1) + " more faults on the line)";
      d->warnings.push_back(w + "; read as U+FFFD");
    }
    faults = 0;
    ++line;
  }
  void put(uint32_t cp) {
    if (cp == '\r') {
      d->text.push_back('\r');
      end_line();
      after_cr = true;
      return;
    }
    if (cp == '\n') {
      d->text.push_back('\n');
      if (!after_cr) end_line();
      after_cr = false;
      return;
    }
    after_cr = false;
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) {
      fault("control character " + hex_byte(cp));
      return;
    }
    if (cp < 0x80) {
      d->text.push_back(static_cast<char>(cp));
    } else {
      append_utf8(&d->text, cp);
    }
  }
  void finish() {
    if (faults > 0) end_line();
  }
};

// One pass over UTF-8 bytes: true when every sequence is valid and no
// control character needs replacing, so the bytes can be kept as they are.
bool clean_utf8(const std::string& bytes, size_t from) {
  size_t pos = from;
  const size_t n = bytes.size();
  const char* p = bytes.data();
  while (pos < n) {
    unsigned char b = static_cast<unsigned char>(p[pos]);
    if (b >= 0x20 && b < 0x7F) {
      ++pos;
      continue;
    }
    if (b < 0x80) {
      if (b != '\t' && b != '\r' && b != '\n') return false;
      ++pos;
      continue;
    }
    uint32_t cp;
    if (!next_utf8(p, n, &pos, &cp)) return false;
  }
  return true;
}

void decode_utf8(const std::string& bytes, size_t from, Output* out) {
  size_t pos = from;
  while (pos < bytes.size()) {
    uint32_t cp;
    size_t at = pos;
    if (next_utf8(bytes.data(), bytes.size(), &pos, &cp)) {
      out->put(cp);
    } else {
      out->fault("byte " + hex_byte(static_cast<unsigned char>(bytes[at])) + " is not UTF-8");
      pos = at + 1;
    }
  }
}

void decode_utf16(const std::string& bytes, size_t from, bool low_first, Output* out) {
  auto unit = [&](size_t at) {
    unsigned a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return low_first ? a | b << 8 : b | a << 8;
  };
  size_t pos = from;
  while (pos + 1 < bytes.size()) {
    uint32_t u = unit(pos);
    pos += 2;
    if (u >= 0xD800 && u <= 0xDBFF && pos + 1 < bytes.size()) {
      uint32_t v = unit(pos);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        pos += 2;
        out->put(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      out->fault("a surrogate without its pair");
    } else {
      out->put(u);
    }
  }
  if (pos < bytes.size()) out->fault("an odd byte at the end of UTF-16 text");
}

void decode_ansel(const std::string& bytes, size_t from, Output* out) {
  // Combining marks come before their letter; in Unicode they follow it.
  std::vector<uint32_t> marks;
  for (size_t pos = from; pos < bytes.size(); ++pos) {
    unsigned char b = static_cast<unsigned char>(bytes[pos]);
    uint32_t cp = b < 0xA1 ? ansel_low(b) : b == 0xFF ? kNotACharacter : kAnselHigh[b - 0xA1];
    if (cp == kDropped) continue;
    if (cp == kNotACharacter) {
      out->not_a_character(b);
      continue;
    }
    if (b >= 0xE0) {
      marks.push_back(cp);
      continue;
    }
    if (cp == '\r' || cp == '\n') {
      for (uint32_t m : marks) out->put(m);  // marks with no letter left: kept
    } else {
      out->put(cp);
      for (uint32_t m : marks) out->put(m);
    }
    marks.clear();
    if (cp == '\r' || cp == '\n') out->put(cp);
  }
  for (uint32_t m : marks) out->put(m);
}

void decode_single_byte(const std::string& bytes, size_t from, GedcomCharset set, Output* out) {
  for (size_t pos = from; pos < bytes.size(); ++pos) {
    unsigned char b = static_cast<unsigned char>(bytes[pos]);
    if (b < 0x80) {
      out->put(b);
    } else if (set == kGedcomAscii) {
      out->not_a_character(b);
    } else if (set == kGedcomCodePage437) {
      out->put(cp437_to_unicode(b));
    } else if (b >= 0xA0) {
      out->put(b);  // ISO 8859-1
    } else if (kWindows1252Low[b - 0x80] != 0) {
      out->put(kWindows1252Low[b - 0x80]);
    } else {
      out->not_a_character(b);
    }
  }
}

// The header's CHAR value and whether GEDC VERS says 7, read from the raw
// bytes of an 8-bit file (its header is ASCII in every set).
struct HeaderFacts {
  std::string char_value;
  bool has_char = false;
  bool version7 = false;
};

HeaderFacts header_facts(const std::string& bytes, size_t from) {
  HeaderFacts h;
  size_t pos = from;
  bool in_head = false, in_gedc = false;
  int gedc_level = -1;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] < '0' || line[i] > '9') continue;
    int level = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && level < 100) level = level * 10 + (line[i++] - '0');
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '@') {
      size_t close = line.find('@', i + 1);
      i = close == std::string::npos ? line.size() : close + 1;
      while (i < line.size() && line[i] == ' ') ++i;
    }
    size_t tag_end = line.find(' ', i);
    std::string tag = line.substr(i, tag_end == std::string::npos ? std::string::npos : tag_end - i);
    std::string value = tag_end == std::string::npos ? "" : line.substr(tag_end + 1);
    tag = ascii_upper(tag);
    if (level == 0) {
      if (in_head) break;  // the header is over
      in_head = tag == "HEAD";
      continue;
    }
    if (!in_head) continue;
    if (in_gedc && level <= gedc_level) in_gedc = false;
    if (tag == "GEDC") {
      in_gedc = true;
      gedc_level = level;
    } else if (in_gedc && level == gedc_level + 1 && tag == "VERS") {
      size_t v = value.find_first_not_of(' ');
      h.version7 = v != std::string::npos && value[v] == '7';
    } else if (tag == "CHAR" && !h.has_char) {
      h.has_char = true;
      size_t a = value.find_first_not_of(' '), b = value.find_last_not_of(' ');
      h.char_value = a == std::string::npos ? "" : value.substr(a, b - a + 1);
    }
  }
  return h;
}

// The set a CHAR value names, or false for one not known.
bool charset_of(std::string value, GedcomCharset* set) {
  value = ascii_upper(value);
  struct Name {
    const char* name;
    GedcomCharset set;
  } const kNames[] = {
      {"UTF-8", kGedcomUtf8},          {"UTF8", kGedcomUtf8},
      {"ANSEL", kGedcomAnsel},         {"ASCII", kGedcomAscii},
      {"ANSI", kGedcomWindows1252},    {"WINDOWS-1252", kGedcomWindows1252},
      {"CP1252", kGedcomWindows1252},  {"WINDOWS", kGedcomWindows1252},
      {"IBM WINDOWS", kGedcomWindows1252}, {"ISO-8859-1", kGedcomWindows1252},
      {"ISO8859-1", kGedcomWindows1252}, {"LATIN1", kGedcomWindows1252},
      {"IBMPC", kGedcomCodePage437},   {"IBM PC", kGedcomCodePage437},
      {"IBM-PC", kGedcomCodePage437},  {"CP437", kGedcomCodePage437},
      {"IBM437", kGedcomCodePage437},
  };
  for (const Name& n : kNames) {
    if (value == n.name) {
      *set = n.set;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* gedcom_charset_name(GedcomCharset charset) {
  switch (charset) {
    case kGedcomUtf8: return "UTF-8";
    case kGedcomUtf16Low: return "UTF-16 (low byte first)";
    case kGedcomUtf16High: return "UTF-16 (high byte first)";
    case kGedcomAnsel: return "ANSEL";
    case kGedcomAscii: return "ASCII";
    case kGedcomWindows1252: return "ANSI (Windows-1252)";
    case kGedcomCodePage437: return "IBMPC (code page 437)";
  }
  return "";
}

DecodedGedcom decode_gedcom(std::string bytes) {
  DecodedGedcom d;
  const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
  size_t from = 0;
  bool utf16 = false;
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    d.charset = kGedcomUtf8;
    d.how = "its UTF-8 byte-order mark";
    from = 3;
  } else if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)) {
    d.charset = at(0) == 0xFF ? kGedcomUtf16Low : kGedcomUtf16High;
    d.how = "its byte-order mark";
    from = 2;
    utf16 = true;
  } else if ((at(0) == '0' || at(0) == ' ') && at(1) == 0) {
    d.charset = kGedcomUtf16Low;
    d.how = "its zero bytes (UTF-16 without a mark)";
    utf16 = true;
  } else if (at(0) == 0 && (at(1) == '0' || at(1) == ' ')) {
    d.charset = kGedcomUtf16High;
    d.how = "its zero bytes (UTF-16 without a mark)";
    utf16 = true;
  }
  Output out;
  out.d = &d;
  if (utf16) {
    out.set = gedcom_charset_name(d.charset);
    d.text.reserve(bytes.size());
    decode_utf16(bytes, from, d.charset == kGedcomUtf16Low, &out);
    if (d.text.compare(0, 3, "\xEF\xBB\xBF") == 0) d.text.erase(0, 3);
    while (!d.text.empty() && d.text.back() == '\x1A') d.text.pop_back();
    out.finish();
    return d;
  }
  // A Ctrl-Z after the last line is the old end of file, not text.
  while (bytes.size() > from && bytes.back() == '\x1A') bytes.pop_back();
  if (from == 0) {
    HeaderFacts h = header_facts(bytes, from);
    GedcomCharset named = kGedcomUtf8;
    if (h.version7) {
      d.charset = kGedcomUtf8;
      d.how = "GEDCOM 7";
      if (h.has_char && (!charset_of(h.char_value, &named) || named != kGedcomUtf8)) {
        d.warnings.push_back("the header says CHAR " + h.char_value +
                             ", but a GEDCOM 7 file is UTF-8: read as UTF-8");
      }
    } else if (h.has_char && charset_of(h.char_value, &named)) {
      d.charset = named;
      d.how = "CHAR " + h.char_value;
    } else {
      const bool valid = clean_utf8(bytes, from);
      d.charset = valid ? kGedcomUtf8 : kGedcomAnsel;
      std::string said = h.has_char ? "CHAR " + h.char_value + " (a set not known)" : "no CHAR";
      d.how = said + (valid ? ", valid UTF-8" : ", not valid UTF-8");
      if (h.has_char) {
        d.warnings.push_back("the header's CHAR " + h.char_value + " is not a character set GEDCOM names; read as " +
                             gedcom_charset_name(d.charset));
      }
    }
  }
  out.set = gedcom_charset_name(d.charset);
  if (d.charset == kGedcomUtf8) {
    if (clean_utf8(bytes, from)) {
      bytes.erase(0, from);
      d.text = std::move(bytes);
      return d;
    }
    d.text.reserve(bytes.size());
    decode_utf8(bytes, from, &out);
  } else if (d.charset == kGedcomAnsel) {
    d.text.reserve(bytes.size() + bytes.size() / 8);
    decode_ansel(bytes, from, &out);
  } else {
    d.text.reserve(bytes.size() + bytes.size() / 8);
    decode_single_byte(bytes, from, d.charset, &out);
  }
  out.finish();
  return d;
}
