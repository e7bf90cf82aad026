// At start, right after the database files are opened: repairs what a notes
// import stopped between its writes left behind, from its journal NOTES2.JNL.
#ifndef GN_NOTEEDIT_IMPORT_RECOVERY_H_
#define GN_NOTEEDIT_IMPORT_RECOVERY_H_

#include <string>

// Nothing happens without a journal. Otherwise one line says what was done;
// when the journal has to stay (the files changed since, or the repair
// failed) the run ends with status 1. The repair writes: it runs only under
// both locks, the instance lock on the data folder (`database_locked`, taken
// at the start) and the data lock; without either, nothing is written, a
// line says why, and the run ends with status 1.
void recover_unfinished_import(const std::string& data_dir, bool database_locked);

#endif  // GN_NOTEEDIT_IMPORT_RECOVERY_H_
