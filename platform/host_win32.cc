// The Windows host table, constant-initialised so that it is ready before
// any constructor runs, and the entries that fit nowhere else: program path,
// current folder, date, sleep, error text, environment and exit.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/host_win32.h"

#define GN_WIN32_TABLE { \
    win32_open,          win32_read,           win32_write,        win32_seek, \
    win32_tell,          win32_length,         win32_flush,        win32_sync, \
    win32_close,         win32_remove,         win32_make_dir,     win32_sync_dir_of, \
    win32_exists,        win32_console_write,  win32_clear_screen, win32_move_cursor, \
    win32_clear_to_eol,  win32_cursor,         win32_read_key,     win32_discard_typeahead, \
    win32_read_line,     win32_device_write,   win32_device_close, win32_budget_charge, \
    win32_budget_release, win32_budget_left,   win32_run_command,  win32_copy_file, \
    win32_command_program, win32_program_path, win32_current_dir,  win32_change_dir, \
    win32_today,         win32_sleep_ms,       win32_error_text,   win32_getenv, \
    win32_exit,          win32_truncate,       win32_console_write_utf8, win32_lock_folder, \
    win32_try_data_lock, win32_release_data_lock, win32_rename, win32_same_file, \
    win32_last_command_status \
}

const HostTable kWin32Host = GN_WIN32_TABLE;
HostTable host = GN_WIN32_TABLE;

// host.h names the installer after the first layer; on Windows it puts the
// Windows table back.
void host_install_posix() { host = kWin32Host; }

namespace {

// The last failure: an errno value, or a Windows error that has no errno
// of the same meaning (then its text is the system's own message).
int g_last_errno = 0;
unsigned long g_last_system = 0;
char g_error_text[256];

void end_of_process() {
  if (host.exit == kWin32Host.exit) host_run_exit_hooks();
  if (prn_is_open()) win32_device_close(kDevicePrn);
  console_flush();
  console_restore();
  signals_end_done();
}

const bool g_started = [] {
  host_open_standard_descriptors();
  charset_start();
  console_start();
  signals_start();
  host_budget_reset();
  std::atexit(end_of_process);
  return true;
}();

// The Windows errors whose meaning an errno value has: their text is then
// the same as on Linux (strerror), so both builds say the same.
int errno_of(unsigned long err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return 0;
  }
}

}  // namespace

void note_error(int err) {
  g_last_errno = err;
  g_last_system = 0;
}

void note_system_error(unsigned long err) {
  int e = errno_of(err);
  g_last_errno = e != 0 ? e : EIO;
  g_last_system = e != 0 ? 0 : err;
}

void note_last_system_error() { note_system_error(GetLastError()); }

const char* win32_error_text() {
  if (g_last_system == 0) return strerror(g_last_errno);
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           g_last_system, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                           g_error_text, sizeof g_error_text, nullptr);
  // The system's message ends in a full stop and a line end; the programs
  // place it inside their own sentences, as strerror's.
  while (n > 0 && (g_error_text[n - 1] == '\n' || g_error_text[n - 1] == '\r' ||
                   g_error_text[n - 1] == '.' || g_error_text[n - 1] == ' '))
    --n;
  if (n == 0) return strerror(g_last_errno);
  g_error_text[n] = '\0';
  return g_error_text;
}

const char* win32_getenv(const char* name) { return std::getenv(name); }

std::string win32_program_path() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &buf[0], static_cast<DWORD>(buf.size()));
    if (n == 0) {
      note_last_system_error();
      return "";
    }
    if (n < buf.size()) {
      buf.resize(n);
      return host_from_wide_path(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

std::string win32_current_dir() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = n == 0 ? 0 : GetCurrentDirectoryW(n, &buf[0]);
  if (n == 0) {
    note_last_system_error();
    return "";
  }
  buf.resize(n);
  return host_from_wide_path(buf);
}

bool win32_change_dir(const char* dos_path) {
  std::string path = host_resolve(dos_path);
  if (path.empty()) path = ".";
  if (!SetCurrentDirectoryW(wide_from_pc(path).c_str())) {
    note_last_system_error();
    return false;
  }
  return true;
}

void win32_today(int* year, int* month, int* day) {
  const char* given = host.getenv("GN_TODAY");
  int y, m, d;
  char extra;
  if (given != nullptr && std::strlen(given) == 10 && given[4] == '-' && given[7] == '-' &&
      std::sscanf(given, "%4d-%2d-%2d%c", &y, &m, &d, &extra) == 3 && m >= 1 && m <= 12 &&
      d >= 1 && d <= 31) {
    *year = y;
    *month = m;
    *day = d;
    return;
  }
  SYSTEMTIME local;
  GetLocalTime(&local);
  *year = local.wYear;
  *month = local.wMonth;
  *day = local.wDay;
}

void win32_sleep_ms(int ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

void win32_exit(int status) {
  host_run_exit_hooks();
  if (prn_is_open()) win32_device_close(kDevicePrn);
  console_flush();
  console_restore();
  signals_end_done();
  std::exit(status);
}
