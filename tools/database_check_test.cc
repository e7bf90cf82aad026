// gncheck's check on databases made with the builder: a sound one with no
// finding, then one fault at a time (raw overrides on the same database),
// each expected to give its own line and no other; the bundled sample; the
// benchmark's damaged database; the tools' rules for the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/host_fake.h"
#include "testing/editor_fixture.h"
#include "tools/db_builder.h"
#include "tools/gncheck_program.h"

namespace {

// Five people, two families, a note and a free record; 29 FEB 1700 is a
// Julian leap day (no finding), 30 APR a full month.
const char kSound[] =
    "person 1 sex=M name=\"Aldo /Talmer/\"\n"
    "birth 3 MAR 1871 @ Ostby, Kell\n"
    "note:\n"
    "| Aldo's note.\n"
    "person 2 sex=F name=\"Ines /Mardo/\"\n"
    "death 30 APR 1930\n"
    "person 3 sex=F name=\"Mara /Talmer/\"\n"
    "person 4 sex=M name=\"Casmo /Talmer/\"\n"
    "person 5 sex=M name=\"Pell /Orr/\"\n"
    "birth 29 FEB 1700\n"
    "family 1 husband=1 wife=2 children=3,4\n"
    "marr 14 JUNE 1895 @ Pell\n"
    "family 2 husband=5 wife=3\n"
    "reuse 3\n";

struct CheckCase {
  const char* finding;
  const char* damage;  // appended to kSound
  std::vector<std::string> lines;  // every finding line, in order
};

const CheckCase kCases[] = {
    // ---- headers ----
    {"a count that is not a number", "header indiv raw=\" 6x\"\n",
     {"warning: INDIV2.DAT: the header's count \"6x\" is not a number."}},
    {"a count larger than the file holds", "header marr 9\n",
     {"warning: MARR2.DAT: the header counts 9 records, the file holds 3 (the count taken as the records in "
      "the file, the header included)."}},
    {"a count smaller than the file holds", "header indiv 4\n",
     {"warning: INDIV2.DAT: the header counts 4 records, the file holds 6 (the count taken as the records in "
      "the file, the header included)."}},
    {"a length that is not whole records", "size name 230\n",
     {"warning: NAME2.DAT: its length 230 is not a whole number of 21-byte records: record 10 ends after 20 "
      "bytes."}},
    {"a notes count that is not a number", "header notes raw=\" 3x\"\n",
     {"error: NOTES2.DAT: the header's count \"3x\" is not a number."}},
    {"a notes count larger than the file holds (records beyond it unassigned)", "header notes 5\n",
     {"error: File header record number error.", "error: Pointer error: Note record 4 is not assigned.",
      "error: Pointer error: Note record 5 is not assigned."}},
    {"a notes file cut inside a record", "size notes 900\n",
     {"error: NOTES2.DAT: its length 900 is not a whole number of 256-byte records: record 3 ends after 132 "
      "bytes.",
      "error: File header record number error."}},
    // ---- individuals ----
    {"a name number outside NAME2.DAT", "raw indiv 3 given1 u16=9000\n",
     {"error: Rin 3 (TALMER-3): given1 is name record 9000, outside NAME2.DAT (records 1 to 10)."}},
    {"a place number outside NAME2.DAT", "raw indiv 1 birth+6 u16=300\n",
     {"error: Rin 1 (Aldo TALMER-1): birth place level 2 is name record 300, outside NAME2.DAT (records 1 to "
      "10)."}},
    {"a month the report prints with \"?\"", "raw indiv 2 birth bytes=76C71400\n",
     {"warning: Rin 2 (Ines MARDO-2): birth date 5 ?14? 1900 has month 14, which prints with \"?\"."}},
    {"a day beyond its month", "raw indiv 2 death bytes=76C27C00\n",
     {"warning: Rin 2 (Ines MARDO-2): death date 31 APR. 1900 has a day beyond its month."}},
    {"29 FEB in a year that is no leap year in either calendar", "raw indiv 5 birth bytes=6A517400\n",
     {"warning: Rin 5 (Pell ORR-5): birth date 29 FEB. 1701 has a day beyond its month."}},
    {"a parents family that does not list the person", "raw indiv 5 parents u16=1\n",
     {"error: Rin 5 (Pell ORR-5): parents family Mrin 1 does not list Rin 5 as a child."}},
    {"a parents family outside MARR2.DAT", "raw indiv 5 parents u16=800\n",
     {"error: Rin 5 (Pell ORR-5): parents family Mrin 800 is outside MARR2.DAT (Mrins 1 to 2)."}},
    {"an own family without the person", "raw indiv 4 own u16=2\n",
     {"error: Rin 4 (Casmo TALMER-4): own family Mrin 2 has Rin 4 neither as husband nor as wife."}},
    {"an own family outside MARR2.DAT", "raw indiv 4 own u16=700\n",
     {"error: Rin 4 (Casmo TALMER-4): own family Mrin 700 is outside MARR2.DAT (Mrins 1 to 2)."}},
    {"a sibling chain that loops (no family reaches it)", "raw indiv 5 next_sibling u16=5\n",
     {"error: Rin 5 (Pell ORR-5): the sibling chain loops: Rin 5 leads back to Rin 5."}},
    {"a sibling chain that leaves the file", "raw indiv 4 next_sibling u16=40000\n",
     {"error: Rin 4 (Casmo TALMER-4): next sibling Rin 40000 is outside INDIV2.DAT (Rins 1 to 5)."}},
    {"a deleted record still linked from a family", "raw indiv 2 sex u8=D\n",
     {"error: Rin 2 (Ines MARDO-2): deleted, but still the wife of Mrin 1."}},
    {"a deleted child still listed", "raw indiv 4 sex u8=D\n",
     {"error: Rin 4 (Casmo TALMER-4): deleted, but still a child of Mrin 1."}},
    // ---- families ----
    {"a husband who does not lead back", "raw indiv 1 own u16=0\n",
     {"error: Mrin 1: husband Rin 1 (Aldo TALMER-1) does not lead back to Mrin 1 through own and the "
      "next-marriage links."}},
    {"a husband outside INDIV2.DAT", "raw marr 2 husband u16=30000\n",
     {"error: Rin 5 (Pell ORR-5): own family Mrin 2 has Rin 5 neither as husband nor as wife.",
      "error: Mrin 2: husband Rin 30000 is outside INDIV2.DAT (Rins 1 to 5)."}},
    {"a wife who is male", "raw indiv 2 sex u8=M\n", {"warning: Mrin 1: wife Rin 2 (Ines MARDO-2) is male."}},
    {"a husband who is female", "raw indiv 5 sex u8=F\n",
     {"warning: Mrin 2: husband Rin 5 (Pell ORR-5) is female."}},
    {"a child whose parents is another family", "raw marr 2 first_child u16=3\nraw indiv 3 parents u16=2\n",
     {"error: Mrin 1: child Rin 3 (Mara TALMER-3) has parents Mrin 2."}},
    {"a next-marriage chain that loops", "raw marr 1 husband_next u16=1\n",
     {"error: Mrin 1: the husband's next marriage leads back to Mrin 1: the marriages of Rin 1 (Aldo "
      "TALMER-1) loop."}},
    {"a next-marriage chain that leaves the file", "raw marr 2 wife_next u16=900\n",
     {"error: Mrin 2: the wife's next marriage Mrin 900 is outside MARR2.DAT (Mrins 1 to 2)."}},
    {"a child chain that loops", "raw indiv 4 next_sibling u16=3\n",
     {"error: Mrin 1: the child chain loops: Rin 4 leads back to Rin 3."}},
    {"a child chain that leaves the file", "raw marr 2 first_child u16=800\n",
     {"error: Mrin 2: first child Rin 800 is outside INDIV2.DAT (Rins 1 to 5)."}},
    {"a marriage place outside NAME2.DAT", "raw marr 1 marr+4 u16=77\n",
     {"error: Mrin 1: marriage place level 1 is name record 77, outside NAME2.DAT (records 1 to 10)."}},
    // ---- the notes file ----
    {"two people on one record", "raw indiv 3 first_note u16=2\n",
     {"error: Pointer error: Rin 3 and Rin 1 both use record 2."}},
    {"a note chain that loops", "notes chain 1 2\nnote_record 2 next=2\n",
     {"error: Pointer error: Record 2 loops back to record 2."}},
    {"a record in a chain and on the reuse list", "note_record 3 next=2\n",
     {"error: Pointer error: Note record 2 is used by Rin 1 and is in reuse chain."}},
    {"a chain that leaves the file", "raw indiv 2 first_note u16=900\n",
     {"error: Pointer error: Rin 2 points outside the file to record 900."}},
    {"lost space", "records notes 5\n",
     {"error: Pointer error: Note record 4 is not assigned.",
      "warning: NOTES2.DAT: 1 record is lost space, held by no chain and no reuse list: 4 (gncheck "
      "--fix-notes puts them on the reuse list)."}},
};

// A folder as the run names it: as the host layer spells it (on Windows with
// '\\' and in the capitals given), without a final separator.
std::string shown(const std::string& folder) {
  std::string s = host_resolve(folder.c_str());
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

class DatabaseCheck : public EditorTest {
 protected:
  void build(const std::string& text) { ASSERT_EQ(build_database_from_text(text, db), ""); }
  int check(std::vector<std::string> args = {}) {
    fake.out.clear();
    fake.err.clear();
    if (args.empty()) args.push_back(db);
    return run_gncheck(args);
  }
  // The lines marked "error: " or "warning: " of the last run.
  std::vector<std::string> finding_lines() {
    std::vector<std::string> lines;
    std::istringstream in(fake.out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  std::string line_starting(const std::string& start) {
    std::istringstream in(fake.out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(start, 0) == 0) return line;
    }
    return "";
  }
};

TEST_F(DatabaseCheck, SoundDatabaseHasNoFinding) {
  build(kSound);
  EXPECT_EQ(check(), 0) << fake.out;
  EXPECT_TRUE(finding_lines().empty()) << fake.out;
  EXPECT_EQ(line_starting("Checking "), "Checking the database in " + shown(db) + ".");
  EXPECT_EQ(line_starting("Records: "),
            "Records: 5 individuals, 2 families, 10 names, 2 note records; 1 people with notes.");
  EXPECT_EQ(line_starting("Findings: "), "Findings: 0 errors, 0 warnings.");
  EXPECT_EQ(line_starting("No errors"), "No errors found in the database in " + shown(db) + ".");
}

TEST_F(DatabaseCheck, EachFaultGivesItsLine) {
  for (const CheckCase& c : kCases) {
    SCOPED_TRACE(c.finding);
    build(std::string(kSound) + c.damage);
    bool error = false;
    for (const std::string& l : c.lines) error = error || l.rfind("error: ", 0) == 0;
    EXPECT_EQ(check(), error ? 1 : 0) << fake.out;
    EXPECT_EQ(finding_lines(), c.lines) << fake.out;
  }
}

// A notes file longer than any link can reach: its records above 32767 are
// named once, and nothing reads the owner table past its end (the
// sanitizer build sees such a read).
TEST_F(DatabaseCheck, RecordsNoLinkCanNameAreNamedOnce) {
  build(std::string(kSound) + "records notes 32770\n");
  check();
  const std::vector<std::string> lines = finding_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "warning: NOTES2.DAT: records 32768 to 32769 lie above 32767, where no link can "
                       "name them."),
            1)
      << line_starting("warning: NOTES2.DAT: records 32768");
}

// An import's journal (its head names the kind; the rest is cut) is an
// error; one too short to name its kind is a leftover that wrote nothing.
TEST_F(DatabaseCheck, PendingJournalIsAnError) {
  build(kSound);
  std::ofstream(db + "/NOTES2.JNL", std::ios::binary) << std::string("GNNOTJNL\x02\0\x01\0torn", 16);
  EXPECT_EQ(check(), 1);
  EXPECT_EQ(finding_lines(), std::vector<std::string>{"error: NOTES2.JNL shows an unfinished notes import; run "
                                                      "GNMEMOS to repair the notes file."});
  std::ofstream(db + "/NOTES2.JNL", std::ios::binary) << "GNNOT";
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(finding_lines(), std::vector<std::string>{"warning: NOTES2.JNL is an incomplete journal, cut before "
                                                      "anything was written; GNMEMOS or gncheck --fix-notes "
                                                      "removes it."});
}

TEST_F(DatabaseCheck, QuietPrintsTheSummaryOnly) {
  build(std::string(kSound) + "raw indiv 4 own u16=2\nraw indiv 2 sex u8=M\n");
  EXPECT_EQ(check({"--quiet", db}), 1);
  EXPECT_EQ(fake.out,
            "Records: 5 individuals, 2 families, 10 names, 2 note records; 1 people with notes.\n"
            "Findings: 1 error, 1 warning.\n"
            "ERRORS FOUND in the database in " + shown(db) + ".\n");
}

TEST_F(DatabaseCheck, SampleIsClean) {
  build(read_whole_file(GN_SAMPLE_TEXT));
  EXPECT_EQ(check(), 0) << fake.out;
  EXPECT_TRUE(finding_lines().empty()) << fake.out;
}

// The benchmark's damaged database: every kind of broken chain at once. The
// check ends and names the faults its description lists.
TEST_F(DatabaseCheck, DamagedDatabaseFinishesAndListsItsFaults) {
  build(read_whole_file(GN_DAMAGED_TEXT));
  EXPECT_EQ(check(), 1);
  const char* const kExpected[] = {
      "warning: INDIV2.DAT: the header counts 60 records",
      "warning: MARR2.DAT: the header counts 3 records",
      "warning: INDIV2.DAT: its length 2892 is not a whole number",
      "warning: MARR2.DAT: its length 240 is not a whole number",
      "error: Mrin 1: the child chain loops: Rin 5 leads back to Rin 3.",
      "error: Mrin 2: the child chain loops: Rin 13 leads back to Rin 13.",
      "error: Rin 21 (Orla ORR-21): next sibling Rin 40000 is outside INDIV2.DAT",
      "error: Mrin 2: the husband's next marriage leads back to Mrin 1: the marriages of Rin 1 (Aldo Bern "
      "TALMER-1) loop.",
      "error: Mrin 4: the wife's next marriage leads back to Mrin 4",
      "error: Mrin 5: the husband's next marriage Mrin 900 is outside MARR2.DAT",
      "error: Mrin 6: first child Rin 800 is outside INDIV2.DAT",
      "error: Mrin 6: wife Rin 4000 is outside INDIV2.DAT",
      "error: Mrin 7: husband Rin 30000 is outside INDIV2.DAT",
      "error: Rin 9 (Gerda HOLM-9): own family Mrin 700 is outside MARR2.DAT",
      "error: Rin 9 (Gerda HOLM-9): parents family Mrin 800 is outside MARR2.DAT",
      "error: Rin 11 (HOLM-11): given1 is name record 9000, outside NAME2.DAT",
      "error: Mrin 2: marriage place level 2 is name record 5000, outside NAME2.DAT",
      "error: File header record number error.",
      "error: Pointer error: Record 4 loops back to record 3.",
      "error: Pointer error: Rin 4 and Rin 3 both use record 8.",
      "error: Pointer error: Rin 5 points outside the file to record 900.",
      "error: Pointer error: Note record 9 is not assigned.",
      "warning: NOTES2.DAT: 4 records are lost space, held by no chain and no reuse list: 5, 9, 13 to 14",
      "warning: Mrin 7: wife Rin 10 (Halvo HOLM-10) is male.",
  };
  for (const char* line : kExpected) {
    EXPECT_NE(fake.out.find(std::string("\n") + line), std::string::npos) << line << "\n" << fake.out;
  }
  EXPECT_NE(line_starting("ERRORS FOUND"), "");
}

// The tools' rules (their messages: tool_args_test.cc), and the folder as
// GNMEMOS passes it.
TEST_F(DatabaseCheck, CommandLine) {
  build(kSound);
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--help"}, 0},
      {{"/?"}, 0},
      {{"-x", db}, 2},
      {{"-", db}, 2},
      {{"--quiet"}, 2},
      {{db, db}, 2},
      {{"--quiet=1", db}, 2},
      {{folder + "/none"}, 1},
      // A DOS path, upper case, with or without the final backslash (the
      // folder is found case-blind); "/F" as GNVFY/F.
      {{"--quiet", db + "\\"}, 0},
      {{"--quiet", folder + "\\DB"}, 0},
      {{folder + "\\DB\\", "/F"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    fake.out.clear();
    EXPECT_EQ(run_gncheck(c.args), c.status);
  }
  EXPECT_EQ(fake.out, "Repairing the notes file of the database in " + shown(folder + "\\DB\\") +
                          ".\nNothing to repair in NOTES2.DAT.\nNOTES2.DAT passes the pointer check.\n");
}

}  // namespace
