// The family group block's worked example, run through the whole program:
// family 4 (the parents) on page 1 first, then family 7 at generation 2.
#include <gtest/gtest.h>

#include "testing/report_fixture.h"

namespace {

const char kWorkedExample[] = R"(
person 5 sex=M name="Emil /Talmer/"
person 6 sex=F name="Rosa Lind /Vedde/"
family 4 husband=5 wife=6 children=12
person 12 sex=M name="Aldo Bern /Talmer/" own=7
birth 3 MAR 1871 @ Ostry,Kell,Varn,Dellan
death 20 NOV 1930 @ Ostry,Kell,Varn,Dellan
person 15 sex=F name="Ines Corra /Mardo/"
birth 9 OCT 1874 @ Pell,Kell,Varn,Dellan
family 7 husband=12 wife=15 children=20,21 husband_next=9
marr 14 JUN 1895 @ Pell,Kell,Varn,Dellan
person 20 sex=F name="Mara Ines /Talmer/"
birth 30 DEC 1896 @ Pell,Kell,Varn,Dellan
person 21 sex=M name="Otto /Talmer/"
birth 2 APR 1899 @ Pell,Kell,Varn,Dellan
person 30 sex=F name="Lena /Ask/"
family 11 husband=21 wife=30
marr 5 MAY 1925 @ Ostry,Kell,Varn,Dellan
person 16 sex=F name="Vera /Holm/"
family 9 husband=12 wife=16
)";

// Family 7 as it stands on page 1; @SPOUSE@ is Otto's spouse line.
const char kFamily7[] =
    "\n"
    "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *\n"
    "          FAMILY MRIN: 7                    PARENTS GENERATION No. 2\n"
    "=========================================================================\n"
    "HUSBAND Aldo Bern TALMER-12                           has other marriages\n"
    "-------------------------------------------------------------------------\n"
    "BORN:   3 MAR. 1871           PLACE: Ostry,Kell,Varn,Dellan\n"
    "DIED:   20 NOV. 1930          PLACE: Ostry,Kell,Varn,Dellan\n"
    "MARR:   14 JUNE 1895          PLACE: Pell,Kell,Varn,Dellan\n"
    "FATHER: Emil TALMER-5                         PARENTS' MRIN: 4, page 1\n"
    "MOTHER: Rosa Lind VEDDE-6\n"
    "=========================================================================\n"
    "WIFE Ines Corra MARDO-15\n"
    "-------------------------------------------------------------------------\n"
    "BORN:   9 OCT. 1874           PLACE: Pell,Kell,Varn,Dellan\n"
    "=========================================================================\n"
    "CHILDREN\n"
    "=========================================================================\n"
    "  1. NAME: Otto TALMER-21\n"
    "  M--BORN: 2 APR. 1899        PLACE: Pell,Kell,Varn,Dellan\n"
    "@SPOUSE@\n"
    "     MARR: 5 MAY 1925         PLACE: Ostry,Kell,Varn,Dellan\n"
    "  -----------------------------------------------------------------------\n"
    "  2. NAME: Mara Ines TALMER-20\n"
    "  F--BORN: 30 DEC. 1896       PLACE: Pell,Kell,Varn,Dellan\n"
    "  -----------------------------------------------------------------------\n";

std::string family7_with(const std::string& spouse_line) {
  std::string s = kFamily7;
  s.replace(s.find("@SPOUSE@"), 8, spouse_line);
  return s;
}

class WorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.build_database(kWorkedExample);
    fx.write_config(TestConfig{});
  }
  ReportFixture fx;
};

TEST_F(WorkedExample, SpouseLineMovedAndLeftOpenWhileFamily11IsNotPrinted) {
  ReportRun r = fx.run("M4\n2\n");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> pages = split_pages(r.page1);
  ASSERT_GE(pages.size(), 1u);
  EXPECT_NE(pages[0].find(family7_with(
                "     SPOUSE: Lena ASK-30                                MRIN: 11         ")),
            std::string::npos)
      << pages[0];
}

TEST_F(WorkedExample, PageReferenceWrittenOnceFamily11IsPrinted) {
  ReportRun r = fx.run("M4\n3\n");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> pages = split_pages(r.page1);
  ASSERT_EQ(pages.size(), 3u);  // two report pages and one index page
  const std::string& page1 = pages[0];
  EXPECT_NE(page1.find(family7_with(
                "     SPOUSE: Lena ASK-30                                MRIN: 11  , p 2  ")),
            std::string::npos)
      << page1;
  // Page 1 opens with its heading and family 4, whose child line points to
  // family 7 on the same page; it has 66 lines and the dated footer.
  EXPECT_EQ(page1.substr(0, page1.find("* *")),
            "                  Descendants of Emil TALMER-5\n\n");
  EXPECT_NE(page1.find("     SPOUSE: Ines Corra MARDO-15                        MRIN: 7   , p 1  \n"),
            std::string::npos);
  size_t lines = 0;
  for (char c : page1) lines += c == '\n';
  EXPECT_EQ(lines, 66u);
  EXPECT_NE(page1.find("\n                     Page 1                   5 MAR 2024\n\f\r"),
            std::string::npos);
  EXPECT_NE(pages[1].find("FAMILY MRIN: 11                   PARENTS GENERATION No. 3\n"),
            std::string::npos);
  EXPECT_NE(pages[1].find("FATHER: Aldo Bern TALMER-12                   PARENTS' MRIN: 7, page 1\n"),
            std::string::npos);
}

}  // namespace
