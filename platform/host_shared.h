// Private to platform/: what both builds share, written once (the files
// named in each section), and what each build gives it (defined in its
// *_posix.cc or *_win32.cc file).
#ifndef GN_PLATFORM_HOST_SHARED_H_
#define GN_PLATFORM_HOST_SHARED_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

// ---- budget (budget.cc) ----
// The entries of both tables: the budget's arithmetic over the free memory.
bool shared_budget_charge(uint64_t bytes);
void shared_budget_release(uint64_t bytes);
uint64_t shared_budget_left();
// The most a 32-bit free-memory query can report: no budget is larger.
const uint64_t kMostMemory = 4294967295u;
// The system's free memory, at most kMostMemory (budget_posix.cc,
// budget_win32.cc); kMostMemory when the system does not say.
uint64_t system_free_memory();

// ---- devices (device.cc) ----
// The entries of both tables: CON and PRN.
bool shared_device_write(HostDevice d, const void* buf, size_t n);
bool shared_device_print_stored(const void* buf, size_t n);
bool shared_device_close(HostDevice d);
bool shared_device_begin_pass(HostPrintPass pass);
// What each build gives PRN (device_posix.cc, device_win32.cc):
// the target when GN_PRN is unset or empty, and when that target writes a
// file, the file's name and why the print goes there (said once it is
// written);
struct PrinterDefault {
  std::string target;  // a file, or "|command"
  std::string file;    // the file the print ends in; "" for a print queue
  std::string why;
};
PrinterDefault printer_default();
// "|command" started with its input a pipe from us and GN_PRN_PASS=`pass`
// in its environment (a file is the one writer's, device.cc): "" when
// done, else what failed, its error noted;
std::string printer_open(const std::string& target, const char* pass);
// standard output and standard error are one file or pipe (2>&1), not a
// terminal;
bool console_streams_are_one_file();
// bytes written whole (false: the error noted; also when a signal that
// ends the program came while the write waited for the command); the file
// or pipe closed (false: the error noted); the print command waited for, if
// one was started (false when none was), its status -1 when unknown, or
// kPrintWaitInterrupted when a signal that ends the program came meanwhile
// (the command still runs);
bool printer_write_all(const char* p, size_t n);
bool printer_close_output();
const int kPrintWaitInterrupted = -2;
bool printer_wait_command(int* status);
// the print command ended for a program that a signal ends (POSIX: SIGTERM
// to its process group, SIGKILL after 5 s; Windows: its process tree
// ended) and waited for: false when none runs.
bool printer_stop_command();
// At the end of the program (posix_exit, win32_exit, the end of a process
// that returns from main): PRN closed as device_close does, or, when a
// signal ends the program (by_signal), its print command stopped first, so
// that no cut print reaches the printer.
void shared_device_end(bool by_signal);
// An exit status that a signal gave (128 + N).
bool status_after_signal(int status);

// ---- the console's screen (console_screen.cc) ----
// The tracked cursor (column width + 1: the next character wraps first, as
// a terminal does after writing into the last column), and what stands on
// the screen (POSIX shows it again after a stop; both builds pass the rows
// that hold text before a line of its own).
struct ConsoleScreen {
  bool input_terminal = false;               // standard input is the keyboard
  bool output_terminal[2] = {false, false};  // kStdout, kStderr are the screen
  bool input_ended = false;  // pipe or file input met its end, for good
  // The last text written to kStdout, kStderr did not end its line (a
  // pipe's or a file's lines, where no cursor is tracked).
  bool line_open[2] = {false, false};
  HostStream last_written = kStdout;  // the stream written to last
  int column = 1, row = 1;
  int width = 80, height = 25;
  bool keep_rows = false;
};
// The console's (console_start, the build's own, fills it in).
extern ConsoleScreen console_screen;
// The entries of both tables: UTF-8 text written, the cursor.
void shared_console_write_utf8(HostStream s, const char* text, size_t n);
void shared_cursor(int* column, int* row);
void shared_start_own_line(HostStream s);
// The end of a program at a terminal: the line the cursor is on is ended
// (start_own_line on standard output, else on standard error, whichever is
// the screen), so the shell's prompt never lands beside the last text.
void console_end_line();
// Before another program writes to the console (a print command) or a
// line is said beside the program's own screen (a printer's failure): the
// line each stream stands on is ended, so that what follows stands on a
// line of its own. At a terminal as console_end_line; on a pipe or a file
// by a line end, where the last text written there did not end its line
// (with one_file, standard output and error are one file, whose last text
// is the stream's written last).
void console_end_open_lines(bool one_file);
// Text written to a stream as it is: its line left open or ended.
void console_note_written(HostStream s, const char* text, size_t n);
// A bad GN_CHARSET's warning, if one is still pending: after the first
// screen clear on the bottom row (the programs' own rows stay as they are),
// else, at the end, on a row of its own.
void console_show_charset_warning(bool after_clear);
// What each console gives the shared part (console_posix.cc,
// console_win32.cc): bytes to a stream as they are, and the cursor moved
// (the move_cursor entry).
void console_write_bytes(HostStream s, const char* text, size_t n);
void console_move_cursor(HostStream s, int column, int row);
// Program text to a stream: as PC bytes, or in utf-8 mode with every byte
// from 0x80 up as its UTF-8 form. Bytes below 0x80 (escape sequences, the
// bell, CR, LF, form feed) pass unchanged either way. The cursor is the
// caller's to track.
void console_write_text(HostStream s, const char* text, size_t n);
// Text written on the screen: the cursor moves, the screen scrolls.
void screen_track(ConsoleScreen* s, const char* text, size_t n);
// A cleared screen, the cursor at its top left.
void screen_home(ConsoleScreen* s);
// The cursor moved to column, row, both first brought onto the screen.
void screen_place(ConsoleScreen* s, int* column, int* row);
// The cursor as the programs see it (never past the last column).
void screen_cursor(const ConsoleScreen& s, int* column, int* row);
// The row's text from the cursor on is gone.
void screen_clear_to_eol(ConsoleScreen* s);
// What takes the cursor to the start of a row of its own below every row
// that holds text: "" when it stands there already, else "\r" and a "\n"
// for each row to go down (the last may scroll the screen).
std::string screen_own_line(const ConsoleScreen& s);
// The terminal's sequence that moves the cursor to column, row.
std::string cursor_sequence(int column, int row);
// A kept row's text (1 = top).
const std::string& screen_row(const ConsoleScreen& s, int row);
// Keys and lines from a pipe or a file through `read_byte` (1: a byte; 0:
// the end; -1: a signal is pending); after the end, kKeyEnd and
// kLineEndForGood for good.
int read_piped_key(int (*read_byte)(unsigned char*), bool* input_ended);
HostLineResult read_piped_line(std::string* line, int (*read_byte)(unsigned char*),
                               bool* input_ended);

// ---- the command line (command_line.cc) ----
// The next blank-delimited word of `text` from *at: its start, and *at
// moved past it (text.size() when there is none).
size_t next_word(const std::string& text, size_t* at);
// The blank-delimited words of a command line after its first, as written.
std::vector<std::string> words_after_first(const char* command);
// The first blank-delimited word of a command line, and the rest of the
// line from the blank after it, as written.
std::string first_word(const char* command, std::string* rest_of_line);
// Where the program's name may end in the first word, longest first: the
// whole word, then just before each '/' of it (wp/M-gnmmwp51: "wp").
std::vector<size_t> program_word_ends(const std::string& word);
// A word that names a path (a separator or a drive), not a bare name.
bool has_separator(const std::string& word);
// The program word of a command line: the longest prefix of its first word
// (program_word_ends) that `named` turns into a program (a host path, a
// system name: not empty), the rest of that word and of the line.
template <typename Program>
struct ProgramWord {
  Program program;  // empty when no program is found
  std::string rest_of_word;
  std::string rest_of_line;  // from the blank after the word, as written
};
template <typename Program>
ProgramWord<Program> split_program_word(const char* command,
                                        Program (*named)(const std::string& prefix)) {
  ProgramWord<Program> found;
  std::string word = first_word(command, &found.rest_of_line);
  for (size_t cut : program_word_ends(word)) {
    Program program = named(word.substr(0, cut));
    if (!program.empty()) {
      found.program = program;
      found.rest_of_word = word.substr(cut);
      return found;
    }
  }
  return found;
}
// True when the line's first word is the internal `copy`.
bool is_internal_copy(const char* command);
// The internal `copy` with the line's operands and then `extra_args`; its
// failure is the interpreter's one line on standard error.
void run_internal_copy(const char* command, const std::vector<std::string>& extra_args);
// The entry of both tables: the internal copy of one file.
bool shared_copy_file(const char* dos_from, const char* dos_to);
void copy_message(const std::string& text);  // one line on standard error
// The copy itself, through the one writer: false, its line said, when it
// failed.
bool internal_copy(const std::string& dos_from, const std::string& dos_to);

// ---- the one writer (file_writer.cc) ----
// What a host path names, as the writer sees it.
enum WriterKind { kEntryNone, kEntryRegular, kEntryFolder, kEntryLink, kEntryOther };
struct WriterEntry {
  WriterKind kind = kEntryNone;
  uint32_t mode = 0;        // permission bits (POSIX)
  uint64_t links = 1;       // hard links of a regular file
  uint64_t device = 0, inode = 0;  // the same file (Windows: volume, index)
  uint32_t owner = 0, group = 0;   // POSIX
  bool writable = true;     // the program may write the file itself
};
// What each build gives the writer (writer_posix.cc, writer_win32.cc):
// the entry at a path, its links followed or not (false: an error other
// than a missing name, noted);
bool writer_look(const std::string& host_path, bool follow_links, WriterEntry* e);
// the path that a chain of links ends at (the path itself when it is no
// link; a link to a missing name gives that name); false: a loop, noted;
bool writer_follow_links(const std::string& host_path, std::string* final_path);
// a path's folder ("." for a bare name) and last part, and the two joined;
void writer_split(const std::string& host_path, std::string* folder, std::string* name);
std::string writer_join(const std::string& folder, const std::string& name);
// a name the system keeps for a device whatever its folder (Windows: NUL,
// CON, PRN, AUX, COMn, LPTn, with any extension; never on POSIX);
bool writer_device_name(const std::string& host_path);
// a file opened on a host path as it is (kOpenCreateNew never through a
// link; kOpenCreate: a link there is replaced, see host_open_own);
HostFile* writer_open(const std::string& host_path, HostOpenMode mode, HostFileKind kind);
// the replaced file's owner and mode given to its replacement (what can be);
void writer_keep_mode(HostFile* f, const WriterEntry& was);
// `from` renamed over `to` (a link at `to` replaced itself); Windows: the
// destination's attributes kept, a destination held open waited for a
// little; false noted (*held_open: another program holds it);
bool writer_replace(const std::string& from, const std::string& to, bool existed, bool* held_open);
bool writer_remove(const std::string& host_path);
bool writer_sync_folder(const std::string& host_folder);
// the last noted error is a full disk (or quota);
bool writer_error_is_disk_full();
// an entry of the folder whose name matches `name` but for ASCII case ("":
// none; always "" on Windows);
std::string writer_case_twin(const std::string& host_folder, const std::string& name);

// ---- text (line_ends.cc; copy_with_crlf is in host.h) ----
// Writes n bytes of text through `write_bytes` (the raw bytes at the
// file's position), the runs between line ends whole, each '\n' as CR LF.
bool write_with_crlf(HostFile* f, const char* p, size_t n,
                     bool (*write_bytes)(HostFile* f, const char* p, size_t n));

// ---- open files (open_files.cc) ----
// Every open file, kept for `open_files_each` (the last opened first).
void open_files_add(HostFile* f);
void open_files_remove(HostFile* f);
void open_files_each(void (*step)(HostFile* f));
// True once the process's end has written every file back: a write made
// later (an exit hook's) is stored at once.
bool files_write_through();
// Every open file's buffered writes handed to the system, its window
// forgotten (file_posix.cc, file_win32.cc).
void flush_all_files();

// ---- lock files (lock_files.cc) ----
// Where a folder's file system has no locks, the helpers of host.h make and
// judge lock files there (the format is described in lock_files.cc).
extern const char kFolderLockFileName[];  // "GNMEMOS.LCK", the instance lock
extern const char kWriterLockFileName[];  // "NOTES2.LCK", the data lock's writers
// The process that made a lock file.
struct LockOwner {
  long pid = 0;
  std::string start;  // its start time, as the system gives it (no blanks)
  std::string host;   // the host name (no blanks)
};
// The lock file `name` in dos_folder: an absolute host path (which the
// layer's file entries take as a DOS path too).
std::string lock_file_path(const std::string& dos_folder, const char* name);
// One line on standard error, once a run for each folder: its file system
// gives no locks, and lock files stand in.
void say_no_locks(const std::string& dos_folder);
// Makes the lock file at `path` (lock_file_path) for this process, taking over a
// stale one with its line; kLockBusy fills `holder`; kLockTaken also when
// this process holds it already.
HostLockResult take_lock_file(const std::string& path, HostLockHolder* holder);
// Removes a lock file this process made.
void let_go_of_lock_file(const std::string& path);
// For a reader: kLockTaken when no live writer's lock file is at `path`,
// else kLockBusy with `holder` (its lock_file set when this host cannot
// judge it).
HostLockResult writer_lock_file_state(const std::string& path, HostLockHolder* holder);
// Forgets the lock files made and the lines said, without removing anything
// (tests).
void forget_lock_files();
// What each build gives them (lock_posix.cc, lock_win32.cc): this process;
// whether process `pid` of this host started at `start` still runs (false
// only when there is no such process, or its start is another; one that
// cannot be signalled counts as running); and a stamp of an open file's
// length and last change, which every write to it changes.
const LockOwner& this_process();
bool process_runs(long pid, const std::string& start);
std::string file_change_stamp(HostFile* f);

// ---- signals (signals_posix.cc, signals_win32.cc) ----
// Signals are held now (the scope of a HostSignalHold).
bool signals_held();
// A signal is pending that would end the program now (not held): a wait
// for the print command ends at once for it.
bool signal_ends_program_now();

// ---- the command line (arguments.cc) ----
// The program's arguments, argv[1] on (host_posix.cc: argv itself;
// host_win32.cc: the wide command line). False when argument *refused (1
// for argv[1]) cannot be taken, *shown then being it in UTF-8.
bool system_arguments(int argc, char** argv, std::vector<std::string>* args, size_t* refused,
                      std::string* shown);

// ---- the rest ----
// The run's character set decided from GN_CHARSET's value and the locale's
// character set name (charset_setting.cc; each build's charset_start calls
// it), and the pending warning of a bad GN_CHARSET, "" if none, in the words
// of charset_warning.
void charset_decide(const char* gn_charset, const char* locale_codeset);
std::string charset_take_warning();
std::string charset_warning(const char* bad_value);
// Standard output and error handed to the system (console_posix.cc,
// console_win32.cc).
void console_flush();
// The text of the last noted error (host_posix.cc, host_win32.cc), and an
// errno value noted as the last error.
const char* system_error_text();
void note_error(int err);
// GN_TODAY's date when it holds a valid YYYY-MM-DD (today_setting.cc).
bool today_from_setting(const char* given, int* year, int* month, int* day);

// The system's folder of configurations, searched after the user's (the
// host_config_folders rule): /etc/gn (host_posix.cc); none, "", on Windows
// (host_win32.cc).
std::string system_config_folder();

#endif  // GN_PLATFORM_HOST_SHARED_H_
