// The PC character set table: every byte round-trips, known letters, the
// control codes kept, and the strict UTF-8 reader.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(CodePageTest, EveryByteRoundTripsAndNoTwoBytesShareACodePoint) {
  std::set<uint32_t> seen;
  for (int b = 0; b < 256; ++b) {
    uint32_t cp = cp437_to_unicode(static_cast<unsigned char>(b));
    EXPECT_EQ(unicode_to_cp437(cp), b) << "byte " << b;
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    // The UTF-8 form reads back as the same code point, whole.
    std::string utf8;
    append_utf8(&utf8, cp);
    size_t pos = 0;
    uint32_t back = 0;
    ASSERT_TRUE(next_utf8(utf8.data(), utf8.size(), &pos, &back)) << "byte " << b;
    EXPECT_EQ(back, cp);
    EXPECT_EQ(pos, utf8.size());
  }
}

TEST(CodePageTest, KnownLettersControlsAndAlternates) {
  struct Case {
    unsigned char byte;
    uint32_t cp;
  } cases[] = {
      {0x81, 0x00FC},  // u umlaut
      {0x82, 0x00E9},  // e acute
      {0x94, 0x00F6},  // o umlaut
      {0x9A, 0x00DC},  // U umlaut
      {0xE1, 0x00DF},  // sharp s
      {0xE6, 0x00B5},  // micro sign
      {0xC4, 0x2500},  // box drawing, light horizontal
      {0xFF, 0x00A0},  // no-break space
      {0x1B, 0x1B},    // ESC stays a control code
      {0x0C, 0x0C},    // form feed
      {0x07, 0x07},    // bell
      {0x7F, 0x7F},
      {'A', 'A'},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.cp) << int(c.byte);
  EXPECT_EQ(unicode_to_cp437(0x03B2), 0xE1);  // Greek beta
  EXPECT_EQ(unicode_to_cp437(0x03BC), 0xE6);  // Greek mu
  EXPECT_EQ(unicode_to_cp437(0x20AC), -1);    // euro sign: not in the PC set
  EXPECT_EQ(unicode_to_cp437(0x1F600), -1);
  EXPECT_EQ(cp437_to_utf8("J\x81rgen M\x81LLER"), "J\xC3\xBCrgen M\xC3\xBCLLER");
}

// The case-blind capitals: a to z and the eight accented pairs of the PC
// set; every other byte (an accented letter without its capital in the set,
// a capital, a sign) is its own, so no accent is ever dropped.
TEST(CodePageTest, CapitalsOfTheLettersWhoseBothFormsThePcSetHolds) {
  const std::pair<unsigned char, unsigned char> kPairs[] = {
      {0x81, 0x9A},  // u diaeresis
      {0x82, 0x90},  // e acute
      {0x84, 0x8E},  // a diaeresis
      {0x86, 0x8F},  // a ring
      {0x87, 0x80},  // c cedilla
      {0x91, 0x92},  // ae
      {0x94, 0x99},  // o diaeresis
      {0xA4, 0xA5},  // n tilde
  };
  unsigned char expected[256];
  for (int b = 0; b < 256; ++b) expected[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) expected[b] = static_cast<unsigned char>(b - 'a' + 'A');
  for (const auto& pair : kPairs) expected[pair.first] = pair.second;
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(cp437_capital(static_cast<unsigned char>(b)), expected[b]) << "byte " << b;
  }
  EXPECT_EQ(cp437_capital(0x85), 0x85);  // a grave: no capital in the set
  EXPECT_EQ(cp437_capital(0xE1), 0xE1);  // the sharp s
  EXPECT_EQ(cp437_capital(0xE5), 0xE5);  // sigma, a sign here
}

TEST(CodePageTest, StrictUtf8RefusesWhatIsNotUtf8) {
  const char* bad[] = {
      "\x81",              // a lone continuation byte
      "\xC3",              // cut short
      "\xC0\xAF",          // overlong
      "\xE0\x80\xAF",      // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xC3(",             // a continuation that is not one
  };
  for (const char* s : bad) {
    size_t pos = 0;
    uint32_t cp;
    EXPECT_FALSE(next_utf8(s, std::string(s).size(), &pos, &cp)) << s;
    EXPECT_EQ(pos, 0u);
  }
}

TEST(CodePageTest, Utf8TextBecomesPcBytesOrNamesItsFirstFault) {
  struct Case {
    const char* why;
    std::string utf8;
    Utf8ToPc verdict;
    std::string pc;  // the bytes up to the fault
    size_t at;
    uint32_t cp;
  } cases[] = {
      {"ascii", "Caf plain", kPcTextWhole, "Caf plain", 0, 0},
      {"letters", "Caf\xC3\xA9 J\xC3\xBCrgen", kPcTextWhole, "Caf\x82 J\x81rgen", 0, 0},
      {"box drawing", "\xE2\x94\x80", kPcTextWhole, "\xC4", 0, 0},
      {"beta and mu", "\xCE\xB2\xCE\xBC", kPcTextWhole, "\xE1\xE6", 0, 0},
      {"e and a combining acute", "Cafe\xCC\x81!", kPcTextWhole, "Caf\x82!", 0, 0},
      {"N and a combining tilde", "N\xCC\x83", kPcTextWhole, "\xA5", 0, 0},
      {"a combining acute the PC set cannot compose", "x\xCC\x81", kNoPcByte, "x", 1, 0x0301},
      {"a combining accent after a composed letter", "\xC3\xA9\xCC\x81", kNoPcByte, "\x82", 2,
       0x0301},
      {"euro sign", "ab\xE2\x82\xAC", kNoPcByte, "ab", 2, 0x20AC},
      {"a byte that is not UTF-8", "a\x82" "b", kNotUtf8, "a", 1, 0},
      {"cut short at the end", "ab\xC3", kNotUtf8, "ab", 2, 0},
      {"controls stay", "\x1b\x07", kPcTextWhole, "\x1b\x07", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string pc;
    Utf8ToPcResult r = utf8_to_cp437(c.utf8.data(), c.utf8.size(), &pc);
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_EQ(pc, c.pc);
    EXPECT_EQ(r.at, c.at);
    EXPECT_EQ(r.cp, c.cp);
  }
  // Every PC character written in UTF-8 comes back as its byte.
  for (int b = 0; b < 256; ++b) {
    std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(b))), pc;
    EXPECT_EQ(utf8_to_cp437(utf8.data(), utf8.size(), &pc).verdict, kPcTextWhole) << b;
    EXPECT_EQ(pc, std::string(1, static_cast<char>(b)));
  }
}

// The conversions copy runs of ASCII whole, looked at many bytes at a time:
// a character at any place of a long text, near a word's edge or not, is
// turned as it is alone, and so is a letter that a combining accent after it
// makes another.
TEST(CodePageTest, ACharacterAnywhereInALongTextIsTurnedAsAlone) {
  const std::string plain(150, 'a');
  for (size_t at = 0; at < plain.size(); ++at) {
    SCOPED_TRACE(at);
    std::string pc = plain;
    pc[at] = '\x82';  // e acute
    if (at + 70 < pc.size()) pc[at + 70] = '\xC4';  // a box-drawing line further on
    EXPECT_EQ(ascii_run(pc.data(), pc.size()), at);
    std::string expected;
    for (char c : pc) append_utf8(&expected, cp437_to_unicode(static_cast<unsigned char>(c)));
    std::string utf8 = "kept:";
    append_cp437_as_utf8(&utf8, pc.data(), pc.size());
    EXPECT_EQ(utf8, "kept:" + expected);

    std::string back;
    Utf8ToPcResult r = utf8_to_cp437(expected.data(), expected.size(), &back);
    EXPECT_EQ(r.verdict, kPcTextWhole);
    EXPECT_EQ(back, pc);

    std::string composed = plain.substr(0, at) + "e\xCC\x81" + plain.substr(at + 1);
    back.clear();
    r = utf8_to_cp437(composed.data(), composed.size(), &back);
    EXPECT_EQ(r.verdict, kPcTextWhole);
    EXPECT_EQ(back, plain.substr(0, at) + "\x82" + plain.substr(at + 1));

    std::string euro = plain.substr(0, at) + "\xE2\x82\xAC" + plain.substr(at);
    back.clear();
    r = utf8_to_cp437(euro.data(), euro.size(), &back);
    EXPECT_EQ(r.verdict, kNoPcByte);
    EXPECT_EQ(r.at, at);
    EXPECT_EQ(back, plain.substr(0, at));
  }
  EXPECT_EQ(ascii_run(plain.data(), plain.size()), plain.size());
  EXPECT_EQ(ascii_run(plain.data(), 0), 0u);
}

// Characters beyond the PC set: what stands for them, their names, and
// the compositions of a letter and its mark.
TEST(CodePageTest, CharactersBeyondThePcSetHaveTheirNearestPcText) {
  struct Case {
    uint32_t cp;
    std::string text;
    bool letter;
    std::string name;
  } cases[] = {
      {0x00F8, "o", true, "o with stroke"},
      {0x0141, "L", true, "L with stroke"},
      {0x0159, "r", true, "r with caron"},
      {0x00C0, "A", true, "A with grave"},
      {0x01D8, "\x81", true, "u with diaeresis and acute"},  // the PC's u with diaeresis
      {0x1EAD, "\x83", true, "a with circumflex and dot below"},
      {0x0152, "OE", true, "capital oe ligature"},
      {0x00DE, "TH", true, "capital thorn"},
      {0x0416, "Zh", true, "Cyrillic capital zhe"},
      {0x03BB, "l", true, "Greek lamda"},
      {0x2019, "'", false, "right single quotation mark"},
      {0x2014, "-", false, "em dash"},
      {0x20AC, "EUR", false, "euro sign"},
      {0x200B, "", false, "zero width space"},
      {0x4E2D, "?", false, "U+4E2D"},  // a character no table names
      {0x1F600, "?", false, "U+1F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(code_point_text(c.cp));
    PcStandIn s = pc_stand_in(c.cp);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.letter, c.letter);
    EXPECT_EQ(s.name, c.name);
    EXPECT_LT(unicode_to_cp437(c.cp), 0);  // none of them is in the PC set
  }
  // Every stand-in is PC text that needs no further stand-in.
  for (uint32_t cp = 0xA0; cp < 0x2200; ++cp) {
    if (unicode_to_cp437(cp) >= 0) continue;
    for (char b : pc_stand_in(cp).text) EXPECT_NE(b, '\0') << cp;
  }
  EXPECT_EQ(compose_letter('c', 0x030C), 0x010Du);
  EXPECT_EQ(compose_letter('e', 0x0301), 0x00E9u);  // a PC letter too
  EXPECT_EQ(compose_letter(0x00FC, 0x0301), 0x01D8u);
  EXPECT_EQ(compose_letter('x', 0x0301), 0u);
  EXPECT_EQ(combining_mark_name(0x0301), "acute");
  EXPECT_EQ(combining_mark_name(0x030C), "caron");
  EXPECT_EQ(combining_mark_name(0x0323), "dot below");
  EXPECT_EQ(combining_mark_name(0x0041), "U+0041");
  EXPECT_TRUE(is_combining_mark(0x0327));
  EXPECT_TRUE(is_combining_mark(0xFE21));
  EXPECT_FALSE(is_combining_mark('a'));
}

}  // namespace
