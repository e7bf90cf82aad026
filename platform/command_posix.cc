// The command interpreter, run as the DOS one would run a command line: the
// internal `copy`, else the program word found case-blind (a bare name along
// PATH) and the line handed to /bin/sh -c with that program's host path; and
// a program started with an argument vector, no shell between.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

extern char** environ;

namespace {

// Statuses of /bin/sh for a command it could not start (POSIX, "Consequences
// of Shell Errors").
const int kShellCannotRun = 126;
const int kShellNotFound = 127;

// The executable a prefix of the program word names (split_program_word),
// or "".
std::string executable_named(const std::string& prefix) {
  std::string path = has_separator(prefix) ? host_resolve(prefix.c_str()) : find_on_path(prefix);
  return is_executable_file(path) ? path : "";
}

// A regular file that a prefix with a separator names, whether or not it
// may be run (split_program_word), or "".
std::string file_named(const std::string& prefix) {
  if (!has_separator(prefix)) return "";
  std::string path = host_resolve(prefix.c_str());
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : "";
}

// The extra arguments after a command line: each one quoted, one naming an
// existing file or folder as its host path.
void append_extra_args(std::string* line, const std::vector<std::string>& extra_args) {
  for (const std::string& arg : extra_args) {
    std::string value = host.exists(arg.c_str()) ? host_resolve(arg.c_str()) : arg;
    *line += " " + host_shell_word(value);
  }
}

}  // namespace

bool is_executable_file(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string host_shell_word(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string find_on_path(const std::string& name) {
  if (name.empty()) return "";
  const char* path = host.getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    std::string dir = list.substr(start, colon - start);
    start = colon + 1;
    // Only absolute folders: an empty or relative entry would name the
    // current folder, where a file beside NOTES.TXT must not run.
    if (dir.empty() || dir[0] != '/') continue;
    std::string entry = case_blind_entry(dir, name);
    if (!entry.empty() && is_executable_file(join_host_path(dir, entry)))
      return join_host_path(dir, entry);
  }
  return "";
}

namespace {

int g_last_command_status = 0;

// Starts `path` with `argv` with the signals this program handles or
// ignores back at their defaults and nothing blocked, as a program started
// from a shell would have them; with own_group, in a new process group
// whose id is its process number. Returns 0 or the error number of
// posix_spawn.
int spawn_with_default_signals(pid_t* pid, const char* path, char* const* argv,
                               const posix_spawn_file_actions_t* actions, bool own_group, char* const* env) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (own_group) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  int err = posix_spawn(pid, path, actions, &attr, argv, env != nullptr ? env : environ);
  posix_spawnattr_destroy(&attr);
  return err;
}

// The descriptors a program gets for its standard input, output and error
// (-1: this program's own).
struct ChildStreams {
  int fd[3] = {-1, -1, -1};
};

// Runs a program to its end as system() runs one: the console flushed, the
// terminal in its normal mode, Ctrl-C the child's while this program
// ignores it (or, once host_catch_ending_signals asked for it, notes it and
// passes on what is sent to it alone); its standard streams `streams`, its
// environment `env` (null: ours). Through the shell its statuses are the
// shell's: 128 + N a program that signal N ended, 126 and 127 a program
// that could not be run or was not found. False (the error noted) when
// nothing could be started.
bool run_and_wait(const char* path, char* const* argv, const ChildStreams& streams, char* const* env,
                  bool through_shell) {
  g_last_command_status = 0;
  console_flush();
  flush_all_files();
  terminal_restore();
  const bool pass_on = signals_passed_on();
  struct sigaction ignore, old_int, old_quit;
  if (!pass_on) {
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ignore.sa_flags = 0;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
  }
  signals_stop_default(true);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int i = 0; i < 3; ++i) {
    if (streams.fd[i] >= 0) posix_spawn_file_actions_adddup2(&actions, streams.fd[i], i);
  }
  // Passed on, the ending signals are blocked while the program starts, so
  // that one that comes before its number is known reaches it once it is;
  // one noted before keeps it from starting.
  sigset_t old_mask;
  if (pass_on) signals_block(&old_mask);
  pid_t pid;
  int err = pass_on && host_pending_signal() != 0
                ? EINTR
                : spawn_with_default_signals(&pid, path, argv, &actions, false, env);
  if (pass_on) {
    if (err == 0) signals_pass_on_to(pid);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (err == 0 && host_pending_signal() != 0) kill(pid, host_pending_signal());
  }
  posix_spawn_file_actions_destroy(&actions);
  if (err == 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pass_on) signals_pass_on_to(0);
    // The shell reports a program that a signal ended as 128 + the signal
    // (and is itself ended by one only when it is sent one).
    if (WIFSIGNALED(status)) {
      g_last_command_status = -WTERMSIG(status);
    } else if (through_shell && WEXITSTATUS(status) > 128 && WEXITSTATUS(status) - 128 < NSIG) {
      g_last_command_status = -(WEXITSTATUS(status) - 128);
    } else {
      g_last_command_status = WEXITSTATUS(status);
    }
    // The shell's own verdicts on the program word: 126, it could not be
    // run; 127, it was not found. The program never ran, so this is the
    // failure to start that DOS reported, with the system's text for it.
    if (through_shell && WIFEXITED(status) && WEXITSTATUS(status) == kShellCannotRun) err = EACCES;
    if (through_shell && WIFEXITED(status) && WEXITSTATUS(status) == kShellNotFound) err = ENOENT;
    if (err != 0) note_error(err);
  } else {
    note_error(err);
  }
  if (!pass_on) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
  }
  signals_stop_default(false);
  return err == 0;
}

// The host path of the program a DOS path names, or "" with the error
// noted: nothing there (ENOENT), a folder (EISDIR), a file that may not be
// run (EACCES).
std::string program_at(const char* dos_path) {
  std::string path = host_resolve(dos_path ? dos_path : "");
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    note_error(ENOENT);
    return "";
  }
  if (!is_executable_file(path)) {
    note_error(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    return "";
  }
  return path;
}

}  // namespace

std::vector<std::string> environment_with(const HostRunSetup& setup) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    for (const std::string& u : setup.unset_env) changed = changed || u == name;
    for (const std::string& v : setup.set_env) changed = changed || v.substr(0, v.find('=')) == name;
    if (!changed) env.push_back(entry);
  }
  env.insert(env.end(), setup.set_env.begin(), setup.set_env.end());
  return env;
}

std::vector<char*> null_ended(std::vector<std::string>* words) {
  std::vector<char*> pointers;
  for (std::string& word : *words) pointers.push_back(&word[0]);
  pointers.push_back(nullptr);
  return pointers;
}

int posix_last_command_status() { return g_last_command_status; }

bool run_shell(const std::string& line) {
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str()), nullptr};
  return run_and_wait("/bin/sh", argv, ChildStreams(), nullptr, true);
}

int posix_spawn_shell(pid_t* pid, const std::string& line,
                      const posix_spawn_file_actions_t* actions, bool own_group, char* const* env) {
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line.c_str()), nullptr};
  return spawn_with_default_signals(pid, "/bin/sh", argv, actions, own_group, env);
}

bool posix_run_command(const char* command, const std::vector<std::string>& extra_args) {
  if (command == nullptr) command = "";
  console_flush();
  if (is_internal_copy(command)) {
    run_internal_copy(command, extra_args);
    return true;
  }
  ProgramWord<std::string> w = split_program_word<std::string>(command, executable_named);
  std::string line;
  if (w.program.empty() && !split_program_word<std::string>(command, file_named).program.empty()) {
    // The program word names a file that may not be run: found, but it
    // cannot be started (the shell, given the line with the word as
    // written, would look for another spelling and say "not found").
    g_last_command_status = 0;
    note_error(EACCES);
    return false;
  }
  if (w.program.empty()) {
    line = command;
  } else {
    line = host_shell_word(w.program);
    // A switch glued to the program name (wp/M-gnmmwp51) is its own argument.
    if (!w.rest_of_word.empty()) line += " " + w.rest_of_word;
    line += w.rest_of_line;
  }
  append_extra_args(&line, extra_args);
  return run_shell(line);
}

bool posix_run_program(const char* dos_program, const char* arguments,
                       const std::vector<std::string>& extra_args) {
  g_last_command_status = 0;
  console_flush();
  std::string path = program_at(dos_program);
  if (path.empty()) return false;
  // The path reaches the shell quoted whole: blanks and quotes in its
  // folder stay the folder's.
  std::string line = host_shell_word(path);
  if (arguments != nullptr && *arguments != '\0') line += std::string(" ") + arguments;
  append_extra_args(&line, extra_args);
  return run_shell(line);
}

bool posix_run_argv(const char* program, const std::vector<std::string>& arguments, const HostRunSetup* setup) {
  g_last_command_status = 0;
  console_flush();
  const std::string name = program ? program : "";
  std::string path = has_separator(name) ? program_at(name.c_str()) : find_on_path(name);
  if (path.empty()) {
    if (!has_separator(name)) note_error(ENOENT);
    return false;
  }
  // The streams' files, opened (the output's made) here, so that one that
  // cannot be is said before anything starts, and closed once the program
  // has ended.
  ChildStreams streams;
  bool opened = true;
  if (setup != nullptr) {
    const std::string* files[3] = {&setup->input, &setup->output, &setup->errors};
    for (int i = 0; i < 3 && opened; ++i) {
      if (files[i]->empty()) continue;
      const std::string path = host_resolve(files[i]->c_str());
      streams.fd[i] = i == 0 ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : open_new_stream_file(path);
      if (streams.fd[i] < 0) {
        note_error(errno);
        opened = false;
      }
    }
  }
  bool started = false;
  if (opened) {
    std::vector<std::string> words = {name};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = null_ended(&words);
    std::vector<std::string> env;
    std::vector<char*> envp;
    if (setup != nullptr) {
      env = environment_with(*setup);
      envp = null_ended(&env);
    }
    started = run_and_wait(path.c_str(), argv.data(), streams, setup != nullptr ? envp.data() : nullptr, false);
  }
  for (int fd : streams.fd) {
    if (fd >= 0) close(fd);
  }
  return started;
}

// Linux starts a program in a folder of any length.
std::string posix_command_folder_problem(const char*, const char*) { return ""; }

std::string posix_command_program(const char* command) {
  if (command == nullptr || is_internal_copy(command)) return "";
  return split_program_word<std::string>(command, executable_named).program;
}
