// Runs GN_TREES as a process.
#include "testing/trees_process.h"

#include <sys/stat.h>

#include "testing/shell_run.h"

size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TreesFolder::TreesFolder() {
  mkdir((dir + "/bin").c_str(), 0777);
  mkdir((dir + "/pages").c_str(), 0777);
  write_whole_file(dir + "/bin/GN_TREES", read_whole_file(GN_TREES_PATH));
  chmod((dir + "/bin/GN_TREES").c_str(), 0755);
}

void TreesFolder::write_config(bool b_s, bool t_p, bool p_n, bool s_b) {
  auto yn = [](bool b) { return std::string(b ? "Y" : "N"); };
  std::string lines[] = {
      "Printer initialisation 1: ESC E",
      "Printer initialisation 2: ESC&l66P",
      "Printer initialisation 3:",
      "Printer initialisation 4:",
      "Normal print mode: ESC(s10H",
      "Normal print mode 2:",
      "Notes print mode: ESC(s12H",
      "Notes print mode 2:",
      "Printer reset: ESC E",
      "Form set-up (Y/N): N",
      "Two-sided printing (Y/N): " + yn(b_s),
      "Skip empty lines (Y/N): " + yn(s_b),
      "Print notes (Y/N): " + yn(p_n),
      "Printer or screen (P/S): " + std::string(t_p ? "P" : "S"),
      "Data directory: " + data_dir,
      "Page directory: " + dir + "/pages",
      "End of configuration:",
  };
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  write_whole_file(dir + "/bin/GN_TREES.CFG", text);
}

ProcessRun TreesFolder::run(const std::string& input, const std::string& args,
                            const std::string& env) {
  write_whole_file(dir + "/input", input);
  std::string cmd = "cd '" + dir + "' && GN_CHARSET=cp437 GN_TODAY=2024-03-05 GN_PRN='" + dir +
                    "/prn.txt' GN_FREE_MEMORY=600000 " + env + " bin/GN_TREES " + args +
                    " <input";
  ShellRun run = run_shell(cmd, dir + "/out", dir + "/err");
  ProcessRun r;
  r.status = run.status;
  r.out = run.out;
  r.err = run.err;
  r.prn = read_whole_file(dir + "/prn.txt");
  return r;
}

std::string TreesFolder::file(const std::string& name) const {
  return read_whole_file(dir + "/pages/" + name);
}

bool TreesFolder::exists(const std::string& name) const {
  struct stat st;
  return stat((dir + "/pages/" + name).c_str(), &st) == 0;
}
