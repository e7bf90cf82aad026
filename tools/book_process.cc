// The temporary folder, the signals and GN_TREES as a child (book_process.h).
#include "tools/book_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

// "Page directory: " with FOLDER/pages fits the 83 characters of a line.
const size_t kBookFolderLongest = 83 - 16 - 6;

namespace {

volatile sig_atomic_t g_signal = 0;
volatile pid_t g_child = 0;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void on_signal(int signal, siginfo_t* info, void*) {
  if (g_signal == 0) g_signal = signal;
  // Sent to gnbook alone (kill, not the terminal): passed on.
  const bool from_a_process = info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
  if (from_a_process && g_child > 0) kill(g_child, signal);
}

// TMPDIR when a configuration line can name folders in it, else /tmp.
std::string temporary_root() {
  const char* tmpdir = getenv("TMPDIR");
  if (tmpdir == nullptr || tmpdir[0] != '/') return "/tmp";
  std::string root = tmpdir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const bool plain = root.find_first_of(" \t\\") == std::string::npos;
  return plain && root.size() + std::strlen("/gnbook-XXXXXX") <= kBookFolderLongest ? root : "/tmp";
}

}  // namespace

bool book_folder_make(std::string* path, std::string* error) {
  std::string name = temporary_root() + "/gnbook-XXXXXX";
  if (mkdtemp(&name[0]) == nullptr) {
    *error = "cannot make a temporary folder in " + name.substr(0, name.rfind('/')) + ": " + std::strerror(errno);
    return false;
  }
  *path = name;
  return true;
}

void book_folder_remove(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);  // links are not followed
}

void book_signals_catch() {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_sigaction = on_signal;
  a.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&a.sa_mask);
  for (int s : kEndingSignals) sigaction(s, &a, nullptr);
}

int book_signal_noted() { return g_signal; }

void book_end_by_signal(int signal) {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_handler = SIG_DFL;
  sigemptyset(&a.sa_mask);
  sigaction(signal, &a, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // (a signal whose default is not to end)
}

int book_run(const BookProgram& program, std::string* error) {
  // Its environment: ours, the changes applied.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const std::string& u : program.unset_env) changed = changed || u == name;
    for (const std::string& s : program.set_env) changed = changed || s.substr(0, s.find('=')) == name;
    if (!changed) env.push_back(entry);
  }
  env.insert(env.end(), program.set_env.begin(), program.set_env.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string arg0 = program.path.substr(program.path.rfind('/') + 1);
  char* argv[] = {&arg0[0], nullptr};

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, program.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, program.output.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, program.errors.c_str(), O_WRONLY | O_TRUNC, 0);
  // The child starts with the ending signals at their defaults and none
  // blocked; ours are blocked meanwhile, so that one that comes before its
  // number is known is passed on once it is.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t ending, old, empty;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &ending);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  sigprocmask(SIG_BLOCK, &ending, &old);
  pid_t pid = 0;
  int err = g_signal != 0 ? EINTR : posix_spawn(&pid, program.path.c_str(), &files, &attr, argv, envp.data());
  if (err == 0) g_child = pid;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  // One that came while it was being started (from the terminal too, which
  // it was not yet there to get).
  if (err == 0 && g_signal != 0) kill(pid, g_signal);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    *error = "cannot start " + program.path + ": " + std::strerror(err);
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  g_child = 0;
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::string shell_word(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
