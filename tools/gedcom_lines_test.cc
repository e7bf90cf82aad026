// GEDCOM values and texts: the PC characters in UTF-8, what cannot stand in
// a line, and long lines cut into CONC pieces that a reader joins back.
#include "tools/gedcom_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What a reader that undoes GEDCOM's doubled '@' (Gramps) makes of a value.
std::string undoubled(const std::string& value) {
  std::string v;
  for (size_t i = 0; i < value.size(); ++i) {
    v += value[i];
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  return v;
}

TEST(GedcomLines, Values) {
  struct Case {
    const char* pc;
    GedcomTextKind kind;
    const char* value;
    bool replaced;
  } cases[] = {
      {"Quenby", kGedcomShortValue, "Quenby", false},
      {"M\x81ller", kGedcomShortValue, "M\xC3\xBCller", false},          // u with diaeresis
      {"\xC4\xC4", kGedcomShortValue, "\xE2\x94\x80\xE2\x94\x80", false},  // box drawing, 3 bytes each
      {"x\xFF", kGedcomShortValue, "x\xC2\xA0", false},                 // the PC's no-break space
      {"tab\there", kGedcomShortValue, "tab\there", false},
      {"a\x01" "b", kGedcomShortValue, "a\xEF\xBF\xBD" "b", true},     // a control byte: U+FFFD
      {"cr\rlf\n", kGedcomNoteLine, "cr\xEF\xBF\xBDlf\xEF\xBF\xBD", true},
      {"del\x7F", kGedcomShortValue, "del\xEF\xBF\xBD", true},
      // '@': no value may begin with it as written (a pointer to readers);
      // inside, a lone one stays, side by side they are doubled.
      {"@home", kGedcomShortValue, "\xC2\xA0@home", false},
      {"@N1@", kGedcomShortValue, "\xC2\xA0@N1@", false},
      {"\xFF" "x", kGedcomShortValue, "\xC2\xA0\xC2\xA0x", false},  // so one U+00A0 can be dropped
      {"@home", kGedcomNoteLine, "@@home", false},
      {"@@x", kGedcomNoteLine, "@@@@x", false},
      {"mail a@b", kGedcomShortValue, "mail a@b", false},
      {"mail a@b", kGedcomNoteLine, "mail a@b", false},
      {"a@@b@", kGedcomShortValue, "a@@@@b@", false},
      {"@@x", kGedcomShortValue, "\xC2\xA0@@@@x", false},
      {"a@@", kGedcomInnerText, "a@@@@", false},
      {"@a", kGedcomInnerText, "@a", false},
  };
  for (const Case& c : cases) {
    bool replaced = false;
    std::string value = gedcom_value(c.pc, &replaced, c.kind);
    EXPECT_EQ(value, c.value) << c.pc;
    EXPECT_EQ(replaced, c.replaced) << c.pc;
    if (std::string(c.pc).find_first_of("\x01\r\n\x7F\xFF\x81\xC4") == std::string::npos) {
      // Read back exactly once a leading U+00A0 is dropped and "@@" undone.
      std::string back = undoubled(value);
      if (back.compare(0, 2, "\xC2\xA0") == 0) back.erase(0, 2);
      EXPECT_EQ(back, c.pc);
    }
  }
}

// Plain runs go over many bytes a step, and the last bytes of a text in one
// copy that may reach back over bytes already written: each kind of byte
// that is not plain, at every place of texts of every length about those
// steps, comes out where it stood, and the plain bytes around it unchanged.
TEST(GedcomLines, ABytePutAnywhereInAPlainTextIsWrittenInItsPlace) {
  struct Special {
    const char* pc;
    const char* value;
  } specials[] = {{"\x82", "\xC3\xA9"}, {"\x01", "\xEF\xBF\xBD"}, {"\x7F", "\xEF\xBF\xBD"}, {"\t", "\t"}};
  for (size_t length = 1; length <= 40; ++length) {
    std::string plain;
    for (size_t i = 0; i < length; ++i) plain += static_cast<char>('a' + i % 26);
    for (const Special& sp : specials) {
      for (size_t at = 0; at < length; ++at) {
        std::string pc = plain;
        pc.replace(at, 1, sp.pc);
        std::string want = plain.substr(0, at) + sp.value + plain.substr(at + 1);
        bool replaced = false;
        EXPECT_EQ(gedcom_value(pc, &replaced, kGedcomInnerText), want) << length << " at " << at;
      }
    }
    bool replaced = false;
    EXPECT_EQ(gedcom_value(plain, &replaced, kGedcomInnerText), plain);
    std::string two = plain + "@@";  // a run of '@' after the plain bytes
    EXPECT_EQ(gedcom_value(two, &replaced, kGedcomInnerText), plain + "@@@@") << length;
  }
}

TEST(GedcomLines, RecordsAndPointers) {
  GedcomOut out;
  gedcom_record(&out, 'I', 32767, "INDI");
  gedcom_line(&out, 1, "SEX", "M");
  gedcom_line(&out, 1, "BIRT", "");
  gedcom_pointer(&out, 1, "FAMS", 'F', 12);
  EXPECT_EQ(out.text(), "0 @I32767@ INDI\r\n1 SEX M\r\n1 BIRT\r\n1 FAMS @F12@\r\n");
}

// A text of PC lines under NOTE at level 1, as the export writes a note.
std::string note_lines(const std::vector<std::string>& lines) {
  GedcomOut out;
  for (size_t i = 0; i < lines.size(); ++i) {
    gedcom_text_line(&out, 1, i == 0, "NOTE", lines[i].data(), lines[i].size());
  }
  return out.text();
}

// Reads the lines of one text back as a GEDCOM reader does: CONT starts a
// new line, CONC appends to the last. Fails on a line over the limit or
// with a blank at a cut.
std::vector<std::string> read_back(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size() + 1, static_cast<size_t>(kGedcomLineLimit)) << line;
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    size_t tag_end = line.find(' ', 2);
    std::string tag = line.substr(2, tag_end == std::string::npos ? std::string::npos : tag_end - 2);
    std::string value = tag_end == std::string::npos ? "" : line.substr(tag_end + 1);
    if (first) {
      EXPECT_EQ(line.substr(0, 7), "1 NOTE ");
      lines.push_back(value);
      first = false;
    } else if (tag == "CONT") {
      EXPECT_EQ(line[0], '2');
      lines.push_back(value);
    } else {
      EXPECT_EQ(line.substr(0, 7), "2 CONC ") << line;
      EXPECT_NE(value.front(), ' ') << "a cut before a blank";
      EXPECT_NE(value.front(), '@') << "a cut before an @";
      EXPECT_NE(lines.back().back(), ' ') << "a cut after a blank";
      lines.back() += value;
    }
  }
  return lines;
}

TEST(GedcomLines, ShortTextsAndEmptyLines) {
  EXPECT_EQ(note_lines({"First line.", "", "After a paragraph mark."}), "1 NOTE First line.\r\n2 CONT\r\n2 CONT After a paragraph mark.\r\n");
}

TEST(GedcomLines, ControlCharactersInANote) {
  GedcomOut out;
  EXPECT_TRUE(gedcom_text_line(&out, 1, true, "NOTE", "a\rb", 3));
  EXPECT_EQ(out.text(), "1 NOTE a\xEF\xBF\xBD" "b\r\n");
}

TEST(GedcomLines, LongLinesAreCutIntoConcPieces) {
  std::string words;
  while (words.size() < 700) words += "the mill by the river ";
  std::string boxes(200, '\xC4');  // 200 characters, 600 bytes of UTF-8
  std::string ats(400, '@');
  ats[0] = 'x';
  const std::vector<std::string> texts[] = {
      {std::string(246, 'x')},                 // exactly fills "1 NOTE " + CR LF
      {std::string(247, 'x')},                 // one over: a CONC of one byte
      {"short", std::string(600, 'y'), "end"},
      {words},                                 // cut between two letters only
      {boxes},                                 // cut between whole characters only
      {"\x81" + std::string(250, 'u')},        // the first character two bytes long
      {std::string(300, ' ')},                 // nothing but blanks: cut anyway
      {ats},                                   // no place but before an '@': cut anyway
  };
  bool replaced = false;
  for (const std::vector<std::string>& lines : texts) {
    std::string out = note_lines(lines);
    if (lines[0] == std::string(300, ' ') || lines[0] == ats) {
      // Joined back whole; where no good cut exists the pieces are cut
      // where they must be.
      std::string joined;
      std::istringstream in(out);
      std::string line;
      while (std::getline(in, line)) joined += undoubled(line.substr(7, line.size() - 8));
      EXPECT_EQ(joined, lines[0]);
      continue;
    }
    std::vector<std::string> values;
    for (const std::string& line : lines) values.push_back(gedcom_value(line, &replaced));
    EXPECT_EQ(read_back(out), values);
  }
  EXPECT_FALSE(replaced);
  EXPECT_EQ(note_lines({std::string(247, 'x')}), "1 NOTE " + std::string(246, 'x') + "\r\n2 CONC x\r\n");
}

}  // namespace
