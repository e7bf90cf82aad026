// The editor's database files, open from start-up to the end of the run.
#include "noteedit/editor_files.h"

#include "dbase/record_file.h"
#include "platform/host.h"

WrittenFiles written_files;

void open_editor_files(const std::string& data_dir) {
  open_database_file(&database.indiv, data_dir, kOpenReadWrite);
  open_database_file(&database.name, data_dir, kOpenRead);
  open_database_file(&database.notes, data_dir, kOpenReadWrite);
  written_files.data_dir = data_dir;
  note_database_lengths();
}

void note_database_lengths() {
  written_files.notes_length = host.length(database.notes.file);
  written_files.indiv_length = host.length(database.indiv.file);
}

const char* database_file_changed() {
  const struct {
    DatabaseFile* file;
    int64_t seen;
  } files[] = {{&database.notes, written_files.notes_length}, {&database.indiv, written_files.indiv_length}};
  for (const auto& f : files) {
    std::string path = written_files.data_dir + f.file->name;
    if (!host.same_file(f.file->file, path.c_str()) || host.length(f.file->file) != f.seen) return f.file->name;
  }
  return nullptr;
}

// MARR2.DAT was never opened: the database layer's close closes the others.
void close_editor_files() { close_database_files(); }
