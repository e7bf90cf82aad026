// A fake host for tests: a scripted keyboard, captured console streams with a
// modelled 80x25 screen and cursor, a memory budget, a captured printer, a
// recorded command interpreter, a fixed date, file reads that fail from the
// k-th read, file writes that fail or stop at the k-th write (as a killed process, or as a lost disk cache over one
// folder), a sync that fails, locks that are busy, and an exit that returns
// control to the test (by throwing FakeExit after the exit hooks have run).
// Files themselves stay real (tests work in a temporary folder).
#ifndef GN_PLATFORM_HOST_FAKE_H_
#define GN_PLATFORM_HOST_FAKE_H_

#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

// Thrown by the fake exit (after the exit hooks ran).
struct FakeExit {
  int status;
};
// Thrown where the fault plan stops the run (no exit hooks run): after the
// k-th write, or before the k-th sync. What the files then hold is the
// plan's stop_kind.
struct FakeStop {};

enum FakeStopKind {
  // A killed process: every write it made reaches the files, synced or not
  // (the system keeps what a process handed it).
  kStopKillsProcess,
  // A lost disk cache (the power gone): the files of the folder that
  // fake_model_disk names hold only what was synced there: each file's bytes
  // as its last sync left them, and a name made or removed only once the
  // folder was synced after it (a name made but never synced holds no
  // bytes). Files elsewhere keep every write, as for a killed process.
  kStopLosesDiskCache,
};

// What a disk keeps of one folder for kStopLosesDiskCache, by name (a file
// synced and then renamed is taken as not synced under its new name).
struct FakeDisk {
  std::string folder;  // host path; "" while no folder is modelled
  std::map<std::string, std::string> durable;  // name -> bytes, what a cut leaves
  std::map<std::string, std::string> synced;   // a name not yet durable (the
                                               // folder not synced since it
                                               // was made): its bytes at its
                                               // last sync
};

struct FakeCommand {
  std::string command;
  std::vector<std::string> extra_args;
  std::string program;  // run_program's and run_argv's program, handed over
                        // apart ("" else); run_argv's arguments are extra_args
};

struct HostFake {
  // Keyboard: read_key takes one byte; read_line takes bytes up to '\n' (a CR
  // before it dropped). At the end: kKeyEnd / kLineEndForGood.
  std::string keys;
  size_t key_pos = 0;

  // Everything written to each stream, as written (cursor operations write
  // nothing here, as for a non-terminal).
  std::string out, err;
  // The modelled screen (80 columns x 25 rows) and cursor, both from 1.
  std::string screen[25];
  int column = 1, row = 1;
  bool wrap_pending = false;  // a character went into column 80 last
  int bells = 0;  // bell bytes written to either stream

  uint64_t budget = 1u << 30;  // bytes left
  std::string prn;             // what reached PRN
  bool prn_fails = false;      // device_write to PRN fails
  std::string prn_passes;      // each device_begin_pass: "all", "odd" or
                               // "even" and a newline
  bool prn_pass_fails = false;  // a pass that ends one before it fails, as a
                                // print command that ended with status 1
  std::string con;             // what reached CON (also appended to `out`)

  std::vector<FakeCommand> commands;  // every run_command, run_program and run_argv,
                                      // in order; a copy_file is {"copy",
                                      // {from, to}}
  // Optional: runs instead of a real command (e.g. a scripted editor).
  // Return false to report that the shell could not be started. Without it
  // an internal copy really copies (files are real) and anything else runs
  // nothing.
  bool (*on_command)(const FakeCommand& c) = nullptr;
  // How the last command ended (host.last_command_status): 0 before each
  // command; an on_command script sets it (1, or -9 for a kill).
  int command_status = 0;

  int year = 2026, month = 12, day = 22;  // today()
  std::string program_path;               // "" keeps the real one

  // Fault plan over host.write calls on files (devices not counted).
  int writes = 0;          // writes so far
  int fail_at = 0;         // the k-th write (from 1) and later ones fail; 0 never
  int fail_errno = EIO;    // with fail_at: the error they fail with (ENOSPC
                           // for a full disk)
  int stop_at = 0;         // after the k-th write, throw FakeStop; 0 never
  size_t torn_bytes = 0;   // with stop_at: the k-th write stores only this many
                           // bytes (0 = the whole write)
  // Over host.read calls: the k-th one (from 1) and later ones fail with
  // EIO, giving no bytes, as a disk that cannot give a sector; 0 never.
  int reads = 0;
  int read_fail_at = 0;
  // The k-th sync of a file or a folder (from 1, counted over both: syncs +
  // dir_syncs) is not made: FakeStop is thrown instead; 0 never.
  int stop_before_sync = 0;
  FakeStopKind stop_kind = kStopKillsProcess;  // what a stop leaves
  FakeDisk disk;                               // for kStopLosesDiskCache
  // Over host.sync calls (a file's fsync): the k-th one (from 1) fails with
  // EIO after the bytes reached the system, as a disk that lost them; 0 never.
  int syncs = 0;
  int sync_fail_at = 0;
  // Over host.sync_dir_of calls (a folder's fsync, after an entry was made
  // or removed): the k-th one (from 1) fails with EIO; 0 never.
  int dir_syncs = 0;
  int dir_sync_fail_at = 0;

  // The locks, simulated: the k-th folder lock (from 1) is busy, held by
  // process folder_lock_holder, when folder_lock_busy_at is k; the next
  // data_lock_busy tries of the data lock find it busy (-1: every try).
  // lock_log records each lock taken or let go: "folder <dos path>",
  // "read", "write", "release". With no_locks, both lock entries give
  // kLockUnsupported, as on a file system without locks (the helpers then
  // make real lock files); with folder_lock_fails, the folder lock's call
  // fails (kLockFailed, EACCES), as for a folder that cannot be opened.
  bool no_locks = false;
  bool folder_lock_fails = false;
  int folder_locks = 0;
  int folder_lock_busy_at = 0;
  int folder_lock_holder = 0;
  int data_lock_busy = 0;
  std::vector<std::string> lock_log;
};

extern HostFake fake;

// Resets `fake`, disarms the exit hooks, sets the cp437 character set, and
// swaps the console, devices, budget, command interpreter (with its last
// status), date, sleep, exit, file-read, file-write, sync (of files and folders) and
// lock entries of `host`
// for the fake ones.
void fake_install();
// Puts the system's table back.
void fake_uninstall();

// Makes the plan's stops lose the disk cache (stop_kind) over the files of
// `host_folder` (not its subfolders): from now on fake.disk keeps what a
// disk would keep of them, and what they hold now counts as on the disk.
void fake_model_disk(const std::string& host_folder);

// Row `row` (1..25) of the modelled screen, trailing blanks removed.
std::string fake_screen_row(int row);

#endif  // GN_PLATFORM_HOST_FAKE_H_
