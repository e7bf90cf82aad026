// gncheck's command line and the opening of the database for each mode.
#include "tools/gncheck_program.h"

#include <memory>

#include "dbase/record_file.h"
#include "platform/host.h"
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
    "Status: 0 no error found, 1 errors found or a file that cannot be read,\n"
    "2 bad usage. See docs/gncheck.md.\n";

struct Options {
  bool quiet = false;
  bool fix_notes = false;
  std::string data_dir;
};

// 0 to run, else the status to end with (the usage or the bad usage said).
int parse(const std::vector<std::string>& args, Options* o) {
  bool folders_only = false;
  int folders = 0;
  for (const std::string& a : args) {
    if (!folders_only && (a == "--help" || a == "/?")) {
      host_puts(kStdout, kUsage);
      return -1;
    }
    if (!folders_only && a == "--") {
      folders_only = true;
    } else if (!folders_only && a == "--quiet") {
      o->quiet = true;
    } else if (!folders_only && (a == "--fix-notes" || a == "/F" || a == "/f")) {
      o->fix_notes = true;
    } else if (a == "-") {
      host_puts(kStderr, "gncheck: the data folder cannot be standard input (\"-\").\n");
      return 2;
    } else if (!folders_only && a.size() > 1 && a[0] == '-') {
      host_printf(kStderr, "gncheck: unknown option %s (gncheck --help shows the usage).\n", a.c_str());
      return 2;
    } else {
      o->data_dir = a;
      ++folders;
    }
  }
  if (folders != 1) {
    host_puts(kStderr, folders == 0 ? "gncheck: no data folder given (gncheck --help shows the usage).\n"
                                    : "gncheck: give one data folder only.\n");
    return 2;
  }
  if (o->data_dir.back() != '\\' && o->data_dir.back() != '/') o->data_dir += '\\';
  return 0;
}

bool open_file(DatabaseFile* f, const std::string& dir, HostOpenMode mode) {
  std::string path = dir + f->name;
  f->file = host.open(path.c_str(), mode, kBinary);
  if (f->file == nullptr) {
    host_printf(kStderr, "gncheck: %s cannot be opened: %s.\n", host_resolve(path.c_str()).c_str(),
                host.error_text());
  }
  return f->file != nullptr;
}

// The file's whole records in memory, so the walks read no disk (the
// trailing partial record reads as zeros from it, as from the report's).
void copy_to_memory(DatabaseFile* f, std::vector<std::unique_ptr<uint8_t[]>>* blocks) {
  const int64_t length = host.length(f->file);
  if (length <= 0) return;
  const uint64_t whole = static_cast<uint64_t>(length) / f->record_size * f->record_size;
  std::unique_ptr<uint8_t[]> block(new uint8_t[whole]());
  uint64_t have = 0;
  if (host.seek(f->file, 0)) {
    while (have < whole) {
      size_t got = host.read(f->file, block.get() + have, static_cast<size_t>(whole - have));
      if (got == 0) break;
      have += got;
    }
  }
  f->copy = block.get();
  f->copy_size = whole;
  blocks->push_back(std::move(block));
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
  std::string folder = host_resolve(o.data_dir.c_str());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  if (o.fix_notes) {
    // [lock] The instance lock on the data folder and the data lock on
    // NOTES2.DAT for writing are taken here, before anything is read or
    // written; a busy database ends the run with nothing changed.
    if (!open_file(&database.indiv, o.data_dir, kOpenRead) ||
        !open_file(&database.notes, o.data_dir, kOpenReadWrite)) {
      close_all();
      return 1;
    }
    host_printf(kStdout, "Repairing the notes file of the database in %s.\n", folder.c_str());
    int status = repair_notes_file(o.data_dir);
    close_all();
    return status;
  }

  // [lock] The data lock on NOTES2.DAT for reading is taken here and held
  // while the files are read (the memory copies and the walks).
  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    if (!open_file(f, o.data_dir, kOpenRead)) {
      close_all();
      return 1;
    }
  }
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    copy_to_memory(f, &blocks);
  }
  if (!o.quiet) host_printf(kStdout, "Checking the database in %s.\n", folder.c_str());
  CheckFindings findings;
  findings.quiet = o.quiet;
  check_database(o.data_dir, folder, &findings);
  close_all();
  return findings.errors > 0 ? 1 : 0;
}
