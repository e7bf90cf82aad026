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

#define GN_POSIX_TABLE { \
    posix_open,          posix_read,           posix_write,        posix_seek, \
    posix_tell,          posix_length,         posix_flush,        posix_sync, \
    posix_close,         posix_remove,         posix_make_dir,     posix_sync_dir_of, \
    posix_exists,        posix_console_write,  posix_clear_screen, posix_move_cursor, \
    posix_clear_to_eol,  posix_cursor,         posix_read_key,     posix_discard_typeahead, \
    posix_read_line,     posix_device_write,   posix_device_close, posix_budget_charge, \
    posix_budget_release, posix_budget_left,   posix_run_command,  posix_copy_file, \
    posix_command_program, posix_program_path, posix_current_dir,  posix_change_dir, \
    posix_today,         posix_sleep_ms,       posix_error_text,   posix_getenv, \
    posix_exit,          posix_truncate,       posix_console_write_utf8, posix_lock_folder, \
    posix_try_data_lock, posix_release_data_lock, posix_rename, posix_same_file, \
    posix_last_command_status \
}

// Both from the same list of constants: `host` is then filled at compile time.
const HostTable kPosixHost = GN_POSIX_TABLE;
HostTable host = GN_POSIX_TABLE;

void host_install_posix() { host = kPosixHost; }

namespace {

int g_last_error = 0;

// An end of the program that bypasses host.exit (a return from main): the
// exit hooks still run and the terminal is put back.
void end_of_process() {
  if (host.exit == kPosixHost.exit) host_run_exit_hooks();
  if (prn_is_open()) posix_device_close(kDevicePrn);
  console_show_charset_warning(false);
  console_ending();
  console_flush();
  console_end_status(0);  // the line only: main has given its status
  terminal_restore();
}

}  // namespace

// The standard descriptors are made open first (before the terminal is
// looked at), then the character set is decided (and the "C" locale kept),
// the terminal's normal mode saved, the signals caught and the memory budget
// read.
void host_start() {
  static bool started = false;
  if (started) return;
  started = true;
  host_open_standard_descriptors();
  charset_start();
  console_start();
  signals_start();
  host_budget_reset();
  std::atexit(end_of_process);
}

void note_error(int err) { g_last_error = err; }

int last_error() { return g_last_error; }

const char* posix_error_text() { return strerror(g_last_error); }

const char* posix_getenv(const char* name) { return std::getenv(name); }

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
  const char* given = host.getenv("GN_TODAY");
  // The report asks at every page: the last valid GN_TODAY text and its
  // date are kept, so the same text is not scanned again.
  static char last_text[11] = "";
  static int last_y = 0, last_m = 0, last_d = 0;
  if (given != nullptr && std::strlen(given) == 10 && std::memcmp(given, last_text, 10) == 0) {
    *year = last_y;
    *month = last_m;
    *day = last_d;
    return;
  }
  int y, m, d;
  char extra;
  if (given != nullptr && std::strlen(given) == 10 && given[4] == '-' && given[7] == '-' &&
      std::sscanf(given, "%4d-%2d-%2d%c", &y, &m, &d, &extra) == 3 && m >= 1 && m <= 12 &&
      d >= 1 && d <= 31) {
    std::memcpy(last_text, given, 10);
    last_y = *year = y;
    last_m = *month = m;
    last_d = *day = d;
    return;
  }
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
  if (prn_is_open()) posix_device_close(kDevicePrn);
  console_show_charset_warning(false);
  console_ending();
  console_flush();
  terminal_restore();
  std::exit(console_end_status(status));
}
