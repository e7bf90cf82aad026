// Each tool's run called in the test's own process, as its main calls it: a
// database generated, built, shown, exported, imported again and set up for
// the programs, and the statuses of a failed job and of bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "platform/host.h"
#include "testing/console_capture.h"
#include "testing/host_fixture.h"
#include "testing/scratch_folder.h"
#include "tools/gnbook_program.h"
#include "tools/gnbuild_program.h"
#include "tools/gnged_program.h"
#include "tools/gngen_program.h"
#include "tools/gnimport_program.h"
#include "tools/gnsetup_program.h"
#include "tools/gnshow_program.h"

namespace {

using ToolRunFunction = int (*)(const std::vector<std::string>& args);

// One run, its output and messages kept from the test's own; what a run
// leaves in the process for the next (memory copies, a guarded database)
// let go of after it.
int run_quietly(ToolRunFunction run, const std::vector<std::string>& args) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status;
  {
    ConsoleCapture console;
    status = run(args);
  }
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  forget_memory_copies();
  host_unguard_databases();
  return status;
}

TEST(ToolRuns, EachToolsRunGivesTheStatusItsProcessEndsWith) {
  ScratchFolder scratch("tool_runs_in_process");
  const std::string dir = scratch.path();
  ScopedEnv config("GN_CONFIG_DIR", scratch.at("config").c_str());
  struct Case {
    const char* what;
    ToolRunFunction run;
    std::vector<std::string> args;
    int status;
    std::string makes;  // a file the run writes, or ""
  } cases[] = {
      {"gngen", run_gngen, {"--individuals", "6", "--families", "3", scratch.at("desc.txt")}, 0, "desc.txt"},
      {"gnbuild", run_gnbuild, {scratch.at("desc.txt"), scratch.at("db")}, 0, "db/INDIV2.DAT"},
      {"gnshow", run_gnshow, {scratch.at("db")}, 0, ""},
      {"gnshow rin", run_gnshow, {scratch.at("db"), "rin", "1"}, 0, ""},
      {"gnshow beyond", run_gnshow, {scratch.at("db"), "rin", "999"}, 1, ""},
      {"gnged", run_gnged, {scratch.at("db"), "-o", scratch.at("out.ged")}, 0, "out.ged"},
      {"gnimport", run_gnimport, {scratch.at("out.ged"), scratch.at("again")}, 0, "again/NOTES2.DAT"},
      {"gnimport onto a database", run_gnimport, {scratch.at("out.ged"), scratch.at("again")}, 1, ""},
      {"gnsetup",
       run_gnsetup,
       {"--data", scratch.at("db"), "--pages", scratch.at("pages"), "--printer", "screen", "--notes", "n",
        "--editor", "vi", "--edit", scratch.at("edit")},
       0,
       "config/GN_TREES.CFG"},
      {"gnbuild missing", run_gnbuild, {scratch.at("missing.txt"), scratch.at("db3")}, 1, ""},
      {"gngen bad value", run_gngen, {"--seed", "x", "-"}, 2, ""},
      {"gnshow bad usage", run_gnshow, {"-"}, 2, ""},
      {"gnged bad usage", run_gnged, {}, 2, ""},
      {"gnimport bad usage", run_gnimport, {"--bogus"}, 2, ""},
      {"gnsetup bad usage", run_gnsetup, {"--force", "--data", scratch.at("db"), "--printer", "daisywheel"}, 2, ""},
      {"gnbook bad usage", run_gnbook, {"a.ged", "-o", "a.pdf", "--lp"}, 2, ""},
      {"gnbook help", run_gnbook, {"--help"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run_quietly(c.run, c.args), c.status);
    if (!c.makes.empty()) {
      EXPECT_TRUE(std::filesystem::exists(scratch.at(c.makes)));
    }
  }
}

}  // namespace
