// The rollback journal of a notes import, NOTES2.JNL beside NOTES2.DAT: what
// every planned write will overwrite, written to disk before the first write
// and removed after the last, so that a run stopped in between can be undone
// at the next start. The database files keep their own format.
#ifndef GN_DBASE_NOTES_JOURNAL_H_
#define GN_DBASE_NOTES_JOURNAL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The journal's file name, in the data directory.
extern const char kNotesJournalName[];  // "NOTES2.JNL"

// What wrote the journal (stored as this u16): the import of one
// individual's notes by GNMEMOS, or the repair of the notes file by
// gncheck --fix-notes. The messages about a journal name it by its kind.
enum JournalKind : uint16_t { kJournalImport = 1, kJournalRepair = 2 };

// Which database file a region lies in (stored as this byte).
enum JournalTarget : uint8_t { kJournalIndiv = 1, kJournalNotes = 2 };

// One write of the import.
struct JournalRegion {
  JournalTarget file = kJournalNotes;
  int64_t offset = 0;
  std::vector<uint8_t> after;   // the bytes the import writes here
  // What the file held there just before this write (the earlier writes of
  // the same import included), for the bytes that lay within the file's
  // original length only; the rest of the region was absent.
  std::vector<uint8_t> before;
};

struct NotesJournal {
  JournalKind kind = kJournalImport;
  uint16_t rin = 0;           // whose notes the import stores (0 for a repair)
  int64_t indiv_length = 0;   // INDIV2.DAT before the import, in bytes
  int64_t notes_length = 0;   // NOTES2.DAT before the import, in bytes
  std::vector<JournalRegion> regions;  // in the order of the writes
};

// The length of `file` once `regions` are written over it, from `length`
// bytes: the end of the furthest region in it, or `length`.
int64_t length_after_writes(const std::vector<JournalRegion>& regions, JournalTarget file, int64_t length);

// data_dir + NOTES2.JNL (data_dir as the database files are opened with it).
std::string notes_journal_path(const std::string& data_dir);

// Fills in both original lengths and every region's before-image from the
// open database files (database.indiv, database.notes); `regions` hold their
// file, offset and after-image.
void take_before_images(NotesJournal* journal);

std::vector<uint8_t> encode_notes_journal(const NotesJournal& journal);

// The journal's checksum: CRC-32 (the polynomial of zip and PNG, reflected).
uint32_t journal_crc32(const uint8_t* data, size_t n);

enum JournalDecode {
  kJournalGood,
  kJournalTorn,     // short, not a journal, or its checksum is wrong
  kJournalVersion,  // a journal of a format or a kind this program does not know
};
JournalDecode decode_notes_journal(const std::vector<uint8_t>& bytes, NotesJournal* journal);

enum JournalWrite {
  kJournalWritten,       // on disk, the folder entry too
  kJournalNotWritten,    // it could not be made or written: removed again
  kJournalNotConfirmed,  // written, but a sync failed: left in place
};
// Writes the journal in one write, flushes and syncs it, then syncs the
// folder. Nothing of the database has been touched in any case.
JournalWrite write_notes_journal(const std::string& data_dir, const NotesJournal& journal);

// Removes the journal and syncs the folder.
enum JournalRemoval {
  kJournalRemoved,              // gone, the folder entry too
  kJournalNotRemoved,           // still there
  kJournalRemovalNotConfirmed,  // gone, but the folder's sync failed: after a
                                // crash it may be back, which the next start
                                // judges as it judges any journal
};
JournalRemoval remove_notes_journal(const std::string& data_dir);

// Makes the journal's writes in order (its after-images), each flushed.
// False when one failed.
bool apply_journal_writes(const NotesJournal& journal);

// Syncs both open database files (NOTES2.DAT, then INDIV2.DAT). False when
// either sync failed: on Linux the written bytes may then never have reached
// the disk, so the journal must stay.
bool sync_database_files();

// How writing through the journal ended.
enum JournalSequence {
  kSequenceDone,         // every write made and synced; journal removed
  kSequenceNoJournal,    // the journal could not be written: nothing written
  kSequenceWriteFailed,  // a database write failed: the journal is in place
  kSequenceJournalKept,  // all written, but the journal could not be removed
  kSequenceRemovalNotConfirmed,  // all written and synced, the journal removed,
                                 // but the folder's sync failed (stored)
  kSequenceNotConfirmed, // a sync failed: the journal is kept for the next start
};

// The whole crash-safe sequence, with signals held: the before-images taken,
// the journal written and synced, its writes made, both files synced, and
// the journal removed last (kept after a failed sync, as after a crash).
JournalSequence write_through_journal(const std::string& data_dir, NotesJournal* journal);

enum JournalRecovery {
  kRecoveryNone,        // no journal
  kRecoveryDiscarded,   // a torn journal: the import had not written; removed
  kRecoveryFinished,    // every write had been made; journal removed
  kRecoveryRolledBack,  // the old bytes and lengths are back; journal removed
  kRecoveryRefused,     // nothing changed, journal kept: see the line
  kRecoveryFailed,      // a restoring write or the removal failed: journal kept
};

// Looks for an unfinished import's journal and repairs the open database
// from it when the files hold nothing but what that import left (signals are
// held meanwhile). `line` gets one line (with its "\n") that says what was
// done or why nothing was; "" for kRecoveryNone.
JournalRecovery recover_notes_journal(const std::string& data_dir, std::string* line);

// What a pending journal in data_dir is, read from its first 12 bytes only
// (no checksum).
enum PendingJournal {
  kNoPendingJournal,
  kPendingImport,      // an import's (also a version-1 journal, which only
                       // an import wrote, and one of a form not known here)
  kPendingRepair,      // a notes repair's
  kPendingIncomplete,  // too short to name its kind, or no journal of this
                       // program: it was cut while it was written, before
                       // any database write; whoever holds the data lock for
                       // writing may remove it (recover_notes_journal)
};
PendingJournal pending_journal(const std::string& data_dir);

// One line (without a line end) naming a pending journal in data_dir by its
// kind and what repairs it, or "" when there is none.
std::string pending_journal_text(const std::string& data_dir);

// For the report: that line after "Warning: ", or "" when there is none.
std::string notes_journal_warning(const std::string& data_dir);

#endif  // GN_DBASE_NOTES_JOURNAL_H_
