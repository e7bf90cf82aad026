// The command interpreter, run as the DOS one would run a command line: the
// internal `copy`, else the program word found case-blind (a bare name along
// PATH) and the line handed to /bin/sh -c with that program's host path.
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

}  // namespace

// The copy itself; a failure prints the interpreter's one line on standard
// error and is not a failure to start (the command ran, and failed): false.
//
// The destination is never left cut: the bytes go to a new file beside it
// ("<name>.$$$", created new), which is synced and then renamed over it, so
// the destination holds either its old bytes or all of the new ones, and a
// destination that is a link is replaced itself. Every step is checked
// (open, read, write, sync, close, rename); the file's writes and its sync go
// through the host table, where a test's fault plan reaches them.
bool internal_copy(const std::string& dos_from, const std::string& dos_to) {
  std::string from = host_resolve(dos_from.c_str());
  std::string to = host_resolve(dos_to.c_str());
  struct stat from_st = {}, to_st = {};
  if (stat(from.c_str(), &from_st) != 0 || S_ISDIR(from_st.st_mode)) {
    note_error(S_ISDIR(from_st.st_mode) ? EISDIR : errno);
    copy_message("File not found - " + dos_from);
    return false;
  }
  if (stat(to.c_str(), &to_st) == 0 && S_ISDIR(to_st.st_mode)) {
    size_t slash = from.find_last_of('/');
    to = join_host_path(to, slash == std::string::npos ? from : from.substr(slash + 1));
  }
  const bool replacing = stat(to.c_str(), &to_st) == 0;
  if (replacing && to_st.st_dev == from_st.st_dev && to_st.st_ino == from_st.st_ino) {
    copy_message("File cannot be copied onto itself");
    return false;
  }
  HostFile* in = posix_open_host_path(from, kOpenRead, kBinary);
  if (in == nullptr) {
    copy_message("File not found - " + dos_from);
    return false;
  }
  const std::string temporary = to + ".$$$";
  unlink(temporary.c_str());  // left by a copy that was stopped
  HostFile* out = posix_open_host_path(temporary, kOpenCreateNew, kBinary);
  if (out == nullptr) {
    host.close(in);
    copy_message("File creation error - " + dos_to);
    return false;
  }
  // The whole source, as long as it said it was: a shorter read is an error.
  const int64_t length = host.length(in);
  bool ok = length >= 0;
  int64_t done = 0;
  static char buf[65536];
  while (ok && done < length) {
    note_error(0);
    size_t n = host.read(in, buf, sizeof buf);
    if (n == 0) {  // an error, or the file got shorter meanwhile
      if (last_error() == 0) note_error(EIO);
      ok = false;
      break;
    }
    ok = host.write(out, buf, n);
    done += static_cast<int64_t>(n);
  }
  int err = ok ? 0 : last_error();
  // A replaced file keeps its permissions.
  if (ok && replacing) chmod(temporary.c_str(), to_st.st_mode & 07777);
  if (ok && !host.sync(out)) {
    ok = false;
    err = last_error();
  }
  if (!host.close(out) && ok) {
    ok = false;
    err = last_error();
  }
  host.close(in);
  if (ok && rename(temporary.c_str(), to.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    note_error(err != 0 ? err : EIO);
    copy_message(err == ENOSPC ? "Insufficient disk space" : "File creation error - " + dos_to);
  }
  return ok;
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string shell_quote(const std::string& text) {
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
}  // namespace

int posix_last_command_status() { return g_last_command_status; }

bool run_shell(const std::string& line) {
  g_last_command_status = 0;
  console_flush();
  flush_all_files();
  terminal_restore();
  // As system() does: the child gets Ctrl-C, the waiting program ignores it.
  struct sigaction ignore, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ignore.sa_flags = 0;
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  signals_stop_default(true);

  pid_t pid;
  int err = posix_spawn_shell(&pid, line, nullptr);
  if (err == 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The shell reports a program that a signal ended as 128 + the signal
    // (and is itself ended by one only when it is sent one).
    if (WIFSIGNALED(status)) {
      g_last_command_status = -WTERMSIG(status);
    } else if (WEXITSTATUS(status) > 128 && WEXITSTATUS(status) - 128 < NSIG) {
      g_last_command_status = -(WEXITSTATUS(status) - 128);
    } else {
      g_last_command_status = WEXITSTATUS(status);
    }
    // The shell's own verdicts on the program word: 126, it could not be
    // run; 127, it was not found. The program never ran, so this is the
    // failure to start that DOS reported, with the system's text for it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kShellCannotRun) err = EACCES;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kShellNotFound) err = ENOENT;
    if (err != 0) note_error(err);
  } else {
    note_error(err);
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  signals_stop_default(false);
  return err == 0;
}

// Starts `/bin/sh -c line` with the signals this program handles or ignores
// back at their defaults and nothing blocked, as a program started from a
// shell would have them. Returns 0 or the error number of posix_spawn.
int posix_spawn_shell(pid_t* pid, const std::string& line,
                      const posix_spawn_file_actions_t* actions) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(line.c_str()), nullptr};
  int err = posix_spawn(pid, "/bin/sh", actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return err;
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
  if (w.program.empty()) {
    line = command;
  } else {
    line = shell_quote(w.program);
    // A switch glued to the program name (wp/M-gnmmwp51) is its own argument.
    if (!w.rest_of_word.empty()) line += " " + w.rest_of_word;
    line += w.rest_of_line;
  }
  for (const std::string& arg : extra_args) {
    std::string value = host.exists(arg.c_str()) ? host_resolve(arg.c_str()) : arg;
    line += " " + shell_quote(value);
  }
  return run_shell(line);
}

// Linux starts a program in a folder of any length.
std::string posix_command_folder_problem(const char*, const char*) { return ""; }

std::string posix_command_program(const char* command) {
  if (command == nullptr || is_internal_copy(command)) return "";
  return split_program_word<std::string>(command, executable_named).program;
}
