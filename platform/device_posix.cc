// PRN on Linux (device.cc keeps the device): a file, or "|command" through
// /bin/sh. Unset, it is the report renderer handing its PDF to lp
// ("|gnpdf --lp") when lp is on PATH and gnpdf is found (on PATH, else beside
// the running program); gnpdf without lp writes the PDF to REPORT.PDF in
// the current folder; else the raw stream goes to the file PRN.TXT there.
// The raw stream never goes to lp by default: a spooler of today prints
// printer strings and PC characters as a blank page.
//
// The print command runs in a process group of its own (the group's id is
// the shell's process number), so that the whole command, the programs its
// line starts included, can be ended together: a signal that ends the
// program while it writes to the command or waits for it sends SIGTERM to
// the group, and SIGKILL after 5 seconds to what still runs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

struct PrinterOutput {
  int fd = -1;
  pid_t pid = -1;  // the print command, when PRN is a pipe
};

PrinterOutput output;

// Waits until `fd` is ready for `events` (fd < 0: for timeout_ms), the
// ending signals let in only during the wait itself, so that none can come
// between the look and the wait. False when a signal that ends the program
// is pending.
bool wait_ready(int fd, short events, int timeout_ms) {
  sigset_t old;
  signals_block(&old);
  bool ending = signal_ends_program_now();
  if (!ending) {
    struct pollfd p = {fd, events, 0};
    struct timespec t = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    ppoll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, timeout_ms < 0 ? nullptr : &t, &old);
    ending = signal_ends_program_now();
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return !ending;
}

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

PrinterDefault printer_default() {
  bool lp = !find_on_path("lp").empty();
  std::string renderer = find_renderer();
  // The path found, quoted: a folder name never becomes shell syntax.
  if (!renderer.empty() && lp) return {"|" + host_shell_word(renderer) + " --lp", "", ""};
  // REPORT.PDF is a name of the program's own: never written through a
  // link (gnpdf's --no-follow).
  if (!renderer.empty()) return {"|" + host_shell_word(renderer) + " --no-follow -o REPORT.PDF", "REPORT.PDF",
                                 "lp, which would print it, was not found"};
  return {"PRN.TXT", "PRN.TXT", lp ? "gnpdf was not found, and lp cannot print the raw stream"
                                   : "neither gnpdf nor lp was found"};
}

bool console_streams_are_one_file() {
  struct stat out, err;
  return fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

std::string printer_open(const std::string& target, const char* pass) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    note_error(errno);
    return "cannot start the print command";
  }
  console_flush();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // Our environment, with GN_PRN_PASS the pass the command serves.
  HostRunSetup with_pass;
  with_pass.set_env = {std::string("GN_PRN_PASS=") + pass};
  std::vector<std::string> strings = environment_with(with_pass);
  std::vector<char*> env = null_ended(&strings);
  int err = posix_spawn_shell(&output.pid, target.substr(1), &actions, true, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    note_error(err);
    return "cannot start the print command";
  }
  // Our end never blocks: a command that reads nothing makes the write
  // wait in wait_ready, where a signal that ends the program ends the wait.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  output.fd = fds[1];
  return "";
}

bool printer_write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(output.fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A full pipe: the command reads slower, or not at all. A signal that
    // ends the program ends the wait (the caller ends the command).
    if (w < 0 && errno == EAGAIN) {
      if (wait_ready(output.fd, POLLOUT, -1)) continue;
      note_error(EINTR);
      return false;
    }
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
  // The command's end is waited for where its process descriptor becomes
  // readable (or, without one, looked at every 100 ms), so that the wait
  // can end at once for a signal.
  int end = -1;
#ifdef SYS_pidfd_open
  end = static_cast<int>(syscall(SYS_pidfd_open, output.pid, 0));
#endif
  int s = 0;
  pid_t r;
  while ((r = waitpid(output.pid, &s, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
    if (!wait_ready(end, POLLIN, end >= 0 ? -1 : 100)) {
      if (end >= 0) close(end);
      *status = kPrintWaitInterrupted;
      return true;
    }
  }
  if (end >= 0) close(end);
  output.pid = -1;
  *status = r < 0 ? -1 : WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return true;
}

namespace {

int64_t monotonic_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

bool printer_stop_command() {
  if (output.pid <= 0) return false;
  const pid_t group = output.pid;
  const int kGraceMs = 5000;
  kill(-group, SIGTERM);
  // The shell is waited for, then the rest of its group (the programs its
  // line started), for up to the grace time.
  bool reaped = false, gone = false;
  const int64_t deadline = monotonic_ms() + kGraceMs;
  while (!gone && monotonic_ms() < deadline) {
    if (!reaped) {
      int s;
      pid_t r = waitpid(group, &s, WNOHANG);
      reaped = r == group || (r < 0 && errno == ECHILD);
    }
    gone = reaped && kill(-group, 0) != 0 && errno == ESRCH;
    if (!gone) usleep(20000);
  }
  if (!gone) kill(-group, SIGKILL);
  if (!reaped) {
    int s;
    while (waitpid(group, &s, 0) < 0 && errno == EINTR) {
    }
  }
  output.pid = -1;
  return true;
}
