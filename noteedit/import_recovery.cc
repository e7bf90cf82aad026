// The start-up repair of an unfinished notes import.
#include "noteedit/import_recovery.h"

#include <string>

#include "dbase/notes_journal.h"
#include "dbase/record_file.h"
#include "noteedit/editor_files.h"
#include "noteedit/error_report.h"
#include "platform/host.h"

void recover_unfinished_import(const std::string& data_dir, bool database_locked) {
  if (!host.exists(notes_journal_path(data_dir).c_str())) return;
  // The repair writes: it runs only under both locks, so that no other
  // GNMEMOS or gncheck --fix-notes writes and no report reads the files
  // meanwhile. It waits for a reader as long as a store does; a notes file
  // that stays busy, or a lock that cannot be had, ends the run before
  // anything is changed.
  if (!database_locked) {
    host_fatal(kStdout,
               "The database folder cannot be locked; NOTES2.JNL was left in place and nothing was changed.\n");
  }
  HostFile* notes = database.notes.file;
  HostLockResult answer = kLockFailed;
  if (!host_take_data_lock(notes, data_dir, true, kDataLockWaitMs, say_waiting_for_the_notes_file, &answer)) {
    // (Another host's NOTES2.LCK has been named on standard error.)
    const std::string line = std::string("The notes file ") + (answer == kLockBusy ? "stayed busy" : "cannot be locked") +
                             "; NOTES2.JNL was left in place and nothing was changed.\n";
    host_fatal(kStdout, line.c_str());
  }
  std::string line;
  JournalRecovery done = recover_notes_journal(data_dir, &line);
  note_database_lengths();  // a repair may have cut a file back
  host_release_data_lock(notes);
  if (done == kRecoveryNone) return;
  host_puts(kStdout, line.c_str());
  if (done == kRecoveryRefused || done == kRecoveryFailed) {
    // No edit is stored on top of a state the journal cannot account for:
    // the run ends, the journal and the files as they were, for the user to
    // look at (or to run again once the cause is mended).
    host_exit(1);
  }
  // The Rin prompt clears the screen: at a terminal the line waits for a key.
  // From a pipe or a file nothing is read for it, so a script's keys stay
  // its own, and the line stays in the output.
  if (host_is_terminal()) {
    host_puts(kStdout, "Hit any key to continue.\n");
    host.read_key();
  }
}
