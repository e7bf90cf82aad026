// A shell command with its output captured (shell_run.h).
#include "testing/shell_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "platform/host.h"
#include "testing/whole_file.h"

ShellRun run_shell(const std::string& command, const std::string& out_file, const std::string& err_file) {
  std::string line = command + " >'" + out_file + "' 2>'" + err_file + "'";
  int raw = std::system(line.c_str());
  ShellRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_whole_file(out_file);
  r.err = read_whole_file(err_file);
  return r;
}

std::string shell_quoted(const std::string& text) { return host_shell_word(text); }

bool have_program(const std::string& name) {
  return std::system(("command -v " + shell_quoted(name) + " >/dev/null 2>&1").c_str()) == 0;
}
