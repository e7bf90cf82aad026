// Tests of the tools as processes: a tool's path in the build tree and one
// shell command run in a folder with its output captured, and its message
// checked against a table's case.
#ifndef GN_TESTING_TOOL_RUN_H_
#define GN_TESTING_TOOL_RUN_H_

#include <string>

#include "testing/shell_run.h"

// Quoted for the shell: the build tree's bin/NAME.
std::string tool_path(const char* name);

// Runs `command` through the shell in `dir`, standard input from /dev/null,
// with GN_CHARSET=cp437 (console bytes as the PC set holds them). The
// capture files are removed again, so the folder holds only what the
// command made.
ShellRun run_in_folder(const std::string& dir, const std::string& command);

// A run's standard error as a table of cases gives it: "" for none at all,
// else a part the message holds.
void expect_message(const std::string& err, const char* expected);

#endif  // GN_TESTING_TOOL_RUN_H_
