// Runs one process and reports its wall time, its peak memory and how it
// ended, for the benchmark runner and the stress runs.
//
//   bench_timer [--in FILE] [--out FILE] [--err FILE] [--timeout SECONDS]
//               -- PROGRAM [ARGUMENT...]
//
// Prints one line: seconds, peak resident set size in KiB, and the end:
// the exit status, "signal-N" for a process killed by signal N, or "timeout"
// (the process group is then killed). Standard input defaults to /dev/null,
// so a program that waits for a key sees its end instead of hanging.
// A benchmark tool, not part of the programs: it talks to the system itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile sig_atomic_t g_timed_out = 0;

void on_alarm(int) { g_timed_out = 1; }

double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// In the child: puts `path` on descriptor `fd`, or exits.
void redirect(const char* path, int fd, int flags) {
  int f = open(path, flags, 0644);
  if (f < 0 || dup2(f, fd) < 0) {
    std::fprintf(stderr, "bench_timer: %s: %s\n", path, std::strerror(errno));
    _exit(127);
  }
  close(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::string in = "/dev/null", out, err;
  unsigned timeout = 0;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (a == "--in") in = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (a == "--err") err = argv[++i];
    else if (a == "--timeout") timeout = static_cast<unsigned>(std::atoi(argv[++i]));
    else break;
  }
  if (i >= argc || std::string(argv[i - 1]) != "--") {
    std::fprintf(stderr,
                 "usage: bench_timer [--in F] [--out F] [--err F] [--timeout S] -- PROGRAM ARGS...\n");
    return 2;
  }

  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_alarm;  // no SA_RESTART: the wait returns at the alarm
  sigaction(SIGALRM, &sa, nullptr);

  double start = now_seconds();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench_timer: fork");
    return 1;
  }
  if (pid == 0) {
    setpgid(0, 0);  // its own group, so a timeout ends the editor it runs too
    redirect(in.c_str(), 0, O_RDONLY);
    if (!out.empty()) redirect(out.c_str(), 1, O_WRONLY | O_CREAT | O_TRUNC);
    if (!err.empty()) redirect(err.c_str(), 2, O_WRONLY | O_CREAT | O_TRUNC);
    execv(argv[i], argv + i);
    std::fprintf(stderr, "bench_timer: %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }
  setpgid(pid, pid);
  if (timeout > 0) alarm(timeout);

  int status = 0;
  rusage usage;
  std::memset(&usage, 0, sizeof usage);
  bool timed_out = false;
  for (;;) {
    pid_t got = wait4(pid, &status, 0, &usage);
    if (got == pid) break;
    if (got < 0 && errno == EINTR && g_timed_out && !timed_out) {
      timed_out = true;
      kill(-pid, SIGKILL);
      continue;
    }
    if (got < 0 && errno != EINTR) {
      std::perror("bench_timer: wait");
      return 1;
    }
  }
  double seconds = now_seconds() - start;
  alarm(0);
  if (timed_out) kill(-pid, SIGKILL);  // whatever the program started

  std::string end;
  if (timed_out) end = "timeout";
  else if (WIFSIGNALED(status)) end = "signal-" + std::to_string(WTERMSIG(status));
  else end = std::to_string(WEXITSTATUS(status));
  std::printf("%.6f %ld %s\n", seconds, usage.ru_maxrss, end.c_str());
  return 0;
}
