// Export of one individual's notes to the edit file NOTES.TXT, through the
// edit-line table that the note decoder fills.
#ifndef GN_NOTEEDIT_NOTES_EXPORT_H_
#define GN_NOTEEDIT_NOTES_EXPORT_H_

#include <cstdint>
#include <string>
#include <vector>

// The edit-line table: one entry per line of the edit file. Its 201 entries
// on DOS grow here as needed, so long notes are exported whole.
struct EditLines {
  std::vector<std::string> lines;
  uint64_t charged = 0;  // bytes charged against the memory budget
};
extern EditLines edit_lines;

// The editor's line sink: appends a copy of the text to edit_lines.
void save_line(const std::string& text);
void clear_edit_lines();  // releases every entry

// True when NOTES.TXT is written and read in UTF-8: the utf-8 mode, and an
// editor without the WordPerfect set-up swap (WordPerfect reads PC bytes).
bool edit_file_in_utf8();

// Fills edit_lines for `rin` and writes NOTES.TXT in the current directory.
void export_notes(uint16_t rin);

#endif  // GN_NOTEEDIT_NOTES_EXPORT_H_
