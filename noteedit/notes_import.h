// Storing the edited NOTES.TXT back as an individual's notes: the text is read
// and tested whole, every write is planned and checked, and only then is
// anything written.
#ifndef GN_NOTEEDIT_NOTES_IMPORT_H_
#define GN_NOTEEDIT_NOTES_IMPORT_H_

#include <cstdint>
#include <string>
#include <vector>

struct DatabaseFile;

// One write of the import: `bytes` at `offset` of `file`.
struct PlannedWrite {
  DatabaseFile* file;
  int64_t offset;
  std::vector<uint8_t> bytes;
};

// Every write of one import, in the order they are made.
struct ImportPlan {
  std::vector<PlannedWrite> writes;
};

enum ImportCheck {
  kPlanSound,         // the plan may be carried out
  kPlanPointerError,  // it would write into another chain, or the chains cross
  kPlanFileFull,      // it needs a record number above 32767
};

// Edit-file reading: the lines after the title, or why there are none to use.
enum EditedText { kTextRead, kTextNoFile, kTextNoTitle, kTextLineTooLong };
EditedText read_edited_text(std::vector<std::string>* lines);

// Plans the import of `lines` (the text after the title) as `rin`'s notes.
ImportCheck plan_import(uint16_t rin, const std::vector<std::string>& lines, ImportPlan* plan);

// Planned writes of the records `chain` (cleared, put in front of the reuse
// chain whose head is `reuse_head`); the caller makes chain[0] the new head.
void release_note_chain(const std::vector<uint16_t>& chain, uint16_t reuse_head,
                        ImportPlan* plan);

// Planned writes of NOTES2.DAT's record_count and of reuse_head (the first
// word of record 1).
void write_notes_header(uint16_t count, uint16_t reuse_head, ImportPlan* plan);

// How carrying out a plan ended.
enum ImportWrite {
  kImportWritten,        // every write made and synced; journal removed
  kImportNoJournal,      // the journal could not be written: nothing written
  kImportWriteFailed,    // a database write failed: the journal is in place
  kImportJournalKept,    // all written, but the journal could not be removed
  kImportNotConfirmed,   // a sync failed: the journal is kept for the next start
};

// Carries out the plan for `rin` with signals held: the rollback journal
// (NOTES2.JNL in data_dir) written and synced first, then the writes in
// order, each flushed, both files synced, and the journal removed last, only
// once every sync has succeeded.
ImportWrite execute_import_plan(const ImportPlan& plan, uint16_t rin, const std::string& data_dir);

// The whole import for the Rin exported in this cycle; every refusal ends the
// program with its message and nothing written.
void import_notes(uint16_t rin);

#endif  // GN_NOTEEDIT_NOTES_IMPORT_H_
