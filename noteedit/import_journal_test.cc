// The import made crash-safe by its journal: stopped after each of its writes
// (whole or torn), the next start leaves the notes file sound and holding
// exactly the old text or exactly the new one, and INDIV2.DAT with it,
// after a killed process and after a lost disk cache alike; a journal whose
// files were changed since is left alone.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "noteedit/editor_settings.h"
#include "noteedit/import_recovery.h"
#include "noteedit/notes_import.h"
#include "noteedit/pointer_check.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"
#include "testing/stop_points.h"

namespace {

namespace fs = std::filesystem;

// The worked example with every other record of the notes file in some
// individual's chain, so that the pointer check finds the file sound: 20 and
// 21 are the reuse chain, or Rin 4's chain where the reuse chain is empty.
std::string sound_example(bool reuse) {
  return std::string(kWorkedExample) +
         "notes chain 1 2,3,4,5,6,8\n"
         "notes chain 2 10,11,12,13,14,15,16,17,18,19\n"
         "notes chain 3 22,23,24,25,26,27,28,29,30\n" +
         (reuse ? "reuse 20,21\n" : "notes chain 4 20,21\n");
}

// The import cases of the worked example.
struct ImportCase {
  const char* name;
  bool reuse;  // the reuse chain 20 -> 21, else none
  uint16_t rin;
  int lines;  // 79-character lines: 0, 1, 4, 10, 13 need 0, 1, 2, 4, 5 records
};
const ImportCase kCases[] = {
    {"Rin 12, empty text", true, 12, 0},
    {"Rin 12, one record", true, 12, 1},
    {"Rin 12, two records", true, 12, 4},
    {"Rin 12, four records", true, 12, 10},
    {"Rin 12, five records (one new)", true, 12, 13},
    {"Rin 15, one record from the reuse chain", true, 15, 1},
    {"Rin 15, empty text", true, 15, 0},
    {"Rin 15, one new record", false, 15, 1},
    {"Rin 15, empty text, a cleared record added", false, 15, 0},
};

class JournalTest : public EditorTest {
 protected:

  // A fresh database of the case with its edited file; the journal of an
  // earlier run gone.
  void start_case(const ImportCase& c) {
    close_editor_files();
    fs::remove(journal());
    open_database(sound_example(c.reuse));
    write_edit_file(edited_lines(c.lines));
    fake.out.clear();
    fake.err.clear();
  }

  // The import, stopped by the fault plan; true when it was.
  bool stopped_import(uint16_t rin) {
    return stopped([rin] { import_notes(rin); });
  }

  // A new run up to its first prompt: the files opened and the journal
  // looked at. The exit status, or -1 when the run went on.
  int restart(bool database_locked = true) {
    open_editor_files(editor_settings.data_dir);
    fake.out.clear();
    return exit_status_of(
        [database_locked] { recover_unfinished_import(editor_settings.data_dir, database_locked); });
  }

  bool pointer_check_clean() {
    fake.out.clear();
    check_note_pointers();
    return fake.out.find("NO POINTER ERRORS DETECTED.\n") != std::string::npos;
  }

  // After a restart: one line that begins with `line_start`, no journal, a
  // clean check, and exactly the files `expected`.
  void expect_repaired(const Files& expected, const std::string& line_start) {
    std::string line = fake.out;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(line.find(line_start), 0u) << line;
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(pointer_check_clean()) << fake.out;
    close_editor_files();
    EXPECT_TRUE(files() == expected) << "not the expected files; " << line;
  }
};

const char kRolledBack[] = "An unfinished notes import of Rin ";  // "... was rolled back"
const char kNothingWritten[] = "An incomplete NOTES2.JNL was removed: its notes import had written nothing.";
const char kHadFinished[] = "The notes import of Rin ";  // "... had finished"

// What the next start makes of an import stopped after its k-th write (the
// journal is write 1):
//   stopped after            the next start
//   1, the journal torn      removes the journal: nothing had been written
//   any other write, while   rolls back: old bytes, old lengths (a file the
//   the files differ from    import made longer is cut back)
//   the new ones anywhere
//   the last one that        keeps the new notes (only the journal's removal
//   changes a byte           was missing) and removes the journal
TEST_F(JournalTest, EveryStopOfTheImportIsRepairedAtTheNextStart) {
  for (const ImportCase& c : kCases) {
    SCOPED_TRACE(c.name);
    start_case(c);
    Files old_files = files();
    int before = fake.writes;
    ASSERT_FALSE(stopped_import(c.rin));
    const int writes = fake.writes - before;  // the journal and each database write
    close_editor_files();
    Files new_files = files();
    EXPECT_FALSE(fs::exists(journal()));
    // (Rin 15's empty text with a reuse chain ends as it began, but passes
    // through first_note 20.)

    // torn 128: a record write keeps only its first half (shorter writes are
    // whole; the journal itself is then torn and taken as never written).
    for (size_t torn : {size_t{0}, size_t{128}}) {
      for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE("stopped after write " + std::to_string(k) + (torn ? ", torn" : ""));
        start_case(c);
        fake.stop_at = fake.writes + k;
        fake.torn_bytes = torn;
        ASSERT_TRUE(stopped_import(c.rin));
        EXPECT_TRUE(fs::exists(journal()));
        end_stopped_run();
        // Writes that change nothing (a header count that stays) may follow
        // the last that does: the files then hold the new notes already.
        const bool all_made = files() == new_files;
        if (k == writes && torn == 0) {
          EXPECT_TRUE(all_made);
        }
        ASSERT_EQ(restart(), -1) << fake.out;
        if (k == 1 && torn) {
          expect_repaired(old_files, kNothingWritten);
        } else if (all_made) {
          expect_repaired(new_files, std::string(kHadFinished) + std::to_string(c.rin) + " had finished");
        } else {
          expect_repaired(old_files, std::string(kRolledBack) + std::to_string(c.rin) +
                                         " was rolled back from NOTES2.JNL: the old notes are kept.\n");
        }
      }
    }
  }
}

// A sync that fails (the journal's, NOTES2.DAT's or INDIV2.DAT's): the run
// ends with status 1 and keeps the journal, whatever the files hold, and the
// next start decides from the journal and the files as after a crash.
TEST_F(JournalTest, AFailedSyncKeepsTheJournalForTheNextStart) {
  const ImportCase& c = kCases[4];  // five records, one of them new
  start_case(c);
  const Files old_files = files();
  ASSERT_FALSE(stopped_import(c.rin));
  close_editor_files();
  const Files new_files = files();
  const struct {
    int sync;  // from 1: the journal, then NOTES2.DAT, then INDIV2.DAT
    bool database_written;
  } cases[] = {{1, false}, {2, true}, {3, true}};
  for (const auto& f : cases) {
    SCOPED_TRACE("sync " + std::to_string(f.sync) + " fails");
    start_case(c);
    fake.sync_fail_at = fake.syncs + f.sync;
    EXPECT_EQ(exit_status_of([&] { import_notes(c.rin); }), 1);
    EXPECT_EQ(fake.err,
              "The notes could not be confirmed on disk (Input/output error); NOTES2.JNL is kept "
              "and the next start checks them.\n");
    EXPECT_TRUE(fs::exists(journal()));
    end_stopped_run();
    fake.sync_fail_at = 0;
    EXPECT_TRUE(files() == (f.database_written ? new_files : old_files));
    ASSERT_EQ(restart(), -1) << fake.out;
    if (f.database_written) {
      expect_repaired(new_files, std::string(kHadFinished) + std::to_string(c.rin) + " had finished");
    } else {
      expect_repaired(old_files, kRolledBack);
    }
  }
}

TEST_F(JournalTest, StopsDuringTheRepairAreRepairedInTurn) {
  // Four records in place, one new record at the end, one new record for an
  // individual without notes: each rolled back, the longer files cut back.
  for (const ImportCase& c : {kCases[3], kCases[4], kCases[7]}) {
    SCOPED_TRACE(c.name);
    start_case(c);
    Files old_files = files();
    for (int k = 2; k <= 4; ++k) {  // after 1, 2 and 3 database writes
      for (int j = 1;; ++j) {
        SCOPED_TRACE("import stopped after " + std::to_string(k) + ", repair after " +
                     std::to_string(j));
        start_case(c);
        fake.stop_at = fake.writes + k;
        ASSERT_TRUE(stopped_import(c.rin));
        end_stopped_run();
        open_editor_files(editor_settings.data_dir);
        fake.stop_at = fake.writes + j;
        bool repair_stopped = false;
        try {
          recover_unfinished_import(editor_settings.data_dir, true);
        } catch (const FakeStop&) {
          repair_stopped = true;
        }
        end_stopped_run();
        if (!repair_stopped) break;  // the repair makes fewer writes than j
        ASSERT_EQ(restart(), -1) << fake.out;
        expect_repaired(old_files, std::string(kRolledBack) + std::to_string(c.rin) + " was rolled back");
      }
    }
  }
}

TEST_F(JournalTest, JournalOfFilesChangedSinceIsLeftAlone) {
  // Stopped part-way, then another program touches the files.
  struct Change {
    const char* why;
    const ImportCase& import;
    int stop_at;     // counted from the import's first write (the journal)
    const char* file;
    int64_t offset;  // the byte set to 0x7F; -1: a record appended
    const char* reason;
  } changes[] = {
      // Rin 12, four records, stopped after records 7 and 9 were written.
      {"a byte of record 20, which the import was about to write", kCases[3], 3, "NOTES2.DAT",
       20 * 256 + 100, "NOTES2.DAT has changed since"},
      {"a byte of record 7, which the import had written", kCases[3], 3, "NOTES2.DAT", 7 * 256 + 2,
       "NOTES2.DAT has changed since"},
      {"a record added at the end", kCases[3], 3, "NOTES2.DAT", -1, "NOTES2.DAT has another length"},
      // Rin 15, stopped after its individual record was written.
      {"the sex of Rin 15", kCases[5], 2, "INDIV2.DAT", 15 * 92 + 10, "INDIV2.DAT has changed since"},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.why);
    start_case(ch.import);
    fake.stop_at = fake.writes + ch.stop_at;
    ASSERT_TRUE(stopped_import(ch.import.rin));
    end_stopped_run();
    {
      std::fstream f(db + "/" + ch.file, std::ios::in | std::ios::out | std::ios::binary);
      if (ch.offset < 0) {
        f.seekp(0, std::ios::end);
        f << std::string(256, '\x05');
      } else {
        f.seekp(ch.offset);
        f.put('\x7F');
      }
    }
    Files touched = files();
    ASSERT_EQ(restart(), 1);
    EXPECT_EQ(fake.out.find("NOTES2.JNL of an unfinished notes import left in place: "), 0u) << fake.out;
    EXPECT_NE(fake.out.find(ch.reason), std::string::npos) << fake.out;
    EXPECT_EQ(std::count(fake.out.begin(), fake.out.end(), '\n'), 1) << fake.out;
    EXPECT_TRUE(fs::exists(journal()));
    close_editor_files();
    EXPECT_EQ(files(), touched);
  }
}

TEST_F(JournalTest, FailedWritesEndTheRunAndLeaveTheFilesRepairable) {
  const ImportCase& c = kCases[3];
  struct Case {
    const char* why;
    int fail_at;  // counted from the import's first write
    const char* error;
    bool journal_kept;
  } cases[] = {
      {"the journal cannot be written", 1, "Error writing the notes journal NOTES2.JNL", false},
      {"a database write fails", 3, "Error writing the notes to NOTES2.DAT or INDIV2.DAT", true},
  };
  for (const Case& f : cases) {
    SCOPED_TRACE(f.why);
    start_case(c);
    Files old_files = files();
    fake.fail_at = fake.writes + f.fail_at;
    EXPECT_EQ(exit_status_of([&] { import_notes(c.rin); }), 1);
    EXPECT_EQ(fake.err.find(f.error), 0u) << fake.err;
    EXPECT_EQ(fs::exists(journal()), f.journal_kept);
    if (f.journal_kept) {
      // The failing disk fails the immediate rollback as well.
      EXPECT_NE(fake.out.find("restoring the notes failed"), std::string::npos) << fake.out;
    }
    end_stopped_run();
    if (f.journal_kept) {
      ASSERT_EQ(restart(), -1) << fake.out;
      EXPECT_NE(fake.out.find("rolled back"), std::string::npos) << fake.out;
      close_editor_files();
    }
    EXPECT_EQ(files(), old_files);
    EXPECT_FALSE(fs::exists(journal()));
  }
}

// What the messages say after a failure is what happened: a last write that
// fails when its bytes were right already (the reuse head, 0 before and
// after) leaves the notes stored, and the run goes on; a folder sync that
// fails after the journal's removal leaves it removed and the notes stored.
TEST_F(JournalTest, AfterAFailureTheLinesSayWhatWasStored) {
  const ImportCase& c = kCases[7];  // Rin 15, one new record, no reuse chain
  start_case(c);
  ASSERT_EQ(import_notes(c.rin), kImportStored);
  const Files stored = files();
  struct Case {
    const char* why;
    int write_fails, dir_sync_fails;  // counted from the import's first
    const char* err;
    const char* out;
  } cases[] = {
      {"the reuse head's write (the last) fails", 5, 0,
       "Error writing the notes to NOTES2.DAT or INDIV2.DAT: Input/output error\n",
       "The notes import of Rin 15 had finished; NOTES2.JNL was removed.\n"},
      {"the folder's sync after the journal's removal fails", 0, 2,
       "The notes were stored; the removal of NOTES2.JNL could not be confirmed on disk (Input/output error).\n",
       ""},
  };
  for (const Case& f : cases) {
    SCOPED_TRACE(f.why);
    start_case(c);
    if (f.write_fails) fake.fail_at = fake.writes + f.write_fails;
    if (f.dir_sync_fails) fake.dir_sync_fail_at = fake.dir_syncs + f.dir_sync_fails;
    EXPECT_EQ(import_notes(c.rin), kImportStored);
    fake.fail_at = fake.dir_sync_fail_at = 0;
    EXPECT_EQ(fake.err, f.err);
    EXPECT_EQ(fake.out, f.out);
    EXPECT_FALSE(fs::exists(journal()));
    close_editor_files();
    EXPECT_TRUE(files() == stored);
  }
  // The start-up repair says the same of a journal it removed.
  start_case(c);
  close_editor_files();
  std::ofstream(journal(), std::ios::binary) << "GNNOT";
  fake.dir_sync_fail_at = fake.dir_syncs + 1;
  EXPECT_EQ(restart(), -1);
  fake.dir_sync_fail_at = 0;
  EXPECT_EQ(fake.out,
            "An incomplete NOTES2.JNL was removed: the writer that began it had written nothing, but its removal "
            "could not be confirmed on disk (Input/output error); if it is back after a crash, the next start "
            "judges it again.\n");
  EXPECT_FALSE(fs::exists(journal()));
}

// The repair at the start waits for the data lock as long as a store does:
// a notes file that stays busy (a reader that never lets go) ends the run
// with its line, the journal and the files as they were.
TEST_F(JournalTest, ARepairThatFindsTheNotesFileBusyEndsTheRunChangingNothing) {
  const ImportCase& c = kCases[3];
  start_case(c);
  Files old_files = files();
  fake.stop_at = fake.writes + 3;  // the journal and one database write made
  ASSERT_TRUE(stopped_import(c.rin));
  end_stopped_run();
  const Files stopped_files = files();
  fake.data_lock_busy = -1;
  EXPECT_EQ(restart(), 1);
  fake.data_lock_busy = 0;
  EXPECT_EQ(fake.out, "\n" + std::string(kDataLockWaitText) +
                          "\nThe notes file stayed busy; NOTES2.JNL was left in place and nothing was changed.\n");
  EXPECT_TRUE(fs::exists(journal()));
  close_editor_files();
  EXPECT_TRUE(files() == stopped_files);
  EXPECT_FALSE(files() == old_files);
}

// Without either lock the repair writes nothing: a data folder that could
// not be locked at the start, or a data lock that cannot be had (its lock
// file cannot be made where the file system has no locks). Each ends the run
// with its line, the journal and the files as they were.
TEST_F(JournalTest, ARepairWithoutEitherLockEndsTheRunChangingNothing) {
  const struct {
    const char* why;
    bool database_locked, no_lock_file;
    const char* line;
  } cases[] = {
      {"no instance lock", false, false,
       "The database folder cannot be locked; NOTES2.JNL was left in place and nothing was changed.\n"},
      {"no data lock", true, true,
       "The notes file cannot be locked; NOTES2.JNL was left in place and nothing was changed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    start_case(kCases[3]);
    fake.stop_at = fake.writes + 3;  // the journal and one database write made
    ASSERT_TRUE(stopped_import(kCases[3].rin));
    end_stopped_run();
    const Files stopped_files = files();
    if (c.no_lock_file) {
      fake.no_locks = true;
      fake.fail_at = fake.writes + 1;  // NOTES2.LCK's line, and every write after it
    }
    EXPECT_EQ(restart(c.database_locked), 1);
    fake.no_locks = false;
    fake.fail_at = 0;
    EXPECT_EQ(fake.out, c.line);
    EXPECT_TRUE(fs::exists(journal()));
    EXPECT_FALSE(fs::exists(editor_settings.data_dir + "NOTES2.LCK"));
    close_editor_files();
    EXPECT_TRUE(files() == stopped_files);
  }
}

// The import cut by a lost disk cache (the power gone) after any of its
// writes or before any of its syncs, so that only what was synced is on the
// disk: the next start finds no journal while the journal and its folder
// were not synced (the files untouched then), and otherwise repairs as
// after a killed process; either way it leaves exactly the old files or
// exactly the new ones, no journal and a clean check.
TEST_F(JournalTest, ALostDiskCacheAnywhereInTheImportLeavesTheOldNotesOrTheNew) {
  for (const ImportCase& c : kCases) {
    SCOPED_TRACE(c.name);
    start_case(c);
    const Files old_files = files();
    const StopCount before = stop_count();
    ASSERT_FALSE(stopped_import(c.rin));
    const std::vector<StopPoint> points = stop_points_between(before, stop_count());
    close_editor_files();
    const Files new_files = files();
    for (const StopPoint& p : points) {
      SCOPED_TRACE(p.name());
      start_case(c);
      fake_model_disk(db);
      plan_stop(p);
      ASSERT_TRUE(stopped_import(c.rin));
      end_stopped_run();
      // The journal (write 1) and its folder are synced first (syncs 1 and 2).
      const bool journal_on_disk = p.before_sync ? p.k > 2 : p.k > 1;
      const bool all_made = files() == new_files;
      ASSERT_EQ(restart(), -1) << fake.out;
      if (!journal_on_disk) {
        EXPECT_EQ(fake.out, "");
        EXPECT_FALSE(fs::exists(journal()));
        EXPECT_TRUE(pointer_check_clean()) << fake.out;
        close_editor_files();
        EXPECT_TRUE(files() == old_files);
      } else if (all_made) {
        expect_repaired(new_files, std::string(kHadFinished) + std::to_string(c.rin) + " had finished");
      } else {
        expect_repaired(old_files, std::string(kRolledBack) + std::to_string(c.rin) + " was rolled back");
      }
    }
  }
}

TEST_F(JournalTest, NoJournalNothingSaid) {
  start_case(kCases[0]);
  close_editor_files();
  EXPECT_EQ(restart(), -1);
  EXPECT_EQ(fake.out, "");
}

}  // namespace
