// The paper size: by name, and from the system's paper file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "print/paper.h"
#include "print/printable_area.h"
#include "testing/scratch_folder.h"

namespace {

TEST(Paper, ByNameAndFromThePaperFile) {
  Paper p;
  EXPECT_TRUE(paper_by_name("A4", &p));
  EXPECT_EQ(p.height, kA4Paper.height);
  EXPECT_TRUE(paper_by_name("letter", &p));
  EXPECT_EQ(p.height, kLetterPaper.height);
  EXPECT_FALSE(paper_by_name("legal", &p));
  const struct {
    const char* content;  // null: no file
    float height;
  } cases[] = {
      {"a4\n", kA4Paper.height},         {"# comment\n\n  A4  \n", kA4Paper.height},
      {"letter\n", kLetterPaper.height}, {"legal\n", kLetterPaper.height},
      {"", kLetterPaper.height},         {nullptr, kLetterPaper.height},
  };
  ScratchFolder scratch("paper");
  const std::string path = scratch.at("papersize");
  for (const auto& c : cases) {
    std::remove(path.c_str());
    if (c.content) std::ofstream(path) << c.content;
    EXPECT_EQ(system_paper(path).height, c.height) << (c.content ? c.content : "(none)");
  }
}

}  // namespace

namespace {

// The grid, scaled by the paper's one factor, lies centred inside a margin
// of 6 mm on both papers, portrait and turned.
TEST(Paper, TheGridFitsInsideTheMargins) {
  for (const Paper& paper : {kLetterPaper, kA4Paper}) {
    for (bool turned : {false, true}) {
      PrintableArea a = printable_area(paper, turned);
      const Placement& p = a.placement;
      EXPECT_EQ(p.scale, paper.grid_scale);
      EXPECT_NEAR(p.left, a.sheet_width - (p.left + a.width * p.scale), 0.01);
      EXPECT_NEAR(p.top, a.sheet_height - (p.top + a.height * p.scale), 0.01);
      EXPECT_GE(p.left, kMinimumMargin) << paper.width << " " << turned;
      EXPECT_GE(p.top, kMinimumMargin) << paper.width << " " << turned;
      EXPECT_EQ(a.width, turned ? 792 : 576);
    }
  }
}

}  // namespace
