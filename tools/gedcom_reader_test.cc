// GEDCOM lines into structures: line ends, indented lines, CONT and CONC,
// "@@" in 5.x and 7.0, long lines, user tags, and the lines that are not
// GEDCOM lines.
#include "tools/gedcom_reader.h"

#include <gtest/gtest.h>

namespace {

// "TAG=value" of the first structure with `tag` under the record with
// `xref`, by a path of tags.
const GedcomNode* find(const GedcomTree& t, const std::string& xref, std::initializer_list<const char*> path) {
  for (uint32_t r : t.records) {
    if (t[r].xref != xref) continue;
    uint32_t n = r;
    for (const char* tag : path) {
      n = gedcom_child(t, n, tag);
      if (n == 0) return nullptr;
    }
    return &t[n];
  }
  return nullptr;
}

TEST(GedcomReader, LineEndsIndentsAndContinuations) {
  // CR LF, LF and CR line ends mixed; some programs indent by level.
  std::string text =
      "0 HEAD\r\n  1 GEDC\n    2 VERS 5.5.1\r"
      "0 @I1@ INDI\r\n"
      "  1 NAME Aldo /Talmer/\r\n"
      "  1 NOTE First line\r\n"
      "    2 CONC  joined\r\n"   // CONC: no line end; its blank kept
      "    2 CONT\r\n"           // an empty line
      "    2 CONT   indented\r\n"  // blanks after the one delimiter are text
      "  1 SEX M\r\n"
      "\r\n"                     // a blank line
      "0 TRLR\r\n";
  GedcomTree t;
  ASSERT_TRUE(read_gedcom_tree(text, &t));
  EXPECT_TRUE(t.warnings.empty()) << t.warnings[0];
  ASSERT_EQ(t.records.size(), 2u);  // HEAD and the INDI; TRLR is no record
  EXPECT_EQ(find(t, "", {"GEDC", "VERS"})->value, "5.5.1");
  const GedcomNode* note = find(t, "@I1@", {"NOTE"});
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->value, "First line joined\n\n  indented");
  EXPECT_EQ(note->line, 6u);
  EXPECT_EQ(note->first_child, 0u);  // CONT and CONC are no structures
  EXPECT_EQ(find(t, "@I1@", {"SEX"})->value, "M");
  EXPECT_EQ(find(t, "@I1@", {"SEX"})->line, 10u);
}

TEST(GedcomReader, DoubledAtSignsAndPointers) {
  std::string v5 =
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NOTE @@home: ann@@example.org\n1 FAMS @F1@\n"
      "1 BIRT\n2 DATE @#DJULIAN@ 1750\n0 TRLR\n";
  GedcomTree t;
  ASSERT_TRUE(read_gedcom_tree(v5, &t));
  EXPECT_EQ(t.version, 5);
  EXPECT_EQ(find(t, "@I1@", {"NOTE"})->value, "@home: ann@example.org");  // every @@ is one @
  EXPECT_FALSE(find(t, "@I1@", {"NOTE"})->pointer);
  EXPECT_TRUE(find(t, "@I1@", {"FAMS"})->pointer);
  EXPECT_EQ(find(t, "@I1@", {"FAMS"})->value, "@F1@");
  EXPECT_FALSE(find(t, "@I1@", {"BIRT", "DATE"})->pointer);  // an escape, not a pointer
  // GEDCOM 7 doubles only a leading @, on each line of a text.
  std::string v7 =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NOTE @@me and ann@@example.org\n2 CONT @@you\n0 TRLR\n";
  ASSERT_TRUE(read_gedcom_tree(v7, &t));
  EXPECT_EQ(t.version, 7);
  EXPECT_EQ(find(t, "@I1@", {"NOTE"})->value, "@me and ann@@example.org\n@you");
}

TEST(GedcomReader, LongLinesUserTagsAndSmallLetters) {
  std::string long_value(3000, 'x');
  std::string text = "0 HEAD\n0 @I1@ INDI\n1 _MILT Served\n2 DATE 1914\n1 name Ann /Ek/\n1 NOTE " + long_value +
                     "\n0 TRLR\n";
  GedcomTree t;
  ASSERT_TRUE(read_gedcom_tree(text, &t));
  EXPECT_EQ(find(t, "@I1@", {"_MILT"})->value, "Served");
  EXPECT_EQ(find(t, "@I1@", {"_MILT", "DATE"})->value, "1914");
  EXPECT_EQ(find(t, "@I1@", {"NAME"})->value, "Ann /Ek/");  // a standard tag in capitals
  EXPECT_EQ(find(t, "@I1@", {"NOTE"})->value, long_value);
}

TEST(GedcomReader, LinesThatAreNotGedcomLines) {
  std::string text =
      "junk before the header\n"
      "0 HEAD\n"
      "0 @I1@ INDI\n"
      "1 NOTE A note that a program\n"
      "broke without a CONT\n"
      "1 BIRT\n"
      "3 DATE 1850\n"  // a level two deeper
      "0 TRLR\n"
      "1 NAME after the end\n";
  GedcomTree t;
  ASSERT_TRUE(read_gedcom_tree(text, &t));
  EXPECT_EQ(find(t, "@I1@", {"NOTE"})->value, "A note that a program\nbroke without a CONT");
  EXPECT_EQ(find(t, "@I1@", {"BIRT", "DATE"})->value, "1850");
  ASSERT_EQ(t.warnings.size(), 4u);
  EXPECT_EQ(t.warnings[0], "line 1: not a GEDCOM line before 0 HEAD; skipped");
  EXPECT_EQ(t.warnings[1], "line 5: not a GEDCOM line (no level); taken as one more line of the value of line 4");
  EXPECT_EQ(t.warnings[2], "line 7: level 3 after level 1; taken as level 2");
  EXPECT_EQ(t.warnings[3], "line 9: lines after 0 TRLR; left out");
}

TEST(GedcomReader, AFileWithoutItsHeaderIsNoGedcomFile) {
  GedcomTree t;
  EXPECT_FALSE(read_gedcom_tree("", &t));
  EXPECT_FALSE(read_gedcom_tree("Just a letter.\nDear Ann,\n", &t));
  EXPECT_FALSE(read_gedcom_tree("0 @I1@ INDI\n0 HEAD\n", &t));
  EXPECT_FALSE(read_gedcom_tree("1 HEAD\n", &t));
  EXPECT_TRUE(read_gedcom_tree("0 HEAD", &t));  // no line end, no trailer: a warning
  ASSERT_EQ(t.warnings.size(), 1u);
  EXPECT_EQ(t.warnings[0], "the file ends without 0 TRLR: it may be cut short");
}

}  // namespace
