// Whole runs of the report in-process on small databases: damaged links,
// lists beyond their old capacities, failures of page files and printer,
// and the lines that s_b keeps or leaves out.
#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "testing/report_fixture.h"

namespace {

size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

const char kSmallFamily[] = R"(
person 1 sex=M name="Adam /Abel/"
person 2 sex=F name="Eve /Abel/"
person 3 sex=M name="Cain /Abel/"
person 4 sex=F name="Awan /Abel/"
family 1 husband=1 wife=2 children=3,4
)";

struct DamageCase {
  const char* what;
  std::string overrides;  // builder lines applied to kSmallFamily
  const char* keys;
};

TEST(DamagedDatabase, NeverHangsOrCrashes) {
  const DamageCase cases[] = {
      {"sibling chain back to the first child", "raw indiv 4 74 u16=3\n", "M1\n9\n"},
      {"child links to itself", "raw indiv 3 74 u16=3\n", "M1\n9\n"},
      {"children beyond the end of the file", "raw indiv 4 74 u16=500\nraw marr 1 4 u16=400\n",
       "M1\n9\n"},
      {"own family beyond the end", "raw indiv 3 76 u16=900\n", "M1\n9\n"},
      {"parents beyond the end", "raw indiv 1 78 u16=800\n", "M1\n9\n"},
      {"marriage chain to itself", "raw marr 1 23 u16=1\n", "M1\n9\n"},
      {"child whose own family is the start", "raw indiv 3 76 u16=1\n", "M1\n9\n"},
      {"two families naming each other", "family 2 husband=3 wife=4 husband_next=1\n"
                                          "raw marr 1 23 u16=2\nraw indiv 3 76 u16=2\n",
       "M1\n30000\n"},
      {"header count above the file", "header marr 50\nheader indiv 90\n", "M40\n3\n"},
      {"notes chain in a circle",
       "raw indiv 2 90 u16=2\nnote_record 2 next=3 body=\"x\"\nnote_record 3 next=2\n",
       "M1\n1\n"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.build_database(std::string(kSmallFamily) + c.overrides);
    TestConfig cfg;
    cfg.p_n = true;
    fx.write_config(cfg);
    ReportRun r = fx.run(c.keys);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.page1.find("CHILD PARENT RIN"), std::string::npos);  // the index closes it
  }
}

TEST(ReportRun, TwentyFiveChildrenAreAllListed) {
  ReportFixture fx;
  std::string db = "person 1 sex=M name=\"Adam /Abel/\"\nfamily 1 husband=1 children=";
  for (int c = 2; c <= 26; ++c) db += std::to_string(c) + (c < 26 ? "," : "\n");
  for (int c = 2; c <= 26; ++c) db += "person " + std::to_string(c) + " sex=F name=\"Kid" + std::to_string(c) + " /Abel/\"\n";
  fx.build_database(db);
  fx.write_config(TestConfig{});
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.page1.find("  25 NAME: Kid2 ABEL-2\r\n"), std::string::npos);
  EXPECT_NE(r.page1.find("  10 NAME: Kid17 ABEL-17\r\n"), std::string::npos);
  EXPECT_NE(r.page1.find("  1. NAME: Kid26 ABEL-26\r\n"), std::string::npos);
  // The page break inside the children repeats the heading with the continuation.
  EXPECT_NE(r.page1.find("Continuation of Adam ABEL-1 family\r\n"), std::string::npos);
}

TEST(ReportRun, LongNotesAndManyPeopleWithNotesAreAllPrinted) {
  ReportFixture fx;
  // 120 children with notes at the last generation, one of them with 250
  // note lines: more than the 100 Rins and 200 stored lines of old.
  std::string db = "person 1 sex=M name=\"Adam /Abel/\"\nfamily 1 husband=1 children=";
  for (int c = 2; c <= 121; ++c) db += std::to_string(c) + (c < 121 ? "," : "\n");
  for (int c = 2; c <= 121; ++c) {
    db += "person " + std::to_string(c) + " sex=M name=\"Kid" + std::to_string(c) + " /Abel/\"\nnote:\n";
    int lines = c == 2 ? 250 : 1;
    for (int l = 1; l <= lines; ++l) db += "| note " + std::to_string(c) + "." + std::to_string(l) + "\n";
  }
  fx.build_database(db);
  TestConfig cfg;
  cfg.p_n = true;
  cfg.notes_mode = "<notes>";
  cfg.normal_mode = "<normal>";
  fx.write_config(cfg);
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.page1, " (notes)\r\n"), 120u);
  EXPECT_NE(r.page1.find("note 2.250\r\n"), std::string::npos);
  EXPECT_NE(r.page1.find("note 121.1\r\n"), std::string::npos);
  // Pages begun inside the notes carry the notes mode and no continuation.
  EXPECT_NE(r.page1.find("\f\r<notes>                  Descendants of Adam ABEL-1\r\n"
                         "note "),
            std::string::npos);
  // Every stored line and index entry given back: the budget is what the
  // memory copies left.
  size_t at = r.err.find("Memory available = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::to_string(fake.budget), r.err.substr(at + 19, r.err.find('.', at) - at - 19));
}

TEST(ReportRun, PageFileThatCannotBeCreated) {
  ReportFixture fx;
  fx.build_database(kSmallFamily);
  TestConfig cfg;
  cfg.page_dir = fx.db_dir + "/INDIV2.DAT/pages";  // under a file: no folder there
  fx.write_config(cfg);
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Unable to create page file "), std::string::npos);
  EXPECT_NE(r.out.find("GN_TREE1.TMP, terminating program."), std::string::npos);
  EXPECT_EQ(r.prn, "");
}

TEST(ReportRun, FailedPageWriteEndsBeforeAnythingIsShown) {
  ReportFixture fx;
  fx.build_database(kSmallFamily);
  fx.write_config(TestConfig{});
  fake.fail_at = 8;
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Write to page file failed, terminating program."), std::string::npos);
  EXPECT_EQ(fake.con, "");
}

// Two-sided, the odd pages are a print pass of their own, ended before the
// pause, the even pages a second. A printer that fails (a write, or the
// odd pages' print command ending with another status than 0) gives its
// one line, from the host, no pause, the page files kept, status 1.
TEST(ReportRun, TwoSidedPrintingPausesOnlyAfterTheOddPagesWentWell) {
  const struct {
    const char* what;
    bool write_fails, pass_fails;
  } cases[] = {
      {"both passes", false, false},
      {"a write fails", true, false},
      {"the odd pages' command fails", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.build_database(kSmallFamily);
    TestConfig cfg;
    cfg.t_p = true;
    cfg.b_s = true;
    fx.write_config(cfg);
    fake.prn_fails = c.write_fails;
    fake.prn_pass_fails = c.pass_fails;
    ReportRun r = fx.run("M1\n1\nc");
    bool failed = c.write_fails || c.pass_fails;
    EXPECT_EQ(fake.prn_passes, c.write_fails ? "odd\n" : "odd\neven\n");
    EXPECT_EQ(r.status, failed ? 1 : 0);
    EXPECT_EQ(r.err.find("Prepare the printer") == std::string::npos, failed);
    EXPECT_EQ(count_of(r.err, "Printer error"), failed ? 1u : 0u);
    EXPECT_EQ(r.page1.find("FAMILY MRIN: 1") != std::string::npos, failed);  // kept
    EXPECT_EQ(r.page0.find("CHILD PARENT RIN") != std::string::npos, failed);
  }
}

TEST(ReportRun, PrinterGetsPreambleAndPagesAndFilesAreDeleted) {
  ReportFixture fx;
  fx.build_database(kSmallFamily);
  TestConfig cfg;
  cfg.t_p = true;
  cfg.printer_init = "<init>";
  cfg.printer_reset = "<reset>";
  cfg.form_setup = true;
  fx.write_config(cfg);
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.page1, "");  // deleted
  ASSERT_GT(r.prn.size(), 2 * 155u);
  std::string preamble = r.prn.substr(0, 6 + 149);
  EXPECT_EQ(r.prn.substr(155, 155), preamble);  // then the file's own preamble
  EXPECT_EQ(r.prn.find("<reset>"), std::string::npos);
  EXPECT_EQ(r.prn.substr(r.prn.size() - 4), "\r\n\f\r");  // the last footer
}

TEST(ReportRun, EmptyLinesKeptWithoutSkipBlanks) {
  ReportFixture fx;
  std::string db = kSmallFamily;
  db.replace(db.find("children=3,4"), 12, "children=3,4 status=Y");
  fx.build_database(db);
  TestConfig cfg;
  cfg.s_b = false;
  fx.write_config(cfg);
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 0);
  const std::string& p = r.page1;
  EXPECT_EQ(count_of(p, "\r\nDIVORCED\r\n"), 2u);
  EXPECT_EQ(count_of(p, "\r\nFATHER: \r\nMOTHER: \r\n"), 2u);
  EXPECT_EQ(count_of(p, "\r\n     SPOUSE: \r\n     MARR:                    PLACE: \r\n"), 2u);
  EXPECT_EQ(count_of(p, "\r\nCHR.:                         PLACE: ,,,\r\n"), 2u);
  EXPECT_EQ(count_of(p, "\r\nMARR:                         PLACE: ,,,\r\n"), 1u);  // husband only
  EXPECT_EQ(count_of(p, "\r\n     BUR.:                    PLACE: ,,,\r\n"), 2u);
}

}  // namespace
