// The editor's database files, open from start-up to the end of the run.
#include "noteedit/editor_files.h"

#include "dbase/record_file.h"
#include "platform/host.h"

void open_editor_files(const std::string& data_dir) {
  open_database_file(&database.indiv, data_dir, kOpenReadWrite);
  open_database_file(&database.name, data_dir, kOpenRead);
  open_database_file(&database.notes, data_dir, kOpenReadWrite);
}

void close_editor_files() {
  for (DatabaseFile* f : {&database.indiv, &database.name, &database.notes}) {
    if (f->file) host.close(f->file);
    f->file = nullptr;
  }
}
