// gncheck's command line and the opening of the database for each mode.
#include "tools/gncheck_program.h"

#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/database_check.h"
#include "tools/notes_repair.h"

namespace {

const char kUsage[] =
    "usage: gncheck [--quiet] DATADIR\n"
    "       gncheck --fix-notes DATADIR      (also: gnvfy DATADIR /F)\n"
    "Checks the four files of the database in DATADIR (INDIV2.DAT, MARR2.DAT,\n"
    "NAME2.DAT, NOTES2.DAT) and prints one line per finding, each marked error or\n"
    "warning, then a summary. --quiet prints the summary only. --fix-notes repairs\n"
    "what needs no person's judgement in NOTES2.DAT (lost records, the reuse list,\n"
    "the header count) through the crash-safe journal NOTES2.JNL.\n"
    "DATADIR may be a DOS path (C:\\FAMILY\\); a folder named -x is given as ./-x.\n"
    "Status: 0 no error found, 1 errors found or a file that cannot be read,\n"
    "2 bad usage.\n";

const ToolOption kOptions[] = {{"--quiet", false}, {"--fix-notes", false}};
// Up to three operands: the folder and "/F" in the DOS manner ("/?" is
// help for every tool, before any operand is looked at).
const ToolDefinition kTool = {"gncheck", kUsage, kOptions, 2, 1, 3};

struct Options {
  bool quiet = false;
  bool fix_notes = false;
  std::string data_dir;
};

// 0 to run, else the status to end with: -1 after the usage was printed (the
// run ends with 0), 2 after a usage error.
int parse(const std::vector<std::string>& args, Options* o) {
  std::vector<const char*> argv = {"gncheck"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ToolCommandLine cl;
  int status = 0;
  if (!parse_tool_args(static_cast<int>(argv.size()), argv.data(), kTool, &cl, &status)) {
    return status == kToolDone ? -1 : status;
  }
  o->quiet = cl.has("--quiet");
  o->fix_notes = cl.has("--fix-notes");
  std::vector<std::string> folders;
  for (const std::string& a : cl.operands) {
    if (a == "/F" || a == "/f") {
      o->fix_notes = true;  // GNVFY/F
    } else if (is_standard_stream(a)) {
      return tool_usage_error(kTool, "the data folder cannot be standard input ('-')");
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() != 1) {
    return tool_usage_error(kTool, folders.empty() ? "missing argument" : "give one data folder only");
  }
  o->data_dir = folders[0];
  if (o->data_dir.empty() || o->data_dir.back() != '/') o->data_dir = with_final_backslash(o->data_dir);
  return 0;
}

bool open_file(DatabaseFile* f, const std::string& dir, HostOpenMode mode) {
  std::string path = dir + f->name;
  f->file = host.open(path.c_str(), mode, kBinary);
  if (f->file == nullptr) {
    host_printf_host_text(kStderr, "gncheck: %s cannot be opened: %s.\n", host_resolve(path.c_str()).c_str(),
                          host.error_text());
  }
  return f->file != nullptr;
}

void say_waiting() { host_puts(kStderr, (std::string(kDataLockWaitText) + "\n").c_str()); }

// One writer per database: the instance lock that GNMEMOS holds on its data
// folder, held to the end of the run. kLockBusy has said so. A folder that
// cannot be locked at all (kLockFailed) is left to the opening of the files,
// which reports a missing one; the repair writes nothing without the lock.
HostLockResult lock_data_folder(const std::string& data_dir) {
  std::string folder = data_dir;
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  HostLockHolder holder;
  HostLockResult r = host_lock_folder(folder.c_str(), &holder);
  if (r != kLockBusy) return r;
  host_printf(kStdout, "Another GNMEMOS or gncheck --fix-notes%s is using this database; nothing was changed.\n%s",
              host_lock_holder_text(holder).c_str(), host_lock_holder_advice(holder).c_str());
  return r;
}

// The check's standard output, held back while it runs: where lock files
// stand in for the data lock, a store may come while the files are read,
// and then they are read and checked again, and only the last check is
// shown. Each piece keeps the entry it was written by (program text, or a
// host path as the host spells it) and its order.
struct HeldPiece {
  bool host_text;
  std::string text;
};
struct HeldOutput {
  std::vector<HeldPiece> pieces;
  void (*write)(HostStream, const char*, size_t) = nullptr;       // the table's own
  void (*write_host)(HostStream, const char*, size_t) = nullptr;  // entries
};
HeldOutput held;

void hold_text(HostStream s, const char* text, size_t n) {
  if (s == kStdout)
    held.pieces.push_back({false, std::string(text, n)});
  else
    held.write(s, text, n);
}
void hold_host_text(HostStream s, const char* text, size_t n) {
  if (s == kStdout)
    held.pieces.push_back({true, std::string(text, n)});
  else
    held.write_host(s, text, n);
}

// Standard output held from now on (true), or written again as it comes.
void hold_output(bool hold) {
  if (hold) {
    held.pieces.clear();
    held.write = host.console_write;
    held.write_host = host.console_write_host;
    host.console_write = hold_text;
    host.console_write_host = hold_host_text;
  } else {
    host.console_write = held.write;
    host.console_write_host = held.write_host;
  }
}

void write_held_output() {
  for (const HeldPiece& p : held.pieces) (p.host_text ? held.write_host : held.write)(kStdout, p.text.data(), p.text.size());
  held.pieces.clear();
}

void close_all() {
  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    if (f->file) host.close(f->file);
    f->file = nullptr;
    f->copy = nullptr;
    f->copy_size = 0;
  }
}

}  // namespace

int run_gncheck(const std::vector<std::string>& args) {
  Options o;
  if (int status = parse(args, &o)) return status < 0 ? 0 : status;
  if (!tool_standard_output_open(kTool)) return 1;  // the findings go there
  std::string folder = host_resolve(o.data_dir.c_str());
  // (Windows keeps a final '\' as given: "GNVFY C:\FAMILY\ /F".)
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();

  if (o.fix_notes) {
    // Both locks before anything is read or written (a pending journal's
    // repair included): a busy database, or one that cannot be locked, ends
    // the run with nothing changed.
    const HostLockResult folder_lock = lock_data_folder(o.data_dir);
    if (folder_lock == kLockBusy) return 1;
    if (!open_file(&database.indiv, o.data_dir, kOpenRead) ||
        !open_file(&database.notes, o.data_dir, kOpenReadWrite)) {
      close_all();
      return 1;
    }
    if (folder_lock != kLockTaken) {
      host_puts(kStdout, "The database folder cannot be locked; nothing was changed.\n");
      close_all();
      return 1;
    }
    HostLockResult answer = kLockFailed;
    if (!host_take_data_lock(database.notes.file, o.data_dir, true, kDataLockWaitMs, say_waiting, &answer)) {
      // (Another host's NOTES2.LCK has been named on standard error.)
      host_puts(kStdout, answer == kLockBusy ? "The notes file stayed busy; nothing was changed.\n"
                                             : "The notes file cannot be locked; nothing was changed.\n");
      close_all();
      return 1;
    }
    host_printf_host_text(kStdout, "Repairing the notes file of the database in %s.\n", folder.c_str());
    int status = repair_notes_file(o.data_dir);
    host_release_data_lock(database.notes.file);
    close_all();
    return status;
  }

  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    if (!open_file(f, o.data_dir, kOpenRead)) {
      close_all();
      return 1;
    }
  }
  // Read under the data lock, as the report reads: a store of GNMEMOS in the
  // middle of its writes is waited for, never checked half made. Held while
  // the files are read (the memory copies and the walks).
  CheckFindings findings;
  for (;;) {
    if (!host_take_data_lock(database.notes.file, o.data_dir, false, kDataLockWaitMs, say_waiting)) {
      host_puts(kStderr, "gncheck: the notes file stayed busy; nothing was checked.\n");
      close_all();
      return 1;
    }
    // The files' whole records in memory, so the walks read no disk (the
    // trailing partial record reads as zeros from it, as from the report's).
    // A read that comes up short leaves zeros, as it always has here.
    for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
      load_file_to_memory(f);
    }
    hold_output(true);
    // The folder, a host path, is named as the host spells it in every line.
    if (!o.quiet) host_printf_host_text(kStdout, "Checking the database in %s.\n", folder.c_str());
    findings = CheckFindings{};
    findings.quiet = o.quiet;
    check_database(o.data_dir, folder, &findings);
    hold_output(false);
    if (host_release_data_lock(database.notes.file)) break;
    forget_memory_copies();
  }
  write_held_output();
  close_all();
  return findings.errors > 0 ? 1 : 0;
}
