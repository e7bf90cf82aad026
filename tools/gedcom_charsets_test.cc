// Each character set a GEDCOM file may be in, told as the header (or its
// bytes) says, decoded to UTF-8; bytes that are not characters of the set
// read as U+FFFD with a warning naming the line.
#include "tools/gedcom_charsets.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"

namespace {

// A small file: its header with the CHAR line given, one person whose name
// is `name` (bytes of the set).
std::string file_with(const std::string& char_line, const std::string& name) {
  std::string head = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n";
  if (!char_line.empty()) head += "1 CHAR " + char_line + "\r\n";
  return head + "0 @I1@ INDI\r\n1 NAME " + name + "\r\n0 TRLR\r\n";
}

// UTF-8 text as UTF-16 bytes, with the byte-order mark first.
std::string utf16(const std::string& utf8, bool low_first) {
  std::string out = low_first ? "\xFF\xFE" : "\xFE\xFF";
  size_t pos = 0;
  auto put = [&](uint32_t u) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += low_first ? std::string{lo, hi} : std::string{hi, lo};
  };
  while (pos < utf8.size()) {
    uint32_t cp;
    EXPECT_TRUE(next_utf8(utf8.data(), utf8.size(), &pos, &cp));
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

std::string name_in(const DecodedGedcom& d) {
  size_t at = d.text.find("1 NAME ");
  if (at == std::string::npos) return "";
  size_t end = d.text.find('\r', at);
  return d.text.substr(at + 7, end - at - 7);
}

TEST(GedcomCharsets, EachSetIsReadAsTheFileSaysIt) {
  struct Case {
    const char* why;
    std::string bytes;
    GedcomCharset set;
    std::string name;  // UTF-8
  } cases[] = {
      {"UTF-8", file_with("UTF-8", "J\xC3\xBCrgen /S\xC3\xB8rensen/"), kGedcomUtf8, "J\xC3\xBCrgen /S\xC3\xB8rensen/"},
      {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + file_with("UTF-8", "\xC5\x81ukasz"), kGedcomUtf8,
       "\xC5\x81ukasz"},
      // ANSEL: the marks (0xE2 acute, 0xE8 diaeresis, 0xE9 caron) stand
      // before their letters; 0xB2 is o with stroke, 0xA1 L with stroke.
      {"ANSEL", file_with("ANSEL", "Jos\xE2" "e M\xE8uller \xA1od\xE2z Dvo\xE9r\xE2" "ak S\xB2ren"), kGedcomAnsel,
       "Jose\xCC\x81 Mu\xCC\x88ller \xC5\x81odz\xCC\x81 Dvor\xCC\x8C" "a\xCC\x81k S\xC3\xB8ren"},
      {"ANSEL, two marks on one letter", file_with("ANSEL", "\xE2\xE8u"), kGedcomAnsel, "u\xCC\x81\xCC\x88"},
      {"ASCII", file_with("ASCII", "Mary /Smith/"), kGedcomAscii, "Mary /Smith/"},
      {"ANSI is Windows-1252", file_with("ANSI", "J\xFCrgen \x8A" "ebek \x93quoted\x94"), kGedcomWindows1252,
       "J\xC3\xBCrgen \xC5\xA0" "ebek \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"IBMPC is code page 437", file_with("IBMPC", "J\x81rgen Fran\x87ois"), kGedcomCodePage437,
       "J\xC3\xBCrgen Fran\xC3\xA7ois"},
      {"no CHAR, valid UTF-8", file_with("", "Ren\xC3\xA9"), kGedcomUtf8, "Ren\xC3\xA9"},
      {"no CHAR, not UTF-8: ANSEL", file_with("", "Ren\xE2" "e"), kGedcomAnsel, "Rene\xCC\x81"},
      {"a CHAR not known: the rule of no CHAR", file_with("MACINTOSH", "Ann"), kGedcomUtf8, "Ann"},
      {"UNICODE, low byte first", utf16(file_with("UNICODE", "S\xC3\xB8ren \xF0\x9F\x8C\xB3"), true),
       kGedcomUtf16Low, "S\xC3\xB8ren \xF0\x9F\x8C\xB3"},
      {"UNICODE, high byte first", utf16(file_with("UNICODE", "\xC5\x81ukasz"), false), kGedcomUtf16High,
       "\xC5\x81ukasz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DecodedGedcom d = decode_gedcom(c.bytes);
    EXPECT_EQ(d.charset, c.set) << d.how;
    EXPECT_EQ(name_in(d), c.name);
    EXPECT_EQ(d.text.compare(0, 6, "0 HEAD"), 0);  // no byte-order mark left
    if (std::string(c.why) != "a CHAR not known: the rule of no CHAR") {
      EXPECT_TRUE(d.warnings.empty()) << d.warnings[0];
    }
  }
}

TEST(GedcomCharsets, AGedcom7FileIsUtf8WhateverItsCharSays) {
  std::string bytes = "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren\xC3\xA9\n0 TRLR\n";
  DecodedGedcom d = decode_gedcom(bytes);
  EXPECT_EQ(d.charset, kGedcomUtf8);
  EXPECT_NE(d.text.find("1 NAME Ren\xC3\xA9\n"), std::string::npos);
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_NE(d.warnings[0].find("a GEDCOM 7 file is UTF-8"), std::string::npos);
}

TEST(GedcomCharsets, BadBytesReadAsReplacementCharactersNamingTheirLines) {
  struct Case {
    const char* why;
    std::string bytes;
    std::string name;
    std::string warning;
  } cases[] = {
      {"ASCII has no byte 0x82", file_with("ASCII", "Caf\x82 \x82"), "Caf\xEF\xBF\xBD \xEF\xBF\xBD",
       "line 7: byte 0x82 is not a character of ASCII (and 1 more faults on the line); read as U+FFFD"},
      {"Windows-1252 leaves 0x81 undefined", file_with("ANSI", "a\x81z"), "a\xEF\xBF\xBDz",
       "line 7: byte 0x81 is not a character of ANSI (Windows-1252); read as U+FFFD"},
      {"ANSEL has no 0xAF", file_with("ANSEL", "a\xAFz"), "a\xEF\xBF\xBDz",
       "line 7: byte 0xAF is not a character of ANSEL; read as U+FFFD"},
      {"UTF-8 cut short", file_with("UTF-8", "a\xC3z"), "a\xEF\xBF\xBDz", "line 7: byte 0xC3 is not UTF-8; read as U+FFFD"},
      {"a control character", file_with("UTF-8", "a\x01z"), "a\xEF\xBF\xBDz",
       "line 7: control character 0x01; read as U+FFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DecodedGedcom d = decode_gedcom(c.bytes);
    EXPECT_EQ(name_in(d), c.name);
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0], c.warning);
  }
  // A lone surrogate in UTF-16, named by its line (CR alone ends lines too).
  std::string text = "0 HEAD\r1 CHAR UNICODE\r0 @I1@ INDI\r1 NAME x";
  std::string bytes = utf16(text, true);
  bytes += std::string("\x00\xD8", 2);  // U+D800 alone
  bytes += utf16("y\r0 TRLR\r", true).substr(2);
  DecodedGedcom d = decode_gedcom(bytes);
  EXPECT_EQ(d.charset, kGedcomUtf16Low);
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_EQ(d.warnings[0], "line 4: a surrogate without its pair; read as U+FFFD");
  EXPECT_NE(d.text.find("1 NAME x\xEF\xBF\xBDy\r"), std::string::npos);
}

TEST(GedcomCharsets, TheOldEndOfFileIsNoText) {
  DecodedGedcom d = decode_gedcom(file_with("UTF-8", "Ann") + "\x1A");
  EXPECT_TRUE(d.warnings.empty());
  EXPECT_EQ(d.text.substr(d.text.size() - 8), "0 TRLR\r\n");
}

}  // namespace
