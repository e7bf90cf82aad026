// The start-up repair of an unfinished notes import.
#include "noteedit/import_recovery.h"

#include "dbase/notes_journal.h"
#include "platform/host.h"

void recover_unfinished_import(const std::string& data_dir) {
  std::string line;
  JournalRecovery done = recover_notes_journal(data_dir, &line);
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
