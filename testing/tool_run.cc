// Running the tools as processes in tests (tool_run.h).
#include "testing/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "testing/whole_file.h"

std::string tool_path(const char* name) { return "'" + std::string(GN_TOOL_BIN) + "/" + name + "'"; }

ToolRun run_in_folder(const std::string& dir, const std::string& command) {
  std::string line = "cd '" + dir + "' && { GN_CHARSET=cp437; export GN_CHARSET; " + command +
                     "; } >out.txt 2>err.txt </dev/null";
  int raw = std::system(line.c_str());
  ToolRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_whole_file(dir + "/out.txt");
  r.err = read_whole_file(dir + "/err.txt");
  std::remove((dir + "/out.txt").c_str());
  std::remove((dir + "/err.txt").c_str());
  return r;
}
