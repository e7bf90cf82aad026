// The walk on damaged databases: every line it stores reaches the page of
// its own family, and every stored line's memory is given back.
#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "report/page_layout.h"
#include "testing/report_fixture.h"

namespace {

size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// The budget after the memory copies, as the start-up line shows it.
std::string first_memory_line(const std::string& err) {
  size_t at = err.find("Memory available = ");
  if (at == std::string::npos) return "";
  return err.substr(at + 19, err.find('.', at) - at - 19);
}

struct ChildlessCase {
  const char* what;
  const char* database;
};

TEST(FamilyWalk, ChildrenHeadingStaysWithItsFamily) {
  // Family 1 names child 3 and, through its husband, family 2; the child's
  // record is never in INDIV2.DAT. Empty lines are kept (s_b off), so the
  // husband's line is printed and family 2 is queued behind family 1.
  const char kTwoFamilies[] =
      "family 1 husband=1 husband_next=2\n"
      "raw marr 1 first_child u16=3\n"
      "family 2 husband=1\n";
  const ChildlessCase cases[] = {
      {"INDIV2.DAT shorter than one record",
       "header indiv raw=\" 4\"\nsize indiv 16\n"},
      {"INDIV2.DAT of the header only", "header indiv 4\nsize indiv 92\n"},
      {"child beyond the end of INDIV2.DAT", "person 1 sex=M name=\"Adam /Abel/\"\n"},
  };
  for (const ChildlessCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.build_database(std::string(kTwoFamilies) + c.database);
    TestConfig cfg;
    cfg.p_n = true;
    cfg.s_b = false;
    fx.write_config(cfg);
    ReportRun r = fx.run("M1\n3\n");
    EXPECT_EQ(r.status, 0);
    std::string text = without_cr(r.page1);
    // The child, read as zeros, stands under the heading of family 1, and
    // nothing of family 1 follows the heading of family 2.
    size_t heading = text.find("CHILDREN\n" + std::string(73, '=') + "\n  1. NAME: ");
    size_t second = text.find("FAMILY MRIN: 2");
    ASSERT_NE(heading, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(heading, second);
    EXPECT_EQ(count_of(text, "CHILDREN\n"), 1u);
    EXPECT_EQ(stored_line_count(), 0u);
    EXPECT_EQ(first_memory_line(r.err), std::to_string(fake.budget));
  }
}

}  // namespace
