// Opening and closing the three database files the editor uses: INDIV2.DAT
// and NOTES2.DAT for reading and writing, NAME2.DAT for reading only.
// MARR2.DAT is never opened.
#ifndef GN_NOTEEDIT_EDITOR_FILES_H_
#define GN_NOTEEDIT_EDITOR_FILES_H_

#include <cstdint>
#include <string>

// The two files the editor writes, and their lengths as the run last saw
// them: after the open, after a repair from the journal and after each store.
struct WrittenFiles {
  std::string data_dir;
  int64_t notes_length = -1, indiv_length = -1;
};
extern WrittenFiles written_files;

void open_editor_files(const std::string& data_dir);
void close_editor_files();

// Another program may replace, delete or change the database files while
// the word processor runs (the owning genealogy program or a sync tool,
// which know nothing of the locks). note_database_lengths remembers the
// lengths of NOTES2.DAT and INDIV2.DAT as this run leaves them (the open
// notes them; so must a repair and a store). database_file_changed gives the
// name of the first of the two ("NOTES2.DAT", then "INDIV2.DAT") whose path
// no longer names the open file or whose length is not the one noted, or
// nullptr when both are as this run left them.
void note_database_lengths();
const char* database_file_changed();

#endif  // GN_NOTEEDIT_EDITOR_FILES_H_
