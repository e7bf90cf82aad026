// Private to platform/: the POSIX entries of the host table and the little
// state the POSIX files share (terminal mode, last error, open files).
#ifndef GN_PLATFORM_HOST_POSIX_H_
#define GN_PLATFORM_HOST_POSIX_H_

#include <cstdint>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/host.h"

// ---- files (file_posix.cc) ----
HostFile* posix_open(const char* dos_path, HostOpenMode mode, HostFileKind kind);
// The same with a host path, already resolved.
HostFile* posix_open_host_path(const std::string& path, HostOpenMode mode, HostFileKind kind);
size_t posix_read(HostFile* f, void* buf, size_t n);
bool posix_write(HostFile* f, const void* buf, size_t n);
bool posix_seek(HostFile* f, int64_t offset);
int64_t posix_tell(HostFile* f);
int64_t posix_length(HostFile* f);
bool posix_flush(HostFile* f);
bool posix_sync(HostFile* f);
bool posix_close(HostFile* f);
bool posix_remove(const char* dos_path);
bool posix_make_dir(const char* dos_path);
bool posix_sync_dir_of(const char* dos_path);
bool posix_exists(const char* dos_path);
bool posix_truncate(HostFile* f, int64_t length);
bool posix_rename(const char* dos_from, const char* dos_to);
bool posix_same_file(HostFile* f, const char* dos_path);
bool posix_make_temp_dir(const char* host_name_start, std::string* host_path);
FILE* posix_open_temp_file(const char* host_name_start, const char* suffix, std::string* host_path);
FILE* posix_open_read_stream(const char* host_path, bool follow_links, bool* regular);
// A new file (never an existing name, a link included), mode 0600, for a
// started program's output: its descriptor, or -1 with the error noted.
int open_new_stream_file(const std::string& host_path);
// The fake's planned stops (host_fake.h). A killed process: every open file
// written back (flush_all_files). A lost disk cache: every write still
// pending in a file's window dropped, never to be written. Either way the
// files the stopped code left open stay open harmlessly, since a name goes
// at once while its file is open.
void killed_process_files();
void lost_cache_files();
// The descriptor of an open file (for its locks).
int posix_file_descriptor(HostFile* f);

// ---- locks (lock_posix.cc) ----
HostLockResult posix_lock_folder(const char* dos_path, int* holder_pid);
HostLockResult posix_try_data_lock(HostFile* f, bool for_writing);
void posix_release_data_lock(HostFile* f);

// ---- paths (dos_path_posix.cc) ----
// The entry of host folder `dir` named `name`: exact spelling first, else the
// first case-blind match in byte order; "" when there is none.
std::string case_blind_entry(const std::string& dir, const std::string& name);
// "a" + "/" + "b" without doubling the separator.
std::string join_host_path(const std::string& dir, const std::string& name);

// ---- console (console_posix.cc) ----
void posix_console_write(HostStream s, const char* text, size_t n);
void posix_clear_screen(HostStream s);
void posix_clear_to_eol(HostStream s);
void posix_console_write_host(HostStream s, const char* text, size_t n);
int posix_read_key();
void posix_discard_typeahead();
HostLineResult posix_read_line(std::string* line);
// The last steps of the process: a console write that fails from now on
// no longer ends the program (it is ending). console_end_status gives the
// exit status: `status`, or after a failed console write 141 for a closed
// pipe and 1 for any other failure, whose line it then writes on the other
// stream.
void console_ending();
int console_end_status(int status);
void terminal_restore();       // back to the mode saved at start, if changed
// Around a stop (Ctrl-Z): the terminal back in its normal mode before it;
// after it, at a prompt, the typed-ahead keys dropped and the screen shown
// again as the program left it.
void console_before_stop();
void console_after_continue();

// ---- commands (command_posix.cc) ----
bool posix_run_command(const char* command, const std::vector<std::string>& extra_args);
// `/bin/sh -c line` with default signal handling, with own_group in a
// process group of its own, in `env` (null: this process's environment); 0
// or posix_spawn's error.
int posix_spawn_shell(pid_t* pid, const std::string& line,
                      const posix_spawn_file_actions_t* actions, bool own_group,
                      char* const* env = nullptr);
bool posix_run_program(const char* dos_program, const char* arguments,
                       const std::vector<std::string>& extra_args);
bool posix_run_argv(const char* program, const std::vector<std::string>& arguments, const HostRunSetup* setup);
std::string posix_command_program(const char* command);
std::string posix_command_folder_problem(const char* command, const char* file);
int posix_last_command_status();
// The absolute executable `name` found along PATH, case-blind, or "".
std::string find_on_path(const std::string& name);
// A regular file (host path) that this process may run.
bool is_executable_file(const std::string& path);
// Our environment with `setup`'s changes: each name set or unset there
// left out, then the settings added ("NAME=value" each).
std::vector<std::string> environment_with(const HostRunSetup& setup);
// Pointers to each of `words` and a final null, as exec and spawn take them
// (valid while `words` stays as it is).
std::vector<char*> null_ended(std::vector<std::string>* words);
// Runs `line` through /bin/sh -c and waits (Ctrl-C ignored meanwhile, the
// terminal in its normal mode). False when the shell could not be started.
bool run_shell(const std::string& line);

// ---- signals (signals_posix.cc) ----
// Blocks the signals the program ends on (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// and those of a stop and its end (SIGTSTP, SIGCONT), for a race-free wait.
void signals_block(void* old_mask /* sigset_t* */);
// A signal is noted that host_check_signal would act on now.
bool signals_waiting();
// While another program runs, Ctrl-Z stops it and this program together as
// the shell expects (SIGTSTP's own action); afterwards it is noted again,
// and a going-on noted meanwhile is forgotten (that program drew the screen).
void signals_stop_default(bool to_default);
// After host_catch_ending_signals: run_argv's program gets the ending
// signals sent to this process alone (it tells the handler its number
// through signals_pass_on_to; 0 once it has ended) instead of this program
// ignoring Ctrl-C while it runs.
bool signals_passed_on();
void signals_pass_on_to(pid_t pid);

// ---- the rest (host_posix.cc) ----
void note_error(int err);  // remembers errno for error_text
int last_error();          // the error number error_text speaks of
std::string posix_program_path();
std::string posix_current_dir();
bool posix_change_dir(const char* dos_path);
void posix_today(int* year, int* month, int* day);
void posix_sleep_ms(int ms);
const char* posix_error_text();
const char* posix_getenv(const char* name);
[[noreturn]] void posix_exit(int status);

#endif  // GN_PLATFORM_HOST_POSIX_H_
