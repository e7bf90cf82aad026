// One shell command run as the process tests run programs: standard output
// and standard error into files, read back with the exit status.
#ifndef GN_TESTING_SHELL_RUN_H_
#define GN_TESTING_SHELL_RUN_H_

#include <string>

struct ShellRun {
  int status = -1;  // the exit status, -1 after a signal
  std::string out, err;
};

// Runs `command` through /bin/sh with its standard output sent to out_file
// and its standard error to err_file (both paths quoted for the shell here),
// and reads both files back; they are left in place.
ShellRun run_shell(const std::string& command, const std::string& out_file, const std::string& err_file);

// `text` as one word of the shell, whatever it holds: in single quotes, each
// single quote of it written '\''.
std::string shell_quoted(const std::string& text);

// Whether the shell finds the program `name` (the tests that drive it skip
// without it).
bool have_program(const std::string& name);

#endif  // GN_TESTING_SHELL_RUN_H_
