// Private to platform/: the Windows entries of the host table and the little
// state the Windows files share (wide names, last error, open files).
//
// Host paths on Windows are strings of PC characters (code page 437), like
// the DOS paths the programs hand over, so that a path the layer gives back
// (the program's folder, the current folder) goes in again unchanged; each
// call into the system turns them into wide names through the code page
// table. A name with a character the PC set lacks is given back as its short
// (8.3) name, which Windows spells in ASCII.
#ifndef GN_PLATFORM_HOST_WIN32_H_
#define GN_PLATFORM_HOST_WIN32_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"


// The longest current folder, and folder a program is started in, that
// Windows allows: MAX_PATH less the final '\\' and the null.
const size_t kFolderLimit = 258;

// ---- names (dos_path_win32.cc) ----
// PC characters → a wide name, and back (a character the PC set lacks: '?').
std::wstring wide_from_pc(const std::string& pc);
std::string pc_from_wide(const std::wstring& wide);
// A path made absolute by the system (GetFullPathNameW), or "".
std::wstring full_path_name(const std::wstring& path);
// A wide name for the system: the host path made absolute, in the long form
// (\\?\ before it) when it is longer than the old limit of 260 characters.
std::wstring system_name(const std::string& host_path);
// A wide path as a host path: PC characters, else the short name.
std::string host_from_wide_path(const std::wstring& wide);
// True when every character of `wide` is one of the PC set.
bool is_pc_text(const std::wstring& wide);
// The short (8.3) form of an existing path (a long one too), or "".
std::wstring short_path(const std::wstring& path);
// A name the user gave (an argument, a variable's value) as PC text: as it
// is when the PC set has all its letters, else by the short name of what it
// names or of the folder its last part goes into; false when it cannot be.
bool pc_name_of(const std::wstring& wide, std::string* pc);

// ---- files (file_win32.cc) ----
HostFile* win32_open(const char* dos_path, HostOpenMode mode, HostFileKind kind);
// A host path opened as it is (the one writer's files): kOpenCreateNew never
// through a link (a reparse point); kOpenWriteStream an existing device or
// pipe, written in order.
HostFile* win32_open_host_path(const std::string& path, HostOpenMode mode, HostFileKind kind);
size_t win32_read(HostFile* f, void* buf, size_t n);
bool win32_write(HostFile* f, const void* buf, size_t n);
bool win32_seek(HostFile* f, int64_t offset);
int64_t win32_tell(HostFile* f);
int64_t win32_length(HostFile* f);
bool win32_flush(HostFile* f);
bool win32_sync(HostFile* f);
bool win32_close(HostFile* f);
bool win32_remove(const char* dos_path);
bool win32_make_dir(const char* dos_path);
bool win32_sync_dir_of(const char* dos_path);
bool win32_exists(const char* dos_path);
bool win32_truncate(HostFile* f, int64_t length);
bool win32_rename(const char* dos_from, const char* dos_to);
bool win32_same_file(HostFile* f, const char* dos_path);
bool win32_make_temp_dir(const char* host_name_start, std::string* host_path);
FILE* win32_open_temp_file(const char* host_name_start, const char* suffix, std::string* host_path);
FILE* win32_open_read_stream(const char* host_path, bool follow_links, bool* regular);
// A new file (never an existing name), inheritable, for a started
// program's output: its handle, or null with the error noted.
void* open_new_stream_file(const std::string& host_path);
// The system handle of an open file (for its locks).
void* win32_file_handle(HostFile* f);
// Two open handles on one file (the internal copy onto itself, same_file).
bool same_file_handles(void* a, void* b);
// The fake's planned stops (host_fake.h): every open file's handle closed,
// after its pending writes were written back (a killed process) or with
// them dropped (a lost disk cache).
void killed_process_files();
void lost_cache_files();

// ---- console (console_win32.cc) ----
void win32_console_write(HostStream s, const char* text, size_t n);
void win32_clear_screen(HostStream s);
void win32_clear_to_eol(HostStream s);
int win32_read_key();
void win32_discard_typeahead();
HostLineResult win32_read_line(std::string* line);
void console_restore();   // the modes and code page saved at start
void console_resume();    // the run's code page again, after a child ran

// ---- locks (lock_win32.cc) ----
HostLockResult win32_lock_folder(const char* dos_path, int* holder_pid);
HostLockResult win32_try_data_lock(HostFile* f, bool for_writing);
void win32_release_data_lock(HostFile* f);

// ---- commands (command_win32.cc) ----
bool win32_run_command(const char* command, const std::vector<std::string>& extra_args);
bool win32_run_program(const char* dos_program, const char* arguments,
                       const std::vector<std::string>& extra_args);
bool win32_run_argv(const char* program, const std::vector<std::string>& arguments, const HostRunSetup* setup);
std::string win32_command_program(const char* command);
std::string win32_command_folder_problem(const char* command, const char* file);
int win32_last_command_status();
// What a started process gets instead of this program's own: standard
// input, output and error handles (null: inherited), and an environment
// block (null: ours).
struct ProcessStreams {
  void* input = nullptr;
  void* output = nullptr;
  void* errors = nullptr;
  const std::wstring* environment = nullptr;  // "NAME=value\0..." and a final '\0'
};
// Our environment block with `setup`'s changes: each name set or unset
// there (names compared case-blind, as Windows compares them) left out,
// then the settings added; "NAME=value" each ended by a null, and a final
// null.
std::wstring environment_with(const HostRunSetup& setup);
// Starts `command_line` (a wide command line; `program` the executable, or
// empty to let cmd.exe's own line be searched) with `streams`, in the job
// object `job` when one is given (the process is put in it before it runs,
// so everything it starts is in it too), and gives its process handle, or
// null.
void* start_process(const std::wstring& program, const std::wstring& command_line,
                    const ProcessStreams& streams, void* job = nullptr);
// The same with standard input from `input` (null: inherited), the rest ours.
void* start_process(const std::wstring& program, const std::wstring& command_line,
                    void* input, void* job = nullptr);
// The command interpreter, cmd.exe from the system folder.
std::wstring cmd_exe();

// ---- signals (signals_win32.cc) ----
// An event that is set while a signal is pending (waits also wait on it).
void* signal_event();
// While a child runs, Ctrl-C and Ctrl-Break are the child's alone.
void signals_child_running(bool running);
// After host_catch_ending_signals: Ctrl-C is noted while a child runs too
// (the console gives it to both), and run_argv starts nothing once one is.
bool signals_passed_on();
// The closing steps are done: a handler waiting for them may return.
void signals_end_done();
// The job object of the running print command (null: none): a console
// event that ends the program ends the job's processes at once, so that a
// write to a command that reads nothing returns.
void signals_set_print_job(void* job);
// The console's handler (BOOL WINAPI, an event of CTRL_C_EVENT..), also
// called by the tests: Wine sends a program neither Ctrl-Break nor the
// window's closing.
int signals_console_event(unsigned long event);

// ---- the rest (host_win32.cc) ----
void note_error(int err);             // an errno value, for error_text
void note_system_error(unsigned long err);  // a GetLastError value
void note_last_system_error();        // GetLastError() itself
int last_error();                     // the errno value of the last noted error
std::string win32_program_path();
std::string win32_current_dir();
bool win32_change_dir(const char* dos_path);
void win32_today(int* year, int* month, int* day);
void win32_sleep_ms(int ms);
const char* win32_error_text();
const char* win32_getenv(const char* name);
// A variable's value as the system holds it (wide); false when it is unset.
bool environment_value(const wchar_t* name, std::wstring* value);
// Wide text as UTF-8 (for a message naming a letter the PC set lacks).
std::string utf8_from_wide(const std::wstring& wide);
[[noreturn]] void win32_exit(int status);

#endif  // GN_PLATFORM_HOST_WIN32_H_
