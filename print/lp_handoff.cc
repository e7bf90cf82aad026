// lp as a child with a pipe on its standard input. This is gnpdf's one
// contact with process control, made here: gnpdf is built on POSIX only, and
// of the host layer it uses the code page and the standard descriptors alone.
#include "print/lp_handoff.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

bool hand_to_lp(const std::vector<std::string>& options, const std::string& document, std::string* error) {
  std::vector<char*> argv;
  std::string lp = "lp";
  argv.push_back(&lp[0]);
  std::vector<std::string> args(options);
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) {
    *error = std::string("cannot start lp: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid;
  int err = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (err != 0) {
    close(fds[1]);
    *error = std::string("cannot start lp: ") + std::strerror(err);
    return false;
  }
  // A spooler that goes away early must not end gnpdf by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  bool written = true;
  for (size_t at = 0; at < document.size();) {
    ssize_t w = ::write(fds[1], document.data() + at, document.size() - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      written = false;
      break;
    }
    at += static_cast<size_t>(w);
  }
  close(fds[1]);
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    int code = r < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    *error = "lp ended with status " + std::to_string(code);
    return false;
  }
  if (!written) {
    *error = "lp did not take the whole PDF";
    return false;
  }
  return true;
}
