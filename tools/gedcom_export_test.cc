// The GEDCOM file of small built databases: one whole file byte for byte,
// which records are written, notes, and every kind of damaged link (left out
// or completed, with its warning, and never a link to nothing).
#include "tools/gedcom_export.h"

#include <gtest/gtest.h>

#include "dbase/record_file.h"
#include "testing/database_fixture.h"
#include "testing/database_reader.h"
#include "tools/gedcom_test_reader.h"

namespace {

class GedcomExportTest : public DatabaseTest {
 protected:
  // Builds the text, exports it, and checks what every file must satisfy.
  std::string exported(const std::string& text) {
    std::string dir = build(text);
    open_database_files(dir);
    warnings.clear();
    kinds.clear();
    std::string out = export_gedcom("9.8.7", GedcomWarnings{collect, this});
    close_database_files();
    reset_database();
    file = read_gedcom(out);
    EXPECT_EQ(file.problems, std::vector<std::string>{});
    EXPECT_EQ(link_problems(file), std::vector<std::string>{});
    return out;
  }
  static void collect(GedcomWarningKind kind, const std::string& text, void* context) {
    GedcomExportTest* t = static_cast<GedcomExportTest*>(context);
    t->warnings.push_back(text);
    t->kinds.push_back(kind);
  }
  std::string warning_text() const {
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    return all;
  }
  // The warnings but those of one kind.
  std::vector<std::string> warnings_but(GedcomWarningKind kind) const {
    std::vector<std::string> v;
    for (size_t i = 0; i < warnings.size(); ++i) {
      if (kinds[i] != kind) v.push_back(warnings[i]);
    }
    return v;
  }
  std::vector<std::string> warnings;
  std::vector<GedcomWarningKind> kinds;
  GedcomFile file;
};

TEST_F(GedcomExportTest, AWholeFile) {
  std::string out = exported(
      "person 1 sex=M name=\"Aldo Bern /M\\x81ller/\"\n"
      "birth 12 FEB 1820/1821 @ Quenby, , Upper Varn, Dellmark\n"
      "death SEE NOTES @ Norvane\n"
      "note:\n"
      "| First line.\n"
      "| Second line.\n"
      "|\n"
      "| After a paragraph mark.\n"
      "person 2 sex=F name=\"Ines /Mardo/\"\n"
      "chr 1874\n"
      "person 3 sex=X name=\"Mara\"\n"
      "burial MAR 1900 @ Pell\n"
      "family 1 husband=1 wife=2 children=3 status=Y\n"
      "marr 14 JUNE 1895 @ Pell, Kell, Varn, Dellan\n");
  EXPECT_EQ(out,
            "0 HEAD\r\n"
            "1 SOUR GNGED\r\n"
            "2 VERS 9.8.7\r\n"
            "2 NAME gnged\r\n"
            "1 SUBM @U1@\r\n"
            "1 GEDC\r\n"
            "2 VERS 5.5.1\r\n"
            "2 FORM LINEAGE-LINKED\r\n"
            "1 CHAR UTF-8\r\n"
            "0 @U1@ SUBM\r\n"
            "1 NAME Unknown\r\n"
            "0 @I1@ INDI\r\n"
            "1 NAME Aldo Bern /M\xC3\xBCller/\r\n"
            "2 GIVN Aldo Bern\r\n"
            "2 SURN M\xC3\xBCller\r\n"
            "1 SEX M\r\n"
            "1 BIRT\r\n"
            "2 DATE 12 FEB 1820/21\r\n"
            "2 PLAC Quenby, , Upper Varn, Dellmark\r\n"
            "1 DEAT\r\n"
            "2 DATE (SEE NOTES)\r\n"
            "2 PLAC Norvane, , ,\r\n"
            "1 FAMS @F1@\r\n"
            "1 NOTE First line.\r\n"
            "2 CONT Second line.\r\n"
            "2 CONT\r\n"
            "2 CONT After a paragraph mark.\r\n"
            "0 @I2@ INDI\r\n"
            "1 NAME Ines /Mardo/\r\n"
            "2 GIVN Ines\r\n"
            "2 SURN Mardo\r\n"
            "1 SEX F\r\n"
            "1 CHR\r\n"
            "2 DATE 1874\r\n"
            "1 FAMS @F1@\r\n"
            "0 @I3@ INDI\r\n"
            "1 NAME Mara //\r\n"
            "2 GIVN Mara\r\n"
            "1 SEX U\r\n"
            "1 BURI\r\n"
            "2 DATE MAR 1900\r\n"
            "2 PLAC Pell, , ,\r\n"
            "1 FAMC @F1@\r\n"
            "0 @F1@ FAM\r\n"
            "1 HUSB @I1@\r\n"
            "1 WIFE @I2@\r\n"
            "1 CHIL @I3@\r\n"
            "1 MARR\r\n"
            "2 DATE 14 JUN 1895\r\n"
            "2 PLAC Pell, Kell, Varn, Dellan\r\n"
            "1 DIV\r\n"
            "0 TRLR\r\n");
  EXPECT_EQ(warning_text(), "Rin 3: the sex byte 'X' (0x58) is neither M nor F; SEX U written\n");
}

TEST_F(GedcomExportTest, WhichRecordsAreWritten) {
  exported(
      "person 1 name=\"Ann /Lee/\"\n"
      "person 2 sex=D name=\"Gone /Lee/\"\n"   // deleted
      "person 4 sex=M\n"                       // no name, still a person
      "person 6 name=\"Past /Header/\"\n"      // beyond the header's count
      "header indiv 3\n"
      "family 1 husband=4\n"
      "family 2 status=D husband=1\n"          // deleted
      "family 4 wife=1\n"
      "header marr 2\n"
      "raw indiv 7 sex u8=M\n"                 // a partial record: not whole
      "size indiv 690\n");
  std::vector<std::string> xrefs;
  for (const GedcomNode& r : file.records) {
    if (r.tag == "INDI" || r.tag == "FAM") xrefs.push_back(r.xref);
  }
  // Rin 3 and 5 and Mrin 3 are all zeros; Rin 7 is cut at byte 46 of 92.
  EXPECT_EQ(xrefs, (std::vector<std::string>{"@I1@", "@I4@", "@I6@", "@F1@", "@F4@"}));
  EXPECT_EQ(file.record("@I4@")->child("NAME"), nullptr);
  EXPECT_EQ(file.record("@I1@")->values("FAMS"), std::vector<std::string>{"@F4@"});
}

TEST_F(GedcomExportTest, Notes) {
  std::string long_line(300, 'x');
  exported(
      "person 1 name=\"Ann /Lee/\"\n"
      "note:\n"
      "| @ the start of a line, and a@b inside\n"
      "|\n"
      "|\n"
      "| " + long_line + "\n"
      "| \xC3\xBC" "ber\n"  // the builder stores byte 0x81
      "person 2 name=\"Bo /Lee/\" first_note=900\n"     // beyond NOTES2.DAT
      "person 3 name=\"Cy /Lee/\"\n"
      "note:\n"
      "|  \n");                                          // blank lines only: no record
  const GedcomNode* note = file.record("@I1@")->child("NOTE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->value, "@@ the start of a line, and a@b inside");
  // Several blank lines are one paragraph mark, one empty line.
  EXPECT_EQ(note->text(), "@@ the start of a line, and a@b inside\n\n" + long_line + "\n\xC3\xBC" "ber");
  EXPECT_EQ(note->values("CONC").size(), 1u);
  EXPECT_EQ(file.record("@I2@")->child("NOTE"), nullptr);
  EXPECT_EQ(file.record("@I3@")->child("NOTE"), nullptr);
}

TEST_F(GedcomExportTest, DamagedLinks) {
  struct Case {
    const char* what;
    const char* database;
    const char* record;              // the record whose links are checked
    const char* tag;                 // FAMS, FAMC, CHIL, HUSB or WIFE
    std::vector<std::string> links;  // what the record states
    const char* warning;             // part of the one warning line
  } cases[] = {
      {"a child beyond the file",
       "person 1\nperson 2\nfamily 1 husband=1 children=2\nraw indiv 2 next_sibling u16=800\n",
       "@F1@", "CHIL", {"@I2@"}, "Mrin 1: child Rin 800 lies beyond INDIV2.DAT; left out"},
      {"a child above 32767",
       "person 1\nperson 2\nfamily 1 husband=1\nraw marr 1 first_child u16=40000\n",
       "@F1@", "CHIL", {}, "child Rin 40000 lies beyond INDIV2.DAT"},
      {"a child chain that loops",
       "person 1\nperson 2\nperson 3\nfamily 1 husband=1 children=2,3\n"
       "raw indiv 3 next_sibling u16=2\n",
       "@F1@", "CHIL", {"@I2@", "@I3@"}, "Mrin 1: the child list comes back to Rin 2; it ends there"},
      {"a child that names itself",
       "person 1\nperson 2\nfamily 1 husband=1 children=2\nraw indiv 2 next_sibling u16=2\n",
       "@F1@", "CHIL", {"@I2@"}, "comes back to Rin 2"},
      {"a deleted child inside the chain",
       "person 1\nperson 2\nperson 3 sex=D\nperson 4\nfamily 1 husband=1 children=2,3,4\n",
       "@F1@", "CHIL", {"@I2@", "@I4@"}, "Mrin 1: child Rin 3 is deleted; left out"},
      {"a family that names a deleted husband",
       "person 1 sex=D\nperson 2\nfamily 1 husband=1 wife=2\n",
       "@F1@", "HUSB", {}, "Mrin 1: husband Rin 1 is deleted; left out"},
      {"a wife beyond the file",
       "person 1\nfamily 1 husband=1 wife=4000\n",
       "@F1@", "WIFE", {}, "Mrin 1: wife Rin 4000 lies beyond INDIV2.DAT; left out"},
      {"a husband whose record is all zeros",
       "person 1\nperson 3\nfamily 1 husband=2 wife=1\n",
       "@F1@", "HUSB", {}, "Mrin 1: husband Rin 2 is an empty record; left out"},
      {"a marriage chain that loops",
       "person 1 own=1\nfamily 1 husband=1 husband_next=2\nfamily 2 husband=1 husband_next=1\n",
       "@I1@", "FAMS", {"@F1@", "@F2@"}, "Rin 1: the marriage chain comes back to Mrin 1; it ends there"},
      {"a first marriage beyond the file",
       "person 1 own=900\n",
       "@I1@", "FAMS", {}, "Rin 1: family Mrin 900 of the marriage chain lies beyond MARR2.DAT"},
      {"a marriage chain into a family of others",
       "person 1 own=2\nperson 3\nfamily 1\nfamily 2 husband=3\n",
       "@I1@", "FAMS", {}, "Rin 1: family Mrin 2 of the marriage chain does not name the person"},
      {"a marriage chain through a deleted family",
       "person 1 own=1\nfamily 1 husband=1 husband_next=2 status=D\nfamily 2 husband=1\n",
       "@I1@", "FAMS", {"@F2@"}, "family Mrin 1 of the marriage chain is deleted; left out"},
      {"a spouse whose chain misses the family",
       "person 1 own=1\nperson 2 own=1\nfamily 1 husband=1 wife=2\nfamily 2 husband=1\n",
       "@I1@", "FAMS", {"@F1@", "@F2@"},
       "Mrin 2 names Rin 1 as husband, but the person's marriage chain does not reach it; FAMS added"},
      {"a child whose parents' family is another",
       "person 1\nperson 2\nperson 3 parents=2\nfamily 1 husband=1 children=3\n"
       "family 2 husband=2 children=3\n",
       "@I3@", "FAMC", {"@F2@"},
       "Mrin 1: child Rin 3 names Mrin 2 as the parents' family; left out, and the child list ends there"},
      {"a child with no parents' family",
       "person 1\nperson 2 sex=M parents=0\nfamily 1 husband=1 children=2\n",
       "@I2@", "FAMC", {"@F1@"}, "the person names no parents' family; FAMC added"},
      {"a parents' family that does not list the child",
       "person 1\nperson 2\nperson 3 parents=1\nfamily 1 husband=1 children=2\n",
       "@F1@", "CHIL", {"@I2@", "@I3@"},
       "Rin 3 names Mrin 1 as the parents' family, which does not list the person as a child; "
       "CHIL added"},
      {"a parents' family beyond the file",
       "person 1 parents=800\n",
       "@I1@", "FAMC", {}, "Rin 1: parents' family Mrin 800 lies beyond MARR2.DAT; left out"},
      {"a parents' family that is deleted",
       "person 1 parents=1\nperson 2 sex=M own=0\nfamily 1 husband=2 status=D\n",
       "@I1@", "FAMC", {}, "Rin 1: parents' family Mrin 1 is deleted; left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exported(c.database);
    const GedcomNode* r = file.record(c.record);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->values(c.tag), c.links);
    std::vector<std::string> w = warnings_but(kWarnUnknownSex);  // the fixtures leave the sex byte 0
    ASSERT_EQ(w.size(), 1u) << warning_text();
    EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
  }
}

TEST_F(GedcomExportTest, TheDamagedBenchmarkDatabase) {
  std::string text = read_whole_file(GN_SOURCE_DIR "/bench/damaged.txt");
  ASSERT_FALSE(text.empty());
  exported(text);  // every link two-sided, none to nothing
  EXPECT_GT(warnings.size(), 10u);
  EXPECT_NE(warning_text().find("Mrin 1: the child list comes back to Rin 3; it ends there"),
            std::string::npos)
      << warning_text();
}

// The checker the tests above lean on finds each kind of one-sided link.
TEST(GedcomTestReader, LinkProblemsNameEveryOneSidedLink) {
  GedcomFile f = read_gedcom(
      "0 @I1@ INDI\n1 FAMS @F1@\n1 FAMC @F2@\n"
      "0 @I2@ INDI\n1 FAMS @F9@\n"
      "0 @F1@ FAM\n1 WIFE @I3@\n1 CHIL @I2@\n"
      "0 @F2@ FAM\n1 HUSB @I8@\n"
      "0 @I3@ INDI\n");
  EXPECT_EQ(link_problems(f), (std::vector<std::string>{
                                  "@I1@ FAMS @F1@: the family does not name it",
                                  "@I1@ FAMC @F2@: the family does not list it",
                                  "@I2@ FAMS @F9@: no such record",
                                  "@F1@ WIFE @I3@: no FAMS back",
                                  "@F1@ CHIL @I2@: no FAMC back",
                                  "@F2@ HUSB @I8@: no such record",
                              }));
}

}  // namespace
