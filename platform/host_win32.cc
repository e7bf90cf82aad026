// The Windows host table, constant-initialised so that it is ready before
// any constructor runs, and the entries that fit nowhere else: program path,
// current folder, date, sleep, error text, environment and exit.
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

// The table filled entry by entry, by name (a compile-time function, so
// `host` is ready before any constructor runs).
constexpr HostTable win32_table() {
  HostTable t{};
  t.open = win32_open;
  t.read = win32_read;
  t.write = win32_write;
  t.seek = win32_seek;
  t.tell = win32_tell;
  t.length = win32_length;
  t.flush = win32_flush;
  t.sync = win32_sync;
  t.close = win32_close;
  t.remove = win32_remove;
  t.make_dir = win32_make_dir;
  t.sync_dir_of = win32_sync_dir_of;
  t.exists = win32_exists;
  t.truncate = win32_truncate;
  t.rename = win32_rename;
  t.same_file = win32_same_file;
  t.make_temp_dir = win32_make_temp_dir;
  t.open_temp_file = win32_open_temp_file;
  t.open_read_stream = win32_open_read_stream;

  t.console_write = win32_console_write;
  t.console_write_utf8 = shared_console_write_utf8;
  t.console_write_host = win32_console_write;
  t.clear_screen = win32_clear_screen;
  t.move_cursor = console_move_cursor;
  t.clear_to_eol = win32_clear_to_eol;
  t.cursor = shared_cursor;
  t.start_own_line = shared_start_own_line;
  t.read_key = win32_read_key;
  t.discard_typeahead = win32_discard_typeahead;
  t.read_line = win32_read_line;

  t.device_write = shared_device_write;
  t.device_print_stored = shared_device_print_stored;
  t.device_close = shared_device_close;
  t.device_begin_pass = shared_device_begin_pass;

  t.budget_charge = shared_budget_charge;
  t.budget_release = shared_budget_release;
  t.budget_left = shared_budget_left;

  t.run_command = win32_run_command;
  t.run_program = win32_run_program;
  t.run_argv = win32_run_argv;
  t.copy_file = shared_copy_file;
  t.command_program = win32_command_program;
  t.command_folder_problem = win32_command_folder_problem;
  t.last_command_status = win32_last_command_status;

  t.program_path = win32_program_path;
  t.current_dir = win32_current_dir;
  t.change_dir = win32_change_dir;
  t.today = win32_today;
  t.sleep_ms = win32_sleep_ms;
  t.error_text = win32_error_text;
  t.getenv = win32_getenv;
  t.exit = win32_exit;

  t.lock_folder = win32_lock_folder;
  t.try_data_lock = win32_try_data_lock;
  t.release_data_lock = win32_release_data_lock;
  return t;
}

constexpr HostTable kSystemHost = win32_table();
HostTable host = kSystemHost;

void host_install_system() { host = kSystemHost; }

// An end of the program that bypasses host.exit (a return from main): the
// exit hooks still run and the console is put back.
void end_of_process() {
  if (host.exit == kSystemHost.exit) host_run_exit_hooks();
  shared_device_end(false);
  console_end_line();
  console_flush();
  console_restore();
  signals_end_done();
}

namespace {

// The last failure: an errno value, or a Windows error that has no errno
// of the same meaning (then its text is the system's own message).
int g_last_errno = 0;
unsigned long g_last_system = 0;
char g_error_text[256];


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

int last_error() { return g_last_errno; }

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

const char* system_error_text() { return win32_error_text(); }

bool environment_value(const wchar_t* name, std::wstring* value) {
  SetLastError(0);
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) {
    value->clear();
    return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  value->assign(n, L'\0');
  n = GetEnvironmentVariableW(name, &(*value)[0], n);
  value->resize(n);
  return true;
}

std::string utf8_from_wide(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n,
                        nullptr, nullptr);
  return out;
}

namespace {

// The values given out by win32_getenv, one per name: each stays valid until
// the same name is read again, as the C library's getenv.
std::map<std::string, std::string> g_values;

}  // namespace

// Every variable is read wide, never through the ANSI code page: its value
// is PC text, as the layer's paths are, and one holding a letter the PC set
// lacks is the short name of the file or folder it names (GN_PRN,
// GN_DRIVE_X, GN_CONFIG_DIR, APPDATA hold host paths). Where there is none,
// the letter becomes '?', which no Windows name holds: such a path names
// nothing, so nothing is written anywhere else.
const char* win32_getenv(const char* name) {
  std::wstring value;
  if (!environment_value(wide_from_pc(name).c_str(), &value)) return nullptr;
  std::string pc;
  if (!pc_name_of(value, &pc)) pc = pc_from_wide(value);
  std::string& kept = g_values[name];
  kept = pc;
  return kept.c_str();
}

// The arguments as the system splits its wide command line (argv, from the
// ANSI code page, would have turned the letters it lacks into others).
bool system_arguments(int, char**, std::vector<std::string>* args, size_t* refused,
                      std::string* shown) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return true;  // (no memory: no arguments)
  bool ok = true;
  for (int i = 1; i < count && ok; ++i) {
    std::string pc;
    ok = pc_name_of(wide[i], &pc);
    if (ok) {
      args->push_back(pc);
    } else {
      *refused = static_cast<size_t>(i);
      *shown = utf8_from_wide(wide[i]);
    }
  }
  LocalFree(wide);
  return ok;
}

// The release folder holds README.TXT beside the programs, and the
// documents it names.
std::string host_more_text(const char*) {
  std::string path = host.program_path();
  size_t slash = path.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  for (char& c : folder)
    if (c == '/') c = '\\';  // (as a Windows user writes it)
  return "More: README.TXT in " + folder + "\n";
}

// cmd.exe's echo writes its line as given; "&" right after the text leaves
// no blank at its end.
std::string host_answers_example(const std::vector<std::string>& answers, const char* program) {
  std::string line = "(";
  for (size_t i = 0; i < answers.size(); ++i) line += (i ? "& echo " : "echo ") + answers[i];
  return line + ") | " + program;
}

// A Windows user's configuration folder is in the roaming application data;
// the system has none (the executable's folder serves every user).
std::string host_user_config_folder() {
  const char* appdata = host.getenv("APPDATA");
  if (appdata == nullptr || appdata[0] == '\0') return "";
  return std::string(appdata) + "\\gn";
}

std::string system_config_folder() { return ""; }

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

// A current folder longer than the 258 characters Windows allows one (its
// own limit, apart from the long form's) is entered by its short (8.3) form
// where that is within the limit; else as it is, which Windows takes where
// long paths are enabled (and Wine always). The long form's \\?\ that a
// host path may carry (host_path_as_dos) is left off where it is not needed.
bool win32_change_dir(const char* dos_path) {
  std::string path = host_resolve(dos_path);
  if (path.empty()) path = ".";
  std::wstring wide = wide_from_pc(path);
  if (wide.compare(0, 4, L"\\\\?\\") == 0 && wide.compare(0, 8, L"\\\\?\\UNC\\") != 0 &&
      wide.size() - 4 <= kFolderLimit)
    wide.erase(0, 4);
  if (wide.size() > kFolderLimit) {
    std::wstring shorter = short_path(wide);
    if (!shorter.empty() && shorter.size() <= kFolderLimit) wide = shorter;
  }
  if (!SetCurrentDirectoryW(wide.c_str())) {
    note_last_system_error();
    return false;
  }
  return true;
}

void win32_today(int* year, int* month, int* day) {
  if (today_from_setting(host.getenv("GN_TODAY"), year, month, day)) return;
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
  shared_device_end(status_after_signal(status));
  console_end_line();
  console_flush();
  console_restore();
  signals_end_done();
  std::exit(status);
}
