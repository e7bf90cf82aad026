// A fake host for tests: a scripted keyboard, captured console streams with a
// modelled 80x25 screen and cursor, a memory budget, a captured printer, a
// recorded command interpreter, a fixed date, file writes that fail or stop
// at the k-th write, a sync that fails, locks that are busy, and an exit
// that returns control to the test (by throwing FakeExit after the exit
// hooks have run). Files themselves stay real (tests work in a temporary
// folder).
#ifndef GN_PLATFORM_HOST_FAKE_H_
#define GN_PLATFORM_HOST_FAKE_H_

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

// Thrown by the fake exit (after the exit hooks ran).
struct FakeExit {
  int status;
};
// Thrown by a write that the fault plan stops at (a power cut: no exit hooks).
struct FakeStop {};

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
// status), date, sleep, exit, file-write, sync (of files and folders) and
// lock entries of `host`
// for the fake ones.
void fake_install();
// Puts the system's table back.
void fake_uninstall();

// Row `row` (1..25) of the modelled screen, trailing blanks removed.
std::string fake_screen_row(int row);

#endif  // GN_PLATFORM_HOST_FAKE_H_
