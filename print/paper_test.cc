// The paper size: by name, and from the system's paper file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "print/paper.h"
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
