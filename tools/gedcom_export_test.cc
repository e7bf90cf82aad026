// The GEDCOM file of small built databases: one whole file byte for byte,
// which records are written, notes, and every kind of damaged link (left out
// or completed, with its warning, and never a link to nothing).
#include "tools/gedcom_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "dbase/record_file.h"
#include "testing/database_fixture.h"
#include "testing/database_reader.h"
#include "testing/gedcom_test_reader.h"

namespace {

class GedcomExportTest : public DatabaseTest {
 protected:
  // Builds the text, exports it, and checks what every file must satisfy.
  std::string exported(const std::string& text) { return exported_folder(build(text)); }
  std::string exported_folder(const std::string& dir) {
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
  std::string text = read_whole_file(GN_SOURCE_DIR "/testing/damaged.txt");
  ASSERT_FALSE(text.empty());
  exported(text);  // every link two-sided, none to nothing
  EXPECT_GT(warnings.size(), 10u);
  EXPECT_NE(warning_text().find("Mrin 1: the child list comes back to Rin 3; it ends there"),
            std::string::npos)
      << warning_text();
}

// A man recorded as a wife, a woman as husband, one person in both roles:
// LifeLines refuses such a file; each person gets the one role and the SEX
// it takes, the stored facts in the role note, a warning per family.
TEST_F(GedcomExportTest, RoleConflicts) {
  struct Case {
    const char* what;
    const char* database;
    std::vector<std::string> persons;   // "@I2@ SEX U" and the like: a tag's values joined by ','
    std::vector<std::string> families;  // "@F1@ HUSB @I1@" ("" for none)
    std::vector<std::string> notes;     // the role notes, "@I2@ text"
    std::vector<std::string> warnings;  // one per conflict
  } cases[] = {
      {"a man recorded as wife",
       "person 1 sex=M\nperson 2 sex=M\nfamily 1 husband=1 wife=2\n",
       {"@I1@ SEX M", "@I2@ SEX U", "@I2@ FAMS @F1@"},
       {"@F1@ HUSB @I1@", "@F1@ WIFE @I2@"},
       {"@I2@ [gnged] As stored in the database: sex M."},
       {"Mrin 1: wife Rin 2 is male; written as SEX U, the stored sex kept in a note of the person"}},
      {"a woman recorded as husband of two families",
       "person 1 sex=F\nperson 2 sex=F\nperson 3 sex=F\nfamily 1 husband=1 wife=2 husband_next=2\n"
       "family 2 husband=1 wife=3\n",
       {"@I1@ SEX U", "@I1@ FAMS @F1@,@F2@"},
       {"@F1@ HUSB @I1@", "@F2@ HUSB @I1@"},
       {"@I1@ [gnged] As stored in the database: sex F."},
       {"Mrin 1: husband Rin 1 is female; written as SEX U, the stored sex kept in a note of the person",
        "Mrin 2: husband Rin 1 is female; written as SEX U, the stored sex kept in a note of the person"}},
      {"one person both husband and wife of one family",
       "person 1 sex=M\nperson 2 sex=F\nfamily 1 husband=1 wife=1 children=2\n",
       {"@I1@ SEX M", "@I1@ FAMS @F1@"},
       {"@F1@ HUSB @I1@", "@F1@ WIFE "},
       {"@I1@ [gnged] As stored in the database: wife in family F1, left out here."},
       {"Mrin 1: Rin 1 is both its husband and its wife; written as its husband only, the stored role kept "
        "in a note of the person"}},
      {"a wife of one family and husband of another, whose husband's place is free",
       "person 1 sex=M\nperson 2 sex=F\nfamily 1 husband=1 wife=2\nfamily 2 wife=1\n"
       "raw marr 1 husband_next u16=2\n",
       {"@I1@ SEX M", "@I1@ FAMS @F1@,@F2@"},
       {"@F2@ HUSB @I1@", "@F2@ WIFE "},
       {"@I1@ [gnged] As stored in the database: wife in family F2, written here as husband."},
       {"Mrin 2: wife Rin 1 is a husband in another family; written as this family's husband, the stored "
        "role kept in a note of the person"}},
      {"no sex, wife first: a wife, and the wife's place of the other family taken: the link left out, the order of marriages noted",
       "person 1 sex=X\nperson 2 sex=F\nperson 3 sex=M\nfamily 1 wife=1 husband=3 wife_next=2\n"
       "family 2 husband=1 wife=2\n",
       {"@I1@ SEX U", "@I1@ FAMS @F1@"},
       {"@F1@ HUSB @I3@", "@F1@ WIFE @I1@", "@F2@ HUSB ", "@F2@ WIFE @I2@"},
       {"@I1@ [gnged] As stored in the database: husband in family F2, left out here; "
        "marriages in the order F1, F2."},
       {}},
      {"two people each in the other's role: they change places",
       "person 1 sex=F\nperson 2 sex=M\nperson 3 sex=F\nperson 4 sex=M\n"
       "family 1 husband=1 wife=2\nfamily 2 husband=2 wife=3\nfamily 3 husband=4 wife=1\n"
       "raw indiv 1 own u16=1\nraw marr 1 husband_next u16=3\nraw indiv 2 own u16=1\nraw marr 1 wife_next u16=2\n",
       {"@I1@ SEX F", "@I2@ SEX M", "@I1@ FAMS @F1@,@F3@", "@I2@ FAMS @F1@,@F2@"},
       {"@F1@ HUSB @I2@", "@F1@ WIFE @I1@"},
       {"@I1@ [gnged] As stored in the database: husband in family F1, written here as wife.",
        "@I2@ [gnged] As stored in the database: wife in family F1, written here as husband."},
       {}},
      {"a wife who is her own family's child: as stored",
       "person 1 sex=M\nperson 2 sex=F\nfamily 1 husband=1 wife=2 children=2\n",
       {"@I2@ SEX F", "@I2@ FAMC @F1@", "@I2@ FAMS @F1@"},
       {"@F1@ WIFE @I2@", "@F1@ CHIL @I2@"},
       {},
       {"Mrin 1: wife Rin 2 is also a child of the family; written as stored"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exported(c.database);
    // An expectation "@F1@ WIFE @I2@" read back from the file in its own form:
    // the record's values of that tag, joined by commas.
    auto values = [this](const std::string& expected) {
      size_t tag_at = expected.find(' '), values_at = expected.find(' ', tag_at + 1);
      const GedcomNode* r = file.record(expected.substr(0, tag_at));
      std::string joined;
      if (r == nullptr) return std::string("(no record)");
      for (const std::string& v : r->values(expected.substr(tag_at + 1, values_at - tag_at - 1))) {
        joined += (joined.empty() ? "" : ",") + v;
      }
      return expected.substr(0, values_at + 1) + joined;
    };
    for (const std::string& p : c.persons) EXPECT_EQ(values(p), p);
    for (const std::string& f : c.families) EXPECT_EQ(values(f), f);
    std::vector<std::string> notes;
    for (const GedcomNode& r : file.records) {
      for (const GedcomNode& n : r.children) {
        if (n.tag == "NOTE" && n.value.compare(0, 7, "[gnged]") == 0) notes.push_back(r.xref + " " + n.text());
      }
    }
    EXPECT_EQ(notes, c.notes);
    std::vector<std::string> w;
    for (size_t i = 0; i < warnings.size(); ++i) {
      if (kinds[i] == kWarnRoleConflict || kinds[i] == kWarnOwnChild) w.push_back(warnings[i]);
    }
    if (!c.warnings.empty()) {
      EXPECT_EQ(w, c.warnings);
    }
    EXPECT_EQ(w.size(), c.warnings.empty() ? w.size() : c.warnings.size());
    // LifeLines' rule, which the file must keep: a husband is never F, a
    // wife never M, no one both.
    std::map<std::string, std::string> role;
    for (const GedcomNode& r : file.records) {
      if (r.tag != "FAM") continue;
      for (const char* tag : {"HUSB", "WIFE"}) {
        for (const std::string& x : r.values(tag)) {
          EXPECT_TRUE(role[x].empty() || role[x] == tag) << x << " both husband and wife";
          role[x] = tag;
          EXPECT_NE(file.record(x)->at("SEX"), std::string(tag) == "HUSB" ? "F" : "M") << x;
        }
      }
    }
  }
}

// How our own importer reads a gnged file back (docs/gedcom.md): NAME,
// GIVN, SURN, PLAC lose one U+00A0 at their start; then in every value
// "@@" is one '@'; a note is its lines joined (CONT a new line, CONC the
// same), or the text of the NOTE record it points to.
std::string read_short(std::string v) {
  if (v.compare(0, 2, "\xC2\xA0") == 0) v.erase(0, 2);
  std::string r;
  for (size_t i = 0; i < v.size(); ++i) {
    r += v[i];
    if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
  }
  return r;
}
std::string read_note(const GedcomFile& file, const GedcomNode& note) {
  const GedcomNode* text = &note;
  if (note.value.size() > 2 && note.value[0] == '@' && note.value[1] != '@') text = file.record(note.value);
  if (text == nullptr) return "(no record " + note.value + ")";
  std::string t = read_short(text->value);
  for (const GedcomNode& c : text->children) {
    if (c.tag == "CONT") t += "\n" + read_short(c.value);
    if (c.tag == "CONC") t += read_short(c.value);
  }
  return t;
}

// Text that looks like a pointer: no value of the file begins with '@' but
// a pointer and a doubled '@', none begins and ends with '@' (LifeLines and
// the Perl reader take such a value for a pointer), and every text reads
// back exactly.
TEST_F(GedcomExportTest, TextThatLooksLikeAPointer) {
  exported(
      "person 1 sex=F given1=\"@Smith\" surname=\"@Lee@\"\n"
      "birth 1850 @ @Town@,,,@X@\n"
      "note:\n"
      "| @N1@\n"
      "person 2 sex=M name=\"Ulf /Ness/\"\n"
      "note:\n"
      "| @Smith was here\n"
      "| @Line@\n"
      "| a@@b and a@b\n"
      "| @\n"
      "| ab\n"
      "person 3 sex=M name=\"Vik /Ness/\"\n"
      "note:\n"
      "| ab\n"
      "| @x@\n"
      "person 4 sex=F name=\"Wen /Ness/\"\n"
      "note:\n"
      "| @@\n"
      "person 5 sex=F name=\"Xia /Ness/\"\n"
      "note:\n"
      "| a\n"
      "| @x@\n");  // Gramps would read a CONC after "a\n@x" (four characters) with a blank
  EXPECT_EQ(warning_text(), "");
  const GedcomNode* one = file.record("@I1@");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->at("NAME"), "\xC2\xA0@Smith /@Lee@/");
  EXPECT_EQ(read_short(one->at("NAME", "GIVN")), "@Smith");
  EXPECT_EQ(read_short(one->at("NAME", "SURN")), "@Lee@");
  EXPECT_EQ(read_short(one->at("BIRT", "PLAC")), "@Town@, , , @X@");
  const struct {
    const char* xref;
    const char* text;
  } notes[] = {
      {"@I1@", "@N1@"},
      {"@I2@", "@Smith was here\n@Line@\na@@b and a@b\n@\nab"},
      {"@I3@", "ab\n@x@"},
      {"@I4@", "@@"},
      {"@I5@", "a\n@x@"},
  };
  for (const auto& n : notes) {
    const GedcomNode* r = file.record(n.xref);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->child("NOTE"), nullptr) << n.xref;
    EXPECT_EQ(read_note(file, *r->child("NOTE")), n.text) << n.xref;
  }
  // "@N1@" and the note Gramps would misread are NOTE records.
  EXPECT_EQ(one->at("NOTE"), "@N1@");
  EXPECT_EQ(file.record("@I5@")->at("NOTE"), "@N5@");
  EXPECT_EQ(file.record("@I2@")->at("NOTE"), "@@Smith was here");
  std::function<void(const GedcomNode&)> check = [&](const GedcomNode& n) {
    for (const GedcomNode& c : n.children) {
      const std::string& v = c.value;
      bool pointer_tag = c.tag == "FAMC" || c.tag == "FAMS" || c.tag == "HUSB" || c.tag == "WIFE" ||
                         c.tag == "CHIL" || c.tag == "SUBM" || (c.tag == "NOTE" && v.size() > 1 && v[1] != '@');
      if (!pointer_tag && !v.empty()) {
        EXPECT_TRUE(v == "@" || v[0] != '@' || v[1] == '@') << c.tag << " " << v;  // "@" alone: no pointer
        EXPECT_FALSE(v.size() > 2 && v[0] == '@' && v.back() == '@') << c.tag << " " << v;
      }
      check(c);
    }
  };
  for (const GedcomNode& r : file.records) check(r);
}

// A '/' inside a name part: NAME keeps two slashes (U+2044 in a part), the
// parts exactly in GIVN and SURN.
TEST_F(GedcomExportTest, SlashInsideANamePart) {
  exported("person 1 sex=M given1=\"Jean/Paul\" given2=\"Ro\" surname=\"Smith/Jones\"\n"
           "person 2 sex=F given1=\"A/\"\n");
  EXPECT_EQ(file.record("@I1@")->at("NAME"), "Jean\xE2\x81\x84Paul Ro /Smith\xE2\x81\x84Jones/");
  EXPECT_EQ(file.record("@I1@")->at("NAME", "GIVN"), "Jean/Paul Ro");
  EXPECT_EQ(file.record("@I1@")->at("NAME", "SURN"), "Smith/Jones");
  EXPECT_EQ(file.record("@I2@")->at("NAME"), "A\xE2\x81\x84 //");
  EXPECT_EQ(file.record("@I2@")->at("NAME", "GIVN"), "A/");
}

// Every next_sibling pointing at the next Rin: each family's child list
// ends at the first child of another family, once, and no child is listed
// by two families, so the file grows with the database, not its square.
TEST_F(GedcomExportTest, ChildListsRunningIntoTheNextFamily) {
  std::string text;
  for (int f = 1; f <= 40; ++f) {
    text += "person " + std::to_string(3 * f - 2) + " sex=M\n";
    text += "family " + std::to_string(f) + " husband=" + std::to_string(3 * f - 2) + " children=" +
            std::to_string(3 * f - 1) + "," + std::to_string(3 * f) + "\n";
    text += "person " + std::to_string(3 * f - 1) + " sex=F\nperson " + std::to_string(3 * f) + " sex=M\n";
  }
  for (int rin = 1; rin < 120; ++rin) {
    text += "raw indiv " + std::to_string(rin) + " next_sibling u16=" + std::to_string(rin + 1) + "\n";
  }
  exported(text);
  size_t chil = 0;
  for (const GedcomNode& r : file.records) chil += r.values("CHIL").size();
  // Family f lists its two children, then the next family's husband (who
  // names no parents' family), and ends at that family's first child.
  EXPECT_EQ(file.record("@F1@")->values("CHIL"), (std::vector<std::string>{"@I2@", "@I3@", "@I4@"}));
  EXPECT_EQ(chil, 40u * 3 - 1);
  size_t cut = 0;
  for (size_t i = 0; i < warnings.size(); ++i) cut += kinds[i] == kWarnChildListCut;
  EXPECT_EQ(cut, 39u);
  EXPECT_NE(warning_text().find("Mrin 1: child Rin 5 names Mrin 2 as the parents' family; left out, and the "
                                "child list ends there"),
            std::string::npos)
      << warning_text();
}

// What the export could not read is named, never dropped in silence.
TEST_F(GedcomExportTest, NothingLeftOutInSilence) {
  struct Case {
    const char* what;
    const char* database;
    std::vector<std::string> warnings;  // every warning, in order
    const char* record;
    const char* tag;    // and what it holds ("" for no line)
    const char* value;
  } cases[] = {
      {"an emptied NAME2.DAT",
       "person 1 sex=M name=\"Ann /Lee/\"\nbirth 1850 @ Town,,,Land\nsize name 0\n",
       {"Rin 1: given1 is name record 1, beyond NAME2.DAT (no records); left out",
        "Rin 1: surname is name record 2, beyond NAME2.DAT (no records); left out",
        "Rin 1: birth place level 1 is name record 3, beyond NAME2.DAT (no records); left out",
        "Rin 1: birth place level 4 is name record 4, beyond NAME2.DAT (no records); left out"},
       "@I1@", "PLAC", ""},
      {"a place level beyond NAME2.DAT beside a readable one",
       "person 1 sex=M name=\"Ann /Lee/\"\nbirth - @ Town,,,Land\nraw indiv 1 birth+10 u16=900\n",
       {"Rin 1: birth place level 4 is name record 900, beyond NAME2.DAT (records 1 to 4); left out"},
       "@I1@", "PLAC", "Town, , ,"},
      {"no place at all: no PLAC, no warning",
       "person 1 sex=M name=\"Ann /Lee/\"\nbirth 1850\n", {}, "@I1@", "PLAC", ""},
      {"an emptied NOTES2.DAT",
       "person 1 sex=M\nnote:\n| Text.\nsize notes 0\n",
       {"Rin 1: first_note is note record 2, beyond NOTES2.DAT (no records); no NOTE"},
       "@I1@", "NOTE", ""},
      {"a note pointer of 900", "person 1 sex=M first_note=900\n",
       {"Rin 1: first_note is note record 900, beyond NOTES2.DAT (records 1 to 1); no NOTE"}, "@I1@", "NOTE", ""},
      {"a note pointer of 65535", "person 1 sex=M first_note=65535\n",
       {"Rin 1: first_note is note record 65535, beyond NOTES2.DAT (records 1 to 1); no NOTE"}, "@I1@", "NOTE", ""},
      {"a note chain that leaves the file",
       "person 1 sex=M\nnote:\n| Text.\nnotes chain 1 2\nnote_record 2 next=700\n",
       {"Rin 1: the note chain leaves NOTES2.DAT at record 700 (records 1 to 2); the note ends there"},
       "@I1@", "NOTE", "Text."},
      {"a note chain that loops",
       "person 1 sex=M\nnote:\n| Text.\nnotes chain 1 2\nnote_record 2 next=2\n",
       {"Rin 1: the note chain comes back to record 2; the note ends there"}, "@I1@", "NOTE", "Text."},
      {"a note at record 1, the head of the free records: as both programs read it",
       "person 1 sex=M first_note=1\nreuse 2\nnote_record 2 body=\"\\x01Freed.\\x00\"\n",
       {"Rin 1: the note starts at record 1, the head of the free note records; written as GN_TREES and "
        "GNMEMOS read it (the text of freed records)"},
       "@I1@", "NOTE", "Freed."},
      {"an unknown sex byte", "person 1 sex=X\n",
       {"Rin 1: the sex byte 'X' (0x58) is neither M nor F; SEX U written"}, "@I1@", "SEX", "U"},
      {"a sex byte 0", "person 1 sex=0x00 name=\"Ann\"\n",
       {"Rin 1: the sex byte 0x00 is neither M nor F; SEX U written"}, "@I1@", "SEX", "U"},
      {"control characters in two fields: each named once",
       "person 1 sex=M given1=\"A\\x01\" surname=\"B\\x02\"\nbirth - @ Cx\nnote:\n| ok\n| d\x04\n"
       "raw name 3 text text=\"C\\x03\"\n",
       {"Rin 1: given1 (name record 1) holds a control character, written as U+FFFD",
        "Rin 1: surname (name record 2) holds a control character, written as U+FFFD",
        "Rin 1: birth place level 1 (name record 3) holds a control character, written as U+FFFD",
        "Rin 1: the note holds a control character (line 2), written as U+FFFD"},
       "@I1@", "NAME", "A\xEF\xBF\xBD /B\xEF\xBF\xBD/"},
      {"records above 32767, which no link can name",
       "person 1 sex=M own=1\nperson 32768 sex=F\nperson 32770 sex=M parents=1\nfamily 1 husband=1\n"
       "raw marr 1 wife u16=32768\n",
       {"Mrin 1: wife Rin 32768 lies above Rin 32767, which no link can name; left out",
        "Rin 32770 names Mrin 1 as the parents' family, which does not list the person as a child; CHIL added",
        "INDIV2.DAT holds 2 individuals above 32767, which no link can name; written like the others, @I32768@ "
        "to @I32770@"},
       "@I32770@", "FAMC", "@F1@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exported(c.database);
    EXPECT_EQ(warnings, c.warnings);
    const GedcomNode* r = file.record(c.record);
    ASSERT_NE(r, nullptr);
    const GedcomNode* n = r->child(c.tag);
    if (std::string(c.tag) == "PLAC") {
      EXPECT_EQ(r->at("BIRT", "PLAC"), c.value);
    } else if (*c.value == 0) {
      EXPECT_EQ(n, nullptr);
    } else {
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(std::string(c.tag) == "NOTE" ? n->text() : n->value, c.value);
    }
  }
}

// Every whole record of INDIV2.DAT is written, also past Rin 65535, where
// no link of the builder's text reaches: its bytes are appended to the file.
TEST_F(GedcomExportTest, RecordsPast65535) {
  std::string dir = build("person 1 sex=M name=\"Ann /Lee/\"\nrecords indiv 65536\n");
  {
    std::ofstream indiv(dir + "INDIV2.DAT", std::ios::binary | std::ios::app);
    std::string record(92, '\0');
    record[10] = 'F';
    indiv << record;  // Rin 65536
    indiv << record.substr(0, 40);  // and part of one more: not whole, not written
  }
  exported_folder(dir);
  EXPECT_NE(file.record("@I65536@"), nullptr);
  EXPECT_EQ(file.record("@I65536@")->at("SEX"), "F");
  EXPECT_EQ(file.record("@I65537@"), nullptr);
  EXPECT_EQ(warnings_but(kWarnUnknownSex),
            std::vector<std::string>{"INDIV2.DAT holds 1 individuals above 32767, which no link can name; "
                                     "written like the others, @I65536@"});
}

// gnged's tally: ten warnings of a kind shown, the rest counted in one line.
TEST(GedcomWarningTally, TenOfAKindThenACount) {
  WarningTally tally;
  int shown = 0;
  for (int i = 0; i < 25; ++i) shown += tally_warning(&tally, kWarnChildListCut);
  for (int i = 0; i < 3; ++i) shown += tally_warning(&tally, kWarnDatePhrase);
  EXPECT_EQ(shown, 13);
  EXPECT_EQ(tally_summary(tally),
            std::vector<std::string>{"15 more child lists cut short (the first 10 are named above)"});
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
