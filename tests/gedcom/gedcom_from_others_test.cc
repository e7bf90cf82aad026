// GEDCOM files other programs write, brought in by gnimport and read back
// field by field against what each file says (testing/gedcom_field_check.h):
// Gramps' own example data (2,157 people) exported through Gramps' command
// line, the sample.ged Gramps ships, and the file LifeLines writes when it
// exports a database it imported from one of ours (driven in tmux). Each
// database passes gncheck with no error, and gnged of it brought back once
// more gives the same records and the same file: what the four files hold
// of another program's file survives the way out and in again. Each is
// skipped with a line where its program is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/database_reader.h"
#include "testing/gedcom_field_check.h"
#include "testing/gedcom_test_reader.h"
#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/tool_run.h"
#include "tests/gedcom/lifelines_session.h"

namespace {

const std::string kGnimport = tool_path("gnimport");
const std::string kGnged = tool_path("gnged");
const std::string kGncheck = tool_path("gncheck");
const char kGrampsExample[] = "/usr/share/doc/gramps/example/gramps/example.gramps";
const char kGrampsSample[] = "/usr/share/doc/gramps/example/gedcom/sample.ged";

ShellRun run(const std::string& dir, const std::string& command) {
  return run_shell("cd '" + dir + "' && " + command, dir + "/out.txt", dir + "/err.txt");
}

size_t records_of(const GedcomFile& file, const char* tag) {
  size_t n = 0;
  for (const GedcomNode& r : file.records) n += r.tag == tag;
  return n;
}

// `ged` imported into dir/db and read back against the file; then gnged of
// that database, imported again into dir/again, gives the same records and,
// exported once more, the same file. The field check's counts.
FieldCheck import_and_check(const std::string& dir, const std::string& ged) {
  FieldCheck check;
  ShellRun in = run(dir, kGnimport + " '" + ged + "' db");
  EXPECT_EQ(in.status, 0) << in.err;
  ShellRun fsck = run(dir, kGncheck + " db");
  EXPECT_NE(fsck.out.find("Findings: 0 errors,"), std::string::npos) << fsck.out.substr(0, 2000);
  DecodedDatabase db, again;
  std::string error;
  EXPECT_TRUE(read_database(dir + "/db", &db, &error)) << error;
  check = check_imported_fields(read_gedcom(read_whole_file(ged)), db);
  EXPECT_EQ(check.differences, std::vector<std::string>());

  EXPECT_EQ(run(dir, kGnged + " db -o out1.ged").status, 0);
  ShellRun back = run(dir, kGnimport + " out1.ged again");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err.find("into the notes"), std::string::npos) << back.err.substr(0, 2000);
  EXPECT_TRUE(read_database(dir + "/again", &again, &error)) << error;
  EXPECT_EQ(record_differences(db, again), std::vector<std::string>());
  EXPECT_EQ(run(dir, kGnged + " again -o out2.ged").status, 0);
  EXPECT_TRUE(read_whole_file(dir + "/out1.ged") == read_whole_file(dir + "/out2.ged"));
  return check;
}

// Gramps' example data: Gramps imports its own XML and writes it as GEDCOM,
// as a genealogist moving from Gramps would.
TEST(GedcomFromOthers, GrampsExampleDataReadsBackFieldByField) {
  if (!have_program("gramps")) GTEST_SKIP() << "gramps is not installed (scripts/install-deps installs it)";
  ASSERT_FALSE(read_whole_file(kGrampsExample).empty()) << kGrampsExample << " is missing";
  ScratchFolder scratch("from_gramps");
  const std::string dir = scratch.path();
  const std::string env = "HOME='" + dir + "' GRAMPSHOME='" + dir + "' LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= ";
  ShellRun tree = run(dir, env + "gramps -y -C example -i '" + kGrampsExample + "'");
  ASSERT_EQ(tree.status, 0) << tree.err;
  ShellRun out = run(dir, env + "gramps -y -O example -e example.ged");
  ASSERT_EQ(out.status, 0) << out.err;
  const GedcomFile file = read_gedcom(read_whole_file(dir + "/example.ged"));
  ASSERT_EQ(records_of(file, "INDI"), 2157u);
  ASSERT_EQ(records_of(file, "FAM"), 762u);
  FieldCheck check = import_and_check(dir, dir + "/example.ged");
  // Most of it compared exactly (2,157 names, 2,149 dates, 2,094 places in
  // all); the rest (245 names in other scripts or with letters beyond the
  // PC set, the 149 dates the packed form cannot hold, long places) checked
  // as the notes hold it.
  EXPECT_EQ(check.names, 2157u);
  EXPECT_GE(check.names_exact, 1900u);
  EXPECT_GE(check.dates_exact, 1990u);
  EXPECT_GT(check.dates, check.dates_exact);
  EXPECT_GE(check.places_exact, 2000u);
  EXPECT_EQ(check.links, 2157u + 762u);
  EXPECT_GE(check.notes, 6u);
}

TEST(GedcomFromOthers, TheSampleGrampsShipsReadsBackFieldByField) {
  ASSERT_FALSE(read_whole_file(kGrampsSample).empty()) << kGrampsSample << " is missing (scripts/install-deps installs gramps)";
  ScratchFolder scratch("from_sample");
  FieldCheck check = import_and_check(scratch.path(), kGrampsSample);
  EXPECT_EQ(check.names_exact, 42u);
  EXPECT_EQ(check.links, 42u + 15u);
}

// LifeLines' own GEDCOM: the sample database exported by gnged, imported
// into LifeLines (which numbers every record anew, families first), saved
// by LifeLines as GEDCOM, and that file brought in.
TEST(GedcomFromOthers, TheFileLifeLinesWritesReadsBackFieldByField) {
  if (!have_program("llines")) GTEST_SKIP() << "LifeLines is not installed (scripts/install-deps installs it)";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchFolder scratch("from_lifelines");
  const std::string dir = scratch.path();
  ASSERT_EQ(run(dir, kGnged + " '" GN_SAMPLE_DIR "' -o ours.ged").status, 0);
  std::string lifelines_ged = dir + "/lifelines.ged";
  {
    LifeLines ll(dir);
    std::string why;
    ASSERT_TRUE(ll.start(&why)) << why;
    const std::string screen = ll.import_gedcom(dir + "/ours.ged");
    ASSERT_NE(screen.find("No errors; adding records"), std::string::npos) << screen;
    ASSERT_TRUE(ll.export_gedcom(lifelines_ged, &why)) << why;
  }
  const std::string text = read_whole_file(lifelines_ged);
  ASSERT_EQ(text.compare(0, 6, "0 HEAD"), 0) << text.substr(0, 200);
  ASSERT_NE(text.find("1 SOUR LIFELINES"), std::string::npos);
  const GedcomFile ours = read_gedcom(read_whole_file(dir + "/ours.ged")), theirs = read_gedcom(text);
  ASSERT_EQ(records_of(theirs, "INDI"), records_of(ours, "INDI"));
  ASSERT_EQ(records_of(theirs, "FAM"), records_of(ours, "FAM"));
  FieldCheck check = import_and_check(dir, lifelines_ged);
  // The sample's names and places fit the four files whole.
  EXPECT_EQ(check.names_exact, check.names);
  EXPECT_EQ(check.places_exact, check.places);
  EXPECT_GT(check.dates_exact, 50u);
}

}  // namespace
