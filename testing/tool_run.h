// Tests of the tools as processes: a tool's path in the build tree and one
// shell command run in a folder with its output captured.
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

#endif  // GN_TESTING_TOOL_RUN_H_
