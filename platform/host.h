// The host layer: everything the two programs need from the machine they run
// on (files under DOS path rules, text mode, the console, the PRN and CON
// devices, the memory budget, the command interpreter, signals and exit).
// Nothing above this layer calls the operating system.
//
// The layer is one table of functions, `host`, filled with the system's
// implementation (POSIX or Windows) at compile time; a test swaps single entries (or installs the fake of
// host_fake.h) to script the keyboard, capture the screen, set a budget, make
// a file fail on its k-th write, or get control back from an exit.
#ifndef GN_PLATFORM_HOST_H_
#define GN_PLATFORM_HOST_H_

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct HostFile;  // an open file; opaque above this layer

enum HostOpenMode {
  kOpenRead,       // existing file, reading only            ("rb" / "r")
  kOpenReadWrite,  // existing file, reading and writing     ("r+b" / "r+")
  kOpenCreate,     // created or truncated, read and write   ("w+b" / "w+")
  kOpenCreateNew,  // created, read and write; fails when the name exists
                   // (a link included: nothing is written through it)
  kOpenWriteStream,  // an existing device, pipe or terminal, writing only,
                     // in order: nothing is made, cut or sought (the writer's)
};

// Text mode: writes store every '\n' as CR LF; positions are offsets in the
// stored file; read gives the stored bytes (CR LF included), and
// host_read_line turns CR LF (or a bare LF) into a line. Binary mode: raw
// bytes both ways.
enum HostFileKind { kBinary, kText };

// Text mode's conversion for a caller that stores text itself: copies n
// bytes to `to` with every '\n' stored as CR LF (room for 2 * n bytes);
// returns the end of what was stored (line_ends.cc).
char* copy_with_crlf(char* to, const char* p, size_t n);

enum HostStream { kStdout, kStderr };

enum HostDevice { kDevicePrn, kDeviceCon };

// The pass a print serves: the whole report, or the odd or the even pages of
// two-sided printing by hand.
enum HostPrintPass { kPrintAll, kPrintOdd, kPrintEven };

// Results of the locks that share a database between programs.
enum HostLockResult {
  kLockTaken,        // held now
  kLockBusy,         // another process holds it
  kLockFailed,       // the folder or file cannot be locked (error_text says why)
  kLockUnsupported,  // the system entries only: the folder's file system has
                     // no locks (the call failed with anything but "busy");
                     // the helpers below then use lock files
};

// Keys returned by read_key besides the bytes 0..255.
enum : int {
  kKeyEnd = -1,        // standard input is at its end, for good (pipe/file)
  kKeyFunction = 256,  // a function or arrow key (one escape sequence)
};

// Results of read_line.
enum HostLineResult {
  kLineRead,         // a line (without its line end) was read
  kLineEndTyped,     // Ctrl-D at a terminal: the line so far, input goes on
  kLineEndForGood,   // standard input is at its end and stays there
};

// What a program that run_argv starts gets besides its arguments: each
// stream left empty is this program's own, and the environment is ours with
// the changes named.
struct HostRunSetup {
  std::string input;   // DOS path: the file its standard input reads, from its start
  std::string output;  // DOS path: a new file for its standard output, made
                       // by run_argv (never over one there: that is refused)
  std::string errors;  // the same for its standard error
  std::vector<std::string> set_env;    // "NAME=value", added or replacing ours
  std::vector<std::string> unset_env;  // names left out of ours
};

struct HostTable {
  // ---- files (paths are DOS paths: host_resolve rules) ----
  HostFile* (*open)(const char* dos_path, HostOpenMode mode, HostFileKind kind);
  // Stored bytes read, in either mode (0 at end). Never reads past the end.
  size_t (*read)(HostFile* f, void* buf, size_t n);
  // Writes n bytes (text mode: '\n' stored as CR LF). Returns false on error.
  bool (*write)(HostFile* f, const void* buf, size_t n);
  bool (*seek)(HostFile* f, int64_t offset);  // from the start of the file
  int64_t (*tell)(HostFile* f);
  int64_t (*length)(HostFile* f);
  bool (*flush)(HostFile* f);   // to the operating system
  bool (*sync)(HostFile* f);    // to the disk (fsync)
  bool (*close)(HostFile* f);
  bool (*remove)(const char* dos_path);
  bool (*make_dir)(const char* dos_path);
  bool (*sync_dir_of)(const char* dos_path);  // fsync the folder holding it
  bool (*exists)(const char* dos_path);
  // Cuts (or extends with zeros) an open file to `length` bytes.
  bool (*truncate)(HostFile* f, int64_t length);
  // Temporary folders and files: `host_name_start` is a host path, the
  // folder a variable names as it names it (TMPDIR: no DOS rule applies)
  // and the start of the name. A new folder, readable by its owner alone,
  // named `host_name_start` and characters chosen so that the name is new;
  // *host_path gets its path. False (error_text says why) when none can be
  // made.
  bool (*make_temp_dir)(const char* host_name_start, std::string* host_path);
  // A new empty file made exclusively (never an existing name, a link
  // included), readable by its owner alone, named `host_name_start`,
  // characters that make it new, and `suffix`; open for reading and writing
  // as a binary stdio stream (which libraries read and write). With
  // host_path null it is nameless from the start (on Windows removed when
  // it is closed), so nothing is left however the program ends; else
  // *host_path gets its name, for another program, and the caller removes
  // it. Null (error_text says why) when none can be made.
  FILE* (*open_temp_file)(const char* host_name_start, const char* suffix, std::string* host_path);
  // An existing file for reading as a binary stdio stream (for a library
  // that reads one): `host_path` as the user gave it, a link followed
  // unless follow_links is false (then a link is refused). *regular tells
  // whether it is a regular file (not a folder, a device or a pipe); the
  // caller closes one it does not want. Null (error_text says why) when it
  // cannot be opened.
  FILE* (*open_read_stream)(const char* host_path, bool follow_links, bool* regular);
  // Renames a file (DOS paths), replacing what `dos_to` names: a link there
  // is replaced itself, its target left alone.
  bool (*rename)(const char* dos_from, const char* dos_to);
  // True when `dos_path` still names the open file `f` (the same device and
  // inode): false when it was deleted, or replaced by another file.
  bool (*same_file)(HostFile* f, const char* dos_path);

  // ---- console ----
  // Writes text to a stream; the layer tracks the cursor from what it writes.
  void (*console_write)(HostStream s, const char* text, size_t n);
  // Writes text that is UTF-8 already (a character the PC set lacks, named in
  // a message): in utf-8 mode as it is, in cp437 mode each character as its
  // PC byte or '?'. The cursor moves one column a character.
  void (*console_write_utf8)(HostStream s, const char* text, size_t n);
  // Writes text the host gave (a host path) as the host gave it, never taken
  // for PC bytes: on Linux its bytes unchanged, in either character set; on
  // Windows, where the layer holds paths as PC text, as console_write does.
  void (*console_write_host)(HostStream s, const char* text, size_t n);
  void (*clear_screen)(HostStream s);
  void (*move_cursor)(HostStream s, int column, int row);  // both from 1
  void (*clear_to_eol)(HostStream s);
  void (*cursor)(int* column, int* row);                     // as tracked
  // At a terminal: the line the cursor is on is ended, and the rows below it
  // that hold text are passed, so what follows starts a row of its own below
  // everything on the screen (the screen scrolls at the bottom). Anything
  // else (a pipe, a file) gets nothing: its bytes stay as they always were.
  void (*start_own_line)(HostStream s);
  int (*read_key)();        // without echo; byte, kKeyFunction or kKeyEnd
  void (*discard_typeahead)();
  HostLineResult (*read_line)(std::string* line);  // with the system's editing

  // ---- devices PRN and CON ----
  // PRN is opened on its first write, where GN_PRN names (a file, or a
  // command that reads it: docs/host-settings.md); CON is standard output.
  // Text is written in text mode ('\n' as CR LF on PRN).
  bool (*device_write)(HostDevice d, const void* buf, size_t n);
  // PRN only: text as a text file stores it, each line end already CR LF
  // (a page file read back), written as it is. Opening and failures as
  // device_write.
  bool (*device_print_stored)(const void* buf, size_t n);
  // Ends the device. For PRN: closes the file or pipe and checks the print
  // command's status. False when the printer failed at any point; the failure
  // has then been reported in one line on standard error.
  bool (*device_close)(HostDevice d);
  // Begins a print pass. A print command that runs for PRN is ended first
  // (its input closed, its end awaited, its status checked, as device_close
  // does), so that the pass before is printed before the operator is asked
  // to feed the paper back; the next command started for PRN serves `pass`
  // and finds it in its environment (GN_PRN_PASS=all, odd or even). PRN as a
  // file stays open and gets every pass. False when the printer failed (its
  // one line said).
  bool (*device_begin_pass)(HostPrintPass pass);

  // ---- memory budget ----
  // Charge / give back bytes against the free memory of the run. charge
  // returns false (and charges nothing) when the budget would be exceeded.
  bool (*budget_charge)(uint64_t bytes);
  void (*budget_release)(uint64_t bytes);
  uint64_t (*budget_left)();

  // ---- command interpreter ----
  // Runs a command line as the DOS command interpreter would (internal
  // `copy`, the program word found case-blind, PATH lookup). extra_args reach
  // the program one argument each, quoted; one naming an existing file or
  // folder as a DOS path goes as its host path. Returns false only when the
  // command could not be started: the shell could not be, or it ended with
  // 126 or 127 (the program could not be run, or was not found); error_text
  // then says why (for those two, EACCES and ENOENT). A copy that fails has
  // printed its one line on standard error and still returns true (the
  // interpreter ran); copy_file tells its caller.
  bool (*run_command)(const char* command, const std::vector<std::string>& extra_args);
  // Runs the program `dos_program` names (a DOS path, found case-blind; on
  // Windows also with PATHEXT's extensions) with `arguments` (command text,
  // as written) and then `extra_args` as run_command gives them. The
  // program's path never passes through the command text, so a folder with
  // blanks or quotes works. False when it could not be started: no such
  // program (ENOENT), one that cannot be run (EACCES), or the shell could
  // not be; last_command_status then holds its status.
  bool (*run_program)(const char* dos_program, const char* arguments,
                      const std::vector<std::string>& extra_args);
  // Runs `program` with an argument vector: each of `arguments` reaches it
  // whole, exactly as given, and no shell or command interpreter reads one
  // (on Windows a batch file, which only cmd.exe runs, gets each in double
  // quotes, and one holding '%', '"' or a line end is refused, as
  // run_command refuses it). `program` is a bare name looked up along PATH
  // as run_command looks one up, or a DOS path; its argv[0] is `program`
  // as given, with `setup` (null: none) its files for the standard streams
  // and its environment's changes. It starts as run_command's programs do:
  // the console flushed, the terminal in its normal mode, the signals this
  // program catches or ignores at their defaults in it, none blocked;
  // Ctrl-C is ignored here until it ends, unless host_catch_ending_signals
  // asked for them to be passed on. False when it could not be started: no
  // such program (ENOENT), one that cannot be run (EACCES), a stream's file
  // that cannot be opened, an argument refused (EINVAL), an ending signal
  // noted already (EINTR); else last_command_status holds how it ended (its
  // exit status as it is, with no shell to read 128 + N, or minus the
  // signal that ended it).
  bool (*run_argv)(const char* program, const std::vector<std::string>& arguments, const HostRunSetup* setup);
  // The internal copy with the two paths handed over apart from any text
  // (so paths with blanks work). False when the copy failed (its one line is
  // then on standard error) or could not be run; the destination then holds
  // what it held before, never a part of the source.
  bool (*copy_file)(const char* dos_from, const char* dos_to);
  // The host path of the program that a command line would run, or "".
  std::string (*command_program)(const char* command);
  // Whether `command` can be started from the current folder with `file`
  // (a name in that folder, which the caller has yet to write) as its file:
  // "" when it can, else why not, for the caller's message. Linux starts a
  // program in a folder of any length; Windows in none of more than 258
  // characters, so a longer folder is then given by its short (8.3) form,
  // else the command starts in a parent within the limit with every name
  // of this folder on its line given by its full path: which works only when
  // the line names `file`.
  std::string (*command_folder_problem)(const char* command, const char* file);
  // How the last command that run_command, run_program or run_argv started
  // ended: its exit status (0..128 through the shell, whose 128 + N is taken
  // as signal N, as the shell means it), or minus the signal that ended it.
  int (*last_command_status)();

  // ---- the rest ----
  std::string (*program_path)();   // absolute host path of the executable
  std::string (*current_dir)();    // host path
  bool (*change_dir)(const char* dos_path);
  void (*today)(int* year, int* month, int* day);  // GN_TODAY or local date
  void (*sleep_ms)(int ms);
  const char* (*error_text)();     // strerror of the last failure
  const char* (*getenv)(const char* name);
  // Ends the program: exit hooks (last armed first), terminal restored, then
  // the process ends with `status`. A test's exit returns control instead.
  void (*exit)(int status);  // never returns (noreturn cannot be spelled on a pointer portably)


  // ---- sharing the database (lock_posix.cc, lock_win32.cc) ----
  // The system's instance lock on a folder (a DOS path), held to the end of
  // the process. kLockBusy: holder_pid gets the holder's process number, 0
  // when it cannot be told. The same folder a second time is taken at once.
  // Callers use host_lock_folder, which stands in a lock file where this
  // gives kLockUnsupported.
  HostLockResult (*lock_folder)(const char* dos_path, int* holder_pid);
  // One try of the system's data lock on the open notes file, for reading
  // (the file open for reading) or writing (open for writing), with its
  // pending-writer step: a writer first takes the pending mark, which it
  // keeps while it waits for the readers to go (until release_data_lock),
  // and a reader passes the mark on its way in, so that a reader coming
  // after a waiting writer finds the lock busy. See host_take_data_lock.
  HostLockResult (*try_data_lock)(HostFile* notes, bool for_writing);
  // Lets go of the lock and of the pending mark, whichever are held.
  void (*release_data_lock)(HostFile* notes);
};

extern HostTable host;

// The table of the system the program is built for (host_posix.cc or
// host_win32.cc), constant-initialised; `host` starts as a copy of it.
extern const HostTable kSystemHost;
// Puts the whole system table back into `host` (tests, after swapping
// entries or installing the fake).
void host_install_system();

// ---- helpers over the table (same for every implementation) ----

// The compiler's check of a printf-like function's format and arguments, by
// the C99 rules both builds' printf follows (%zu, %lld): GCC's "printf" means
// Microsoft's older rules in a MinGW build, whose printf is the C99 one
// (cmake/x86_64-w64-mingw32.cmake), so the GNU archetype is named. Clang,
// which builds only on Linux here (the fuzz harnesses), knows "printf" alone.
#if defined(__clang__)
#define GN_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(printf, format_index, first_argument)))
#else
#define GN_PRINTF_FORMAT(format_index, first_argument) \
  __attribute__((format(gnu_printf, format_index, first_argument)))
#endif

// printf to a console stream.
void host_printf(HostStream s, const char* fmt, ...) GN_PRINTF_FORMAT(2, 3);
void host_vprintf(HostStream s, const char* fmt, va_list ap);
// printf to a file (text or binary as the file was opened).
bool host_fprintf(HostFile* f, const char* fmt, ...) GN_PRINTF_FORMAT(2, 3);
void host_puts(HostStream s, const char* text);
// printf to a console stream of a line that names host paths: the format's
// own text is ASCII, and the whole is written by console_write_host.
void host_printf_host_text(HostStream s, const char* fmt, ...) GN_PRINTF_FORMAT(2, 3);
// PC text (a name, a note line, a place of the database) made ready to stand
// in a message of host text, beside host paths written as the host gives
// them (the tools' messages on standard error): on Linux in the run's
// character set, so a utf-8 terminal shows byte 0x81 as U+00FC; on Windows,
// where the layer's host text is PC text, as it is.
std::string host_text_from_pc(const std::string& pc);

// Reads one text line of a text-mode file: CR LF or LF ends it; a last line
// without a line end is a line. Ctrl-Z (26) ends the file only where nothing
// but line ends and Ctrl-Z bytes follow it. False at the end.
bool host_read_line(HostFile* f, std::string* line);

// The same lines of a file read through to its end (the edit file), read
// ahead a block at a time instead of a byte a call: the file's position is
// then anywhere up to a block past the line given. A read that gives nothing
// before the file's end (a read error) ends the lines as the end would, and
// sets `failed` (error_text says why): the lines given are not all of it.
struct HostLineReader {
  HostFile* file = nullptr;
  std::string block;        // block[at, end) is read and not yet given
  size_t at = 0, end = 0;
  int64_t text_at = -1;     // where text was found after a Ctrl-Z, or -1
  bool failed = false;
};
HostLineReader host_line_reader(HostFile* f, size_t block_size = 65536);
bool host_read_line(HostLineReader* r, std::string* line);

// Ends the program through host.exit; never returns (the table entry itself
// cannot carry the attribute portably, so callers use this).
[[noreturn]] void host_exit(int status);

// Prints `text` unchanged (no line end added) and ends the program with
// status 1: every fatal message of both programs ends this way.
[[noreturn]] void host_fatal(HostStream s, const char* text);

// Exit hooks, run by exit() in reverse order of arming.
void host_at_exit(void (*hook)());
// Runs the armed hooks, last armed first; each is disarmed before it runs, so
// a hook that ends the program itself is not run twice. Used by the exits.
void host_run_exit_hooks();
// Disarms every hook without running it (tests).
void host_clear_exit_hooks();

// Signals: the handler only sets a flag. host_check_signal() ends the program
// with 128 + the signal through host.exit when one is pending and not held.
// read_key and read_line check it themselves.
void host_check_signal();
int host_pending_signal();  // 0 when none

// For a tool that runs another program to its end and must clean up after
// it however the run ends (gnbook), instead of host_start's signals: the
// ending signals (Ctrl-C, a termination, a hang-up, a quit; on Windows
// Ctrl-C, Ctrl-Break and the console's closing) are caught and only noted
// for host_pending_signal, never acted on by the layer. While run_argv's
// program runs, one sent to this process alone (by another process: the
// terminal's reach the program by themselves, in our process group) is
// passed on to it, so it ends as it ends on one; one noted before it starts
// keeps it from starting (EINTR), and one that comes while it is being
// started reaches it once it is.
void host_catch_ending_signals();
// Ends the process by `signal` as the signal's own action does, so its
// parent sees it ended by that signal (a shell: 128 + N); on Windows, with
// status 128 + N. No exit hook runs.
[[noreturn]] void host_end_by_signal(int signal);

// Signals held for one scope (the writes of a store, a recovery): the end of
// the scope lets them go on every way out. Holds may nest; the end of each
// checks at once, so a signal that came during the held writes ends the
// program right after them. An exception passing through (a test's planned
// stop or exit) lets go without the check, which a destructor cannot make
// while it unwinds: the signal stays pending for the next check.
class HostSignalHold {
 public:
  HostSignalHold();
  ~HostSignalHold() noexcept(false);  // the check may end the program
  HostSignalHold(const HostSignalHold&) = delete;
  HostSignalHold& operator=(const HostSignalHold&) = delete;

 private:
  int exceptions_at_start_;
};
// The layer's own hold and release under HostSignalHold (each implementation
// has them; nothing else calls them).
void signals_hold();
void signals_release();

// The steps of host_start that each implementation provides (nothing else
// calls them): the character set decided (GN_CHARSET, else the system's
// way), the terminal or console looked at and its mode saved, the signals
// caught, and the end of a process that returns from main.
void charset_start();
void console_start();
void signals_start();
void end_of_process();
// Forgets a pending signal (tests).
void host_clear_signal();

// Starts the layer: the first call of every main that uses the table (both
// programs, the tools that read the database, the test mains). Opens the
// standard descriptors, decides the character set, looks at the terminal
// and saves its mode, catches the signals, reads the memory budget, and arms
// the end of the process (a return from main still runs the exit hooks and
// puts the terminal back). A second call does nothing.
void host_start();

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null (NUL on
// Windows), so that no database or page file can take one of them and
// receive console text. The first step of host_start; a main that never
// reads a key nor checks for a signal (gnbuild, gngen, gnpdf) calls this
// alone, since with the handlers installed Ctrl-C would only set a flag
// that it never looks at. Calling it again does nothing.
void host_open_standard_descriptors();

// ---- the locks, as every program that reads or writes the database takes
// them (host_common.cc, lock_files.cc) ----

// Who holds a lock found busy.
struct HostLockHolder {
  int pid = 0;            // its process number, 0 when it cannot be told
  std::string host;       // another host's name, when its lock file holds it
  std::string lock_file;  // a lock file that this host cannot judge (another
                          // host's, or one that says not whose it is): the
                          // host path to remove once that host is down
};

// The instance lock on a folder (a DOS path), to the end of the process: the
// system's lock, or where the folder's file system has none (or the system's
// lock call fails with anything but "busy") the lock file
// GNMEMOS.LCK in it (made by exclusive create, holding the process number,
// its start time and the host name, removed at every end of the program; a
// stale one is taken over with a line on standard error). kLockBusy fills
// `holder`.
HostLockResult host_lock_folder(const char* dos_path, HostLockHolder* holder);
// " (process N)", " (process N on host H)" or "" for a message that names
// the holder; and the line ("...\n") that says what to do with a lock file
// this host cannot judge, or "".
std::string host_lock_holder_text(const HostLockHolder& holder);
std::string host_lock_holder_advice(const HostLockHolder& holder);

// The data lock on the notes file of the database in `data_dir` (a DOS
// folder path that NOTES2.DAT follows, as the files are opened with it).
// A reader (GN_TREES, every tool) holds it for reading while it reads the
// database files, never while it waits at a prompt; a writer (a store, the
// start-up repair from the journal, gncheck --fix-notes) holds it for
// writing while it writes. A writer that waits is never starved: readers
// that come after it wait behind it. host_take_data_lock tries at once;
// while another program holds it, it tries again every 100 ms, calls
// `say_waiting` once after one second (the caller writes kDataLockWaitText
// where its screen has room), and gives up after max_wait_ms (negative:
// never; signals are checked meanwhile, so Ctrl-C still ends the wait).
// Where the file system has no locks, a writer makes the lock file
// NOTES2.LCK in data_dir for as long as it holds the lock, and a reader
// waits while one exists. True when held; false when it gave up, the lock
// failed (error_text says why), or another host's NOTES2.LCK holds it (a
// line on standard error has named the file). `answer`, when given, tells
// them apart: kLockTaken, kLockBusy (it gave up) or kLockFailed.
extern const char kDataLockWaitText[];  // "Waiting for another program ..."
// How long every program waits for the data lock: a store, the start-up
// repair, the notes repair and the readers alike (30 s).
extern const int kDataLockWaitMs;
bool host_take_data_lock(HostFile* notes, const std::string& data_dir, bool for_writing, int max_wait_ms,
                         void (*say_waiting)(), HostLockResult* answer = nullptr);
// Lets go of it. False only for a reader where lock files stand in: a
// writer came while it read (its lock file appeared, or the notes file
// changed), so what was read must be read again.
bool host_release_data_lock(HostFile* notes);

// ---- writing a file: the one writer (file_writer.cc) ----
// Every file a program or tool writes under a name it was given or chose
// goes through these, so that no file of the user's is ever cut, crossed or
// lost; the database files keep their own rules. docs/host-settings.md
// ("Writing a file") states the rules in one table. In short:
//   - a name the user gave is resolved once, links followed; a name the
//     program gives itself is made exactly as spelled, never through a
//     link (a link there is replaced, its target untouched) nor through a
//     differently cased entry;
//   - a file of the database in use, or its journal, is refused;
//   - a regular file or a new name is written to a temporary file beside it
//     (exclusive create), synced, renamed over it, its folder synced, its
//     mode kept: on any failure it is exactly as it was;
//   - anything else the user named (a device, a pipe, a terminal; NUL, CON,
//     PRN, AUX, COMn, LPTn on Windows) is written in place, never replaced
//     nor removed.
enum HostNameOrigin {
  kNameGiven,      // a host path the user gave (an operand, GN_PRN), as it is
  kNameGivenDos,   // a DOS path the user gave (a configuration line, a copy)
  kNameOwn,        // a DOS path whose last part is a name of the program's
                   // own (NOTES.TXT, PRN.TXT, the page files)
  kNameOwnInHost,  // a host folder the user gave, '/', a name of the
                   // program's own (the files of a new database folder)
};
struct HostOutput;  // a file being written; opaque above this layer
// How the writer's last refusal or failure came about (for a caller that
// words its own messages: the internal copy).
enum HostOutputFault { kFaultNone, kFaultRefused, kFaultHeldOpen, kFaultDiskFull, kFaultOther };

// Opens `path` for writing (read back too, where it is a file). Null when
// nothing may or can be written: *message then says why in one sentence
// naming the path, and nothing was changed. On success *message is empty,
// or a notice to show (the destination's other hard links keep the earlier
// contents). A name of the program's own must be a regular file, a link or
// new: a device or a pipe there is refused, never written.
HostOutput* host_output_open(const std::string& path, HostNameOrigin origin, HostFileKind kind,
                             std::string* message);
// The file to write through host.write and host_fprintf (and to read back).
HostFile* host_output_file(HostOutput* out);
// Ends a write that went well: synced, renamed over the destination, its
// folder synced (a device: closed). False with *message when that failed:
// the destination is then as it was (the message says so), or, when only
// the folder's sync failed, written but perhaps not lasting.
bool host_output_finish(HostOutput* out, std::string* message);
// Ends a write that failed (or is not wanted): the temporary file removed,
// the destination as it was. *message (may be null) names the failure by
// the last error, as "cannot write PATH: TEXT; PATH is as it was."
void host_output_abandon(HostOutput* out, std::string* message);
// The whole of `bytes` written to `path` by the rules above.
bool host_write_file(const std::string& path, HostNameOrigin origin, const void* bytes, size_t n,
                     std::string* message);
HostOutputFault host_output_fault();
// Every output not yet finished abandoned (an exit hook armed by the first
// open runs it, so a program that ends meanwhile leaves each destination as
// it was; tests call it to let go of what a stopped run left open).
void host_abandon_open_outputs();

// The database in use: its folder (a DOS path, as its files are opened) and
// the names of its files and journal. The writer refuses them from now on,
// under any name that reaches them (a link, "..", another case, a hard
// link). A program guards its database before it writes anything.
void host_guard_database(const std::string& dos_folder, const std::vector<std::string>& names);
void host_unguard_databases();  // tests

// A name of the program's own (the last part of a DOS path), used exactly
// as spelled: the host path (the folder by the DOS rules).
std::string host_own_path(const std::string& dos_path);
// Opens a name of the program's own exactly as spelled: kOpenRead reads it
// (NOTES.TXT after the editor); kOpenCreate makes a file of the database
// layer's own, written in place by its own rules (the journal): a link of
// that name is replaced, its target untouched; an old file is cut.
HostFile* host_open_own(const std::string& dos_path, HostOpenMode mode, HostFileKind kind);
// An entry that differs from the name only in its case (a notes.txt beside
// or instead of NOTES.TXT), its name as spelled; "" when there is none (and
// always on Windows, where the two are one entry).
std::string host_case_twin(const std::string& dos_path);

// Standard output was closed when the program started (host_open_standard_
// descriptors put the null device there): it is no output for a tool.
bool host_standard_output_was_closed();

// ---- the command line (arguments.cc) ----
// The program's arguments, argv[1] on, as every main takes them before it
// reads one: on Linux the bytes as given; on Windows from the wide command
// line (GetCommandLineW, split by the system's CommandLineToArgvW; never the
// ANSI code page's argv), each in PC characters, one with a letter the PC
// set lacks by the short (8.3) name of the file or folder it names (or of
// the folder a new last part of it goes into). An argument that can be
// neither ends the program with `refused_status` (1 for the programs, 2 for
// the tools) after "SPEAKER: Argument N holds a letter the PC character set
// lacks: ARG" on standard error ("SPEAKER: " left out for a null speaker).
std::vector<std::string> host_arguments(int argc, char** argv, const char* speaker,
                                        int refused_status);

// The last line of every --help: where more is said. On Linux "More: man
// NAME"; on Windows, where the release folder holds the documents, "More:
// README.TXT in FOLDER" (the executable's folder).
std::string host_more_text(const char* name);
// A command line that pipes typed answers into `program`, one answer a
// line, for a usage text: printf 'M1\n5\n' | GN_TREES on Linux, (echo M1&
// echo 5) | GN_TREES for cmd.exe on Windows.
std::string host_answers_example(const std::vector<std::string>& answers, const char* program);

// DOS path → host path: separators, drives through GN_DRIVE_X, and on Linux
// case-blind components (exact spelling first, else the first match in byte
// order; a component that does not exist keeps its spelling). On Windows the
// DOS path is native: only GN_DRIVE_X moves a drive (dos_path_win32.cc).
std::string host_resolve(const char* dos_path);
// A DOS folder path made the start of the paths of its files: a backslash
// appended unless it ends in one (so "" gives "\\", the root).
std::string with_final_backslash(const std::string& dos_folder);
// One word of a line /bin/sh reads (a configuration's "|command" print line,
// a test's command): in single quotes, each ' as '\'', so that it reads back
// as the one word it is whatever it holds. Linux builds only: a Windows line's
// quoting depends on the program that splits it (command_win32.cc).
std::string host_shell_word(const std::string& text);
// A host path (one the layer gave back: the executable's folder, the current
// folder; or a variable's: GN_CONFIG_DIR, APPDATA) as a DOS path that names
// the same place whatever GN_DRIVE_X says: the drive mapping is for the DOS
// paths of configuration lines and command lines only. On Linux the path
// itself (a relative one that looks like a drive gets "./" before it); on
// Windows a path with a drive in its full long form (\\?\C:\GN), which
// no drive mapping touches.
std::string host_path_as_dos(const std::string& host_path);

// ---- the configuration files (config_search.cc) ----
// The folders where a program's configuration file is looked for, in order:
// GN_CONFIG_DIR alone when it is set and not empty; else the executable's
// folder, then the user's (host_user_config_folder, when there is one),
// then the system's (/etc/gn on Linux; none on Windows).
std::vector<std::string> host_config_folders();
// Those folders for a message, in order and separated by ", "; "
// (GN_CONFIG_DIR)" follows the one folder that variable names.
std::string host_config_folder_list();
// The lines of a program's usage that say where the file `name` is looked
// for: the rule, then the folders of host_config_folder_list.
std::string host_config_search_text(const char* name);
// The configuration file `name` (its name found case-blind) opened for
// reading as text from the first folder that holds it; null when no folder
// holds it or the one that does cannot open it (a folder of that name).
// *looked_in gets the line that names where it was looked for: "Looked in:
// " and the folders searched, up to the one that held it.
HostFile* host_open_config(const char* name, std::string* looked_in);
// The path of the file `name` that host_open_config would open, or "".
std::string host_config_file_found(const char* name);
// The user's folder of configurations: $XDG_CONFIG_HOME/gn when that is an
// absolute path, else $HOME/.config/gn when HOME is set (Windows:
// %APPDATA%\gn); "" when there is none.
std::string host_user_config_folder();

// ---- settings read once at start, which tests may set ----

// Standard input and output are taken as a terminal or not once, at start;
// tests force either mode (output to a terminal: ANSI cursor sequences).
void host_set_terminal(bool is_terminal);
bool host_is_terminal();  // standard input is a terminal
bool host_output_is_terminal(HostStream s);  // that stream goes to a terminal
// Reads the memory budget again (GN_FREE_MEMORY, else MemAvailable).
void host_budget_reset();

// ---- the character set of the console and the edit file (GN_CHARSET) ----

// kCharsetCp437: the PC bytes go out as they are, as under DOS. kCharsetUtf8:
// every byte from 0x80 up that reaches the console becomes its UTF-8 form,
// and NOTES.TXT is written and read in UTF-8 (noteedit/). The database, the
// page files and PRN keep their PC bytes in both.
enum HostCharset { kCharsetCp437, kCharsetUtf8 };

// Decided once at start (charset_setting.cc, from each build's
// charset_start), or at the first use in a program that starts no console
// (gnbuild, gngen: the database text in their messages); the fake and tests
// set it.
HostCharset host_charset();
void host_set_charset(HostCharset charset);

// GN_CHARSET's value (nullptr or "" when unset) and the locale's character
// set name (nl_langinfo(CODESET)) -> the mode. `cp437`, `utf-8` and `utf8`
// are taken case-blind; unset, the locale decides. Any other value gives
// cp437 and sets *bad_value.
HostCharset charset_from_setting(const char* gn_charset, const char* locale_codeset,
                                 bool* bad_value);

#endif  // GN_PLATFORM_HOST_H_
