// gnpdf's run called in the test's own process, as its main calls it: a
// stream rendered to a file, one that puts nothing on paper, and bad usage
// by the tools' rules.
#include "print/gnpdf_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/host_fixture.h"
#include "testing/scratch_folder.h"
#include "testing/whole_file.h"

namespace {

TEST(GnpdfRun, StatusesOfARunInProcess) {
  ScratchFolder scratch("gnpdf_run");
  ScopedEnv one_sided("GN_PRN_PASS", nullptr);
  write_whole_file(scratch.at("page.prn"), "HELLO\r\n\f");
  write_whole_file(scratch.at("empty.prn"), "\x1b" "E\f\r");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string makes;  // the PDF the run writes, or ""
  } cases[] = {
      {{"--paper", "a4", scratch.at("page.prn"), "-o", scratch.at("a.pdf")}, 0, "a.pdf"},
      {{"--paper=letter", "--printer=escp", scratch.at("page.prn"), "-o", scratch.at("b.pdf")}, 0, "b.pdf"},
      {{scratch.at("empty.prn"), "-o", scratch.at("c.pdf")}, 1, ""},  // nothing on paper
      {{scratch.at("missing.prn"), "-o", scratch.at("d.pdf")}, 1, ""},
      {{"--paper", "legal", scratch.at("page.prn")}, 2, ""},
      {{"-o", "--lp"}, 2, ""},  // an option is never a value
      {{"a", "b"}, 2, ""},
      {{"-o", scratch.at("e.pdf"), scratch.at("page.prn"), "--lp", "-d", "Q"}, 2, ""},
      {{"--no-follow", scratch.at("page.prn")}, 2, ""},
      {{"--version"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run_gnpdf(c.args);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    if (!c.makes.empty()) {
      EXPECT_GT(std::filesystem::file_size(scratch.at(c.makes)), 0u);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.at("c.pdf")));
  EXPECT_FALSE(std::filesystem::exists(scratch.at("e.pdf")));
}

}  // namespace
