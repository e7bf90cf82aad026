// Storing the edited NOTES.TXT back as an individual's notes: the text is read
// and tested whole, every write is planned and checked, and only then is
// anything written.
#ifndef GN_NOTEEDIT_NOTES_IMPORT_H_
#define GN_NOTEEDIT_NOTES_IMPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/notes_journal.h"

enum ImportCheck {
  kPlanSound,         // the plan may be carried out
  kPlanPointerError,  // it would write into another chain, or the chains cross
  kPlanFileFull,      // it needs a record number above 32767
};

// NOTES.TXT as the word processor left it: the lines after the title, and
// the line number (counted from 1 in the file) of the first of them.
struct EditedFile {
  std::vector<std::string> lines;
  int first_line = 0;
};

// Edit-file reading: the lines after the title, or why there are none to use.
// When the edit file is UTF-8 (edit_file_in_utf8) a byte-order mark at its
// start is dropped; the lines are still as the file holds them. A read that
// fails before the end gives kTextReadFailed (error_text says why) and no
// lines: what was read is not the whole of the user's text.
enum EditedText { kTextRead, kTextNoFile, kTextNoTitle, kTextReadFailed };
EditedText read_edited_text(EditedFile* file);

// A UTF-8 edit file's lines turned into PC bytes, in place. False, with the
// lines unchanged, when a line is not UTF-8 or holds a character the PC set
// lacks; *message (UTF-8, for console_write_utf8) then names the first one.
bool edited_lines_to_pc(EditedFile* file, std::string* message);

// True when a line is longer than the 79 characters of the word processor's
// margins (counted in PC characters).
bool has_over_long_line(const std::vector<std::string>& lines);

// Plans the import of `lines` (the text after the title) as `rin`'s notes:
// the plan is the journal of the import, its regions the writes in the order
// they are made (after-images only; write_through_journal takes the
// before-images and carries the plan out). A plan that is not sound holds no
// region.
ImportCheck plan_import(uint16_t rin, const std::vector<std::string>& lines, NotesJournal* plan);

// How one reading of the edited NOTES.TXT ended, when the program goes on.
enum ImportOutcome {
  kImportStored,     // the notes are stored
  kImportEditAgain,  // refused; the user edits the same NOTES.TXT again
  kImportNotStored,  // refused; the user leaves the notes unstored
};

// The whole import for the Rin exported in this cycle: the checks before a
// store in their order, then the writes. A refusal the user can mend (a
// character the notes file cannot store) asks whether to edit again; every
// other refusal ends the program with its message and nothing written.
ImportOutcome import_notes(uint16_t rin);

#endif  // GN_NOTEEDIT_NOTES_IMPORT_H_
