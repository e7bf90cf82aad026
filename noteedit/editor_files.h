// Opening and closing the three database files the editor uses: INDIV2.DAT
// and NOTES2.DAT for reading and writing, NAME2.DAT for reading only.
// MARR2.DAT is never opened.
#ifndef GN_NOTEEDIT_EDITOR_FILES_H_
#define GN_NOTEEDIT_EDITOR_FILES_H_

#include <string>

void open_editor_files(const std::string& data_dir);
void close_editor_files();

#endif  // GN_NOTEEDIT_EDITOR_FILES_H_
