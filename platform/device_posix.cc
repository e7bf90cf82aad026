// The devices PRN and CON. PRN is what GN_PRN names: a file (created or
// truncated) or "|command", a pipe to a command run by /bin/sh. Unset, it is
// the report renderer handing its PDF to lp ("|gnpdf --lp") when lp is on
// PATH and gnpdf is found (on PATH, else beside the running program): a
// spooler of today prints the raw stream of printer strings and PC
// characters as a blank page. Then "|lp" when only lp is there, else the
// file PRN.TXT in the current folder.
// PRN is opened on its first write, so a run that prints nothing starts no
// print job, and it gets CR LF line ends; CON is standard output (LF).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"

extern char** environ;

namespace {

struct PrinterState {
  bool open = false;
  bool failed = false;  // reported already; later writes fail quietly
  int fd = -1;
  pid_t pid = -1;       // the print command, when PRN is a pipe
  std::string target;   // as GN_PRN gives it (or the default)
};

PrinterState printer;

void report(const std::string& what, int err) {
  std::string text = "Printer error (" + printer.target + "): " + what;
  if (err != 0) text += std::string(": ") + strerror(err);
  text += "\n";
  host.console_write(kStderr, text.data(), text.size());
  printer.failed = true;
}

// gnpdf on PATH, else beside the running program; "" when neither.
std::string find_renderer() {
  std::string found = find_on_path("gnpdf");
  if (!found.empty()) return found;
  std::string program = host.program_path();
  size_t slash = program.rfind('/');
  if (slash == std::string::npos) return "";
  std::string beside = program.substr(0, slash + 1) + "gnpdf";
  struct stat st;
  bool found_beside = stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(beside.c_str(), X_OK) == 0;
  return found_beside ? beside : "";
}

std::string printer_target() {
  const char* prn = host.getenv("GN_PRN");
  if (prn != nullptr && *prn != '\0') return prn;
  if (find_on_path("lp").empty()) return "PRN.TXT";
  std::string renderer = find_renderer();
  // The path found, quoted: a folder name never becomes shell syntax.
  return renderer.empty() ? "|lp" : "|" + shell_quote(renderer) + " --lp";
}

bool open_printer() {
  printer.target = printer_target();
  printer.failed = false;
  if (printer.target[0] != '|') {
    printer.fd = open(printer.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (printer.fd < 0) {
      note_error(errno);
      report("cannot open", errno);
      return false;
    }
    printer.open = true;
    return true;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    note_error(errno);
    report("cannot start the print command", errno);
    return false;
  }
  console_flush();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  int err = posix_spawn_shell(&printer.pid, printer.target.substr(1), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    note_error(err);
    report("cannot start the print command", err);
    return false;
  }
  printer.fd = fds[1];
  printer.open = true;
  return true;
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;  // EPIPE (SIGPIPE is ignored) lands here
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool printer_write(const char* p, size_t n) {
  if (printer.failed) return false;
  if (!printer.open && !open_printer()) return false;
  // Each '\n' as CR LF; the runs between line ends go whole, into a buffer
  // kept for the next write (at most twice the text).
  static std::unique_ptr<char[]> stored;
  static size_t stored_room = 0;
  if (stored_room < 2 * n) {
    stored.reset(new char[2 * n]);
    stored_room = 2 * n;
  }
  char* to = copy_with_crlf(stored.get(), p, n);
  if (!write_all(printer.fd, stored.get(), static_cast<size_t>(to - stored.get()))) {
    note_error(errno);
    report("cannot write", errno);
    return false;
  }
  return true;
}

bool printer_close() {
  if (!printer.open) {
    bool ok = !printer.failed;
    printer.failed = false;
    return ok;
  }
  bool ok = !printer.failed;
  if (close(printer.fd) != 0 && ok) {
    note_error(errno);
    report("cannot write", errno);
    ok = false;
  }
  printer.fd = -1;
  if (printer.pid > 0) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(printer.pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    printer.pid = -1;
    if (ok && (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      std::string what = "the print command ended with status ";
      what += std::to_string(r < 0 ? -1
                             : WIFEXITED(status) ? WEXITSTATUS(status)
                                                 : 128 + WTERMSIG(status));
      report(what, 0);
      ok = false;
    }
  }
  printer.open = false;
  printer.failed = false;  // a later first write opens the device anew
  return ok;
}

}  // namespace

bool prn_is_open() { return printer.open; }

bool posix_device_write(HostDevice d, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  if (d == kDeviceCon) {
    host.console_write(kStdout, p, n);
    return true;
  }
  return printer_write(p, n);
}

bool posix_device_close(HostDevice d) {
  if (d == kDeviceCon) {
    console_flush();
    return true;
  }
  return printer_close();
}
