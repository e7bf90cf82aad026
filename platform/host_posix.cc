// The POSIX host table, constant-initialised so that it is ready before any
// constructor runs, and the entries that fit nowhere else: program path,
// current folder, date, sleep, error text, environment and exit.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

// The table filled entry by entry, by name (a compile-time function, so
// `host` is ready before any constructor runs).
constexpr HostTable posix_table() {
  HostTable t{};
  t.open = posix_open;
  t.read = posix_read;
  t.write = posix_write;
  t.seek = posix_seek;
  t.tell = posix_tell;
  t.length = posix_length;
  t.flush = posix_flush;
  t.sync = posix_sync;
  t.close = posix_close;
  t.remove = posix_remove;
  t.make_dir = posix_make_dir;
  t.sync_dir_of = posix_sync_dir_of;
  t.exists = posix_exists;
  t.truncate = posix_truncate;
  t.rename = posix_rename;
  t.same_file = posix_same_file;
  t.make_temp_dir = posix_make_temp_dir;
  t.open_temp_file = posix_open_temp_file;
  t.open_read_stream = posix_open_read_stream;

  t.console_write = posix_console_write;
  t.console_write_utf8 = shared_console_write_utf8;
  t.console_write_host = posix_console_write_host;
  t.clear_screen = posix_clear_screen;
  t.move_cursor = console_move_cursor;
  t.clear_to_eol = posix_clear_to_eol;
  t.cursor = shared_cursor;
  t.start_own_line = shared_start_own_line;
  t.read_key = posix_read_key;
  t.discard_typeahead = posix_discard_typeahead;
  t.read_line = posix_read_line;

  t.device_write = shared_device_write;
  t.device_print_stored = shared_device_print_stored;
  t.device_close = shared_device_close;
  t.device_begin_pass = shared_device_begin_pass;

  t.budget_charge = shared_budget_charge;
  t.budget_release = shared_budget_release;
  t.budget_left = shared_budget_left;

  t.run_command = posix_run_command;
  t.run_program = posix_run_program;
  t.run_argv = posix_run_argv;
  t.copy_file = shared_copy_file;
  t.command_program = posix_command_program;
  t.command_folder_problem = posix_command_folder_problem;
  t.last_command_status = posix_last_command_status;

  t.program_path = posix_program_path;
  t.current_dir = posix_current_dir;
  t.change_dir = posix_change_dir;
  t.today = posix_today;
  t.sleep_ms = posix_sleep_ms;
  t.error_text = posix_error_text;
  t.getenv = posix_getenv;
  t.exit = posix_exit;

  t.lock_folder = posix_lock_folder;
  t.try_data_lock = posix_try_data_lock;
  t.release_data_lock = posix_release_data_lock;
  return t;
}

constexpr HostTable kSystemHost = posix_table();
HostTable host = kSystemHost;

void host_install_system() { host = kSystemHost; }

namespace {

int g_last_error = 0;

}  // namespace

// An end of the program that bypasses host.exit (a return from main): the
// exit hooks still run and the terminal is put back.
void end_of_process() {
  if (host.exit == kSystemHost.exit) host_run_exit_hooks();
  shared_device_end(false);
  console_end_line();
  console_show_charset_warning(false);
  console_ending();
  console_flush();
  console_end_status(0);  // the line only: main has given its status
  terminal_restore();
}

void note_error(int err) { g_last_error = err; }

int last_error() { return g_last_error; }

const char* posix_error_text() { return strerror(g_last_error); }

const char* system_error_text() { return posix_error_text(); }

const char* posix_getenv(const char* name) { return std::getenv(name); }

// Linux hands a program its arguments as bytes; they are taken as they are.
bool system_arguments(int argc, char** argv, std::vector<std::string>* args, size_t*,
                      std::string*) {
  for (int i = 1; i < argc; ++i) args->push_back(argv[i]);
  return true;
}

std::string host_more_text(const char* name) { return std::string("More: man ") + name + "\n"; }

std::string host_answers_example(const std::vector<std::string>& answers, const char* program) {
  std::string line = "printf '";
  for (const std::string& a : answers) line += a + "\\n";
  return line + "' | " + program;
}

// The configuration folders of a Linux user and of the system, as the XDG
// base directories name them: XDG_CONFIG_HOME counts only as an absolute
// path (a relative one would depend on the current folder).
std::string host_user_config_folder() {
  const char* xdg = host.getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/gn";
  const char* home = host.getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/gn";
  return "";
}

std::string system_config_folder() { return "/etc/gn"; }

std::string posix_program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n < 0) {
    note_error(errno);
    return "";
  }
  return std::string(buf, static_cast<size_t>(n));
}

std::string posix_current_dir() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) {
    note_error(errno);
    return "";
  }
  return buf;
}

bool posix_change_dir(const char* dos_path) {
  std::string path = host_resolve(dos_path);
  if (path.empty()) path = ".";
  if (chdir(path.c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

void posix_today(int* year, int* month, int* day) {
  if (today_from_setting(host.getenv("GN_TODAY"), year, month, day)) return;
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
}

void posix_sleep_ms(int ms) {
  // What was written shows before the pause (a wait for a lock says so).
  console_flush();
  if (ms <= 0) return;
  timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void posix_exit(int status) {
  host_run_exit_hooks();
  shared_device_end(status_after_signal(status));
  console_end_line();
  console_show_charset_warning(false);
  console_ending();
  console_flush();
  terminal_restore();
  std::exit(console_end_status(status));
}
