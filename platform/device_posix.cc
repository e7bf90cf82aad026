// PRN on Linux (device.cc keeps the device): a file, or "|command" through
// /bin/sh. Unset, it is the report renderer handing its PDF to lp
// ("|gnpdf --lp") when lp is on PATH and gnpdf is found (on PATH, else beside
// the running program): a spooler of today prints the raw stream of printer
// strings and PC characters as a blank page. Then "|lp" when only lp is
// there, else the file PRN.TXT in the current folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

struct PrinterOutput {
  int fd = -1;
  pid_t pid = -1;  // the print command, when PRN is a pipe
};

PrinterOutput output;

// gnpdf on PATH, else beside the running program; "" when neither.
std::string find_renderer() {
  std::string found = find_on_path("gnpdf");
  if (!found.empty()) return found;
  std::string program = host.program_path();
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  std::string beside = program.substr(0, slash + 1) + "gnpdf";
  return is_executable_file(beside) ? beside : "";
}

}  // namespace

std::string printer_default_target() {
  if (find_on_path("lp").empty()) return "PRN.TXT";
  std::string renderer = find_renderer();
  // The path found, quoted: a folder name never becomes shell syntax.
  return renderer.empty() ? "|lp" : "|" + shell_quote(renderer) + " --lp";
}

std::string printer_open(const std::string& target) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    note_error(errno);
    return "cannot start the print command";
  }
  console_flush();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  int err = posix_spawn_shell(&output.pid, target.substr(1), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    note_error(err);
    return "cannot start the print command";
  }
  output.fd = fds[1];
  return "";
}

bool printer_write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(output.fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {  // EPIPE (SIGPIPE is ignored) lands here
      note_error(errno);
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool printer_close_output() {
  bool ok = close(output.fd) == 0;
  if (!ok) note_error(errno);
  output.fd = -1;
  return ok;
}

bool printer_wait_command(int* status) {
  if (output.pid <= 0) return false;
  int s = 0;
  pid_t r;
  do {
    r = waitpid(output.pid, &s, 0);
  } while (r < 0 && errno == EINTR);
  output.pid = -1;
  *status = r < 0 ? -1 : WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return true;
}
