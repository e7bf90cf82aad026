// Running the tools as processes in tests (tool_run.h).
#include "testing/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string tool_path(const char* name) { return "'" + std::string(GN_TOOL_BIN) + "/" + name + "'"; }

ShellRun run_in_folder(const std::string& dir, const std::string& command) {
  ShellRun r = run_shell("cd '" + dir + "' && { GN_CHARSET=cp437; export GN_CHARSET; " + command +
                             "; } </dev/null",
                         dir + "/out.txt", dir + "/err.txt");
  std::remove((dir + "/out.txt").c_str());
  std::remove((dir + "/err.txt").c_str());
  return r;
}

void expect_message(const std::string& err, const char* expected) {
  if (*expected == 0) {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_NE(err.find(expected), std::string::npos) << err;
  }
}
