// Export of one individual's notes to the edit file NOTES.TXT, through the
// edit-line table that the note decoder fills.
#ifndef GN_NOTEEDIT_NOTES_EXPORT_H_
#define GN_NOTEEDIT_NOTES_EXPORT_H_

#include <cstdint>
#include <cstddef>
#include <string>

// The edit-line table: the lines of the edit file, as the file will hold
// them, in one buffer. Its 201 entries on DOS grow here as needed, so long
// notes are exported whole; each line is charged against the memory budget
// as its own entry was (its length and one byte).
struct EditLines {
  std::string text;      // every line, each ended by '\n' (UTF-8 in utf-8 mode)
  size_t count = 0;      // lines in text
  uint64_t charged = 0;  // bytes charged against the memory budget
  bool utf8 = false;     // edit_file_in_utf8(), asked once an export
};
extern EditLines edit_lines;

// The editor's line sink: appends the n PC bytes of a line to edit_lines.
void save_line(const char* text, size_t n);
void clear_edit_lines();  // releases every entry

// True when NOTES.TXT is written and read in UTF-8: the utf-8 mode, and an
// editor without the WordPerfect set-up swap (WordPerfect reads PC bytes).
bool edit_file_in_utf8();

// Fills edit_lines for `rin` and writes NOTES.TXT in the current directory.
void export_notes(uint16_t rin);

#endif  // GN_NOTEEDIT_NOTES_EXPORT_H_
