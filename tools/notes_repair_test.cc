// gncheck --fix-notes: each fixable fault of the notes file repaired (the
// pointer check clean afterwards, a second run finds nothing to do), each
// unfixable one reported and left as it was; INDIV2.DAT, MARR2.DAT and
// NAME2.DAT never changed; and the repair stopped after each of its writes
// (whole or torn), or cut by a lost disk cache anywhere, put right at the
// next start of GNMEMOS or of the repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbase/notes_journal.h"
#include "dbase/record_layout.h"
#include "noteedit/editor_settings.h"
#include "noteedit/import_recovery.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"
#include "testing/stop_points.h"
#include "tools/db_builder.h"
#include "tools/gncheck_program.h"

namespace {

namespace fs = std::filesystem;

// Two people with notes (records 2, and 3 -> 4), the reuse list 5 -> 6;
// NOTES2.DAT holds records 0..6 and counts 6.
const char kNotes[] =
    "person 1 sex=M name=\"Aldo /Talmer/\"\n"
    "note:\n"
    "| Aldo's note.\n"
    "person 2 sex=F name=\"Ines /Mardo/\"\n"
    "note:\n"
    "| Ines's note.\n"
    "person 3 sex=F name=\"Mara /Talmer/\"\n"
    "family 1 husband=1 wife=2 children=3\n"
    "notes chain 1 2\n"
    "notes chain 2 3,4\n"
    "reuse 5,6\n";

const char kLeftAlone[] = "Left alone, for a person's decision:";

struct RepairCase {
  const char* fault;
  const char* damage;                 // appended to kNotes
  std::vector<std::string> changes;   // the repair's lines, in order
  std::vector<std::string> left;      // the pointer check's lines left alone
  std::vector<uint16_t> reuse_after;  // the reuse list afterwards
};

const RepairCase kCases[] = {
    // ---- fixable ----
    {"records no chain holds (one with a body)", "records notes 9\nnote_record 7 body=\"stale text\"\n",
     {"Put record 7 on the reuse list with a cleared body: no chain held it.",
      "Put record 8 on the reuse list with a cleared body: no chain held it."},
     {},
     {7, 8, 5, 6}},
    {"a reuse list that loops", "note_record 6 next=5\n",
     {"Cut the reuse list after record 6: its link to record 5 leads back into the list."}, {}, {5, 6}},
    {"a reuse list that leaves the file", "note_record 6 next=900\n",
     {"Cut the reuse list after record 6: its link to record 900 leads outside the file."}, {}, {5, 6}},
    {"a reuse head outside the file (its records then lost)", "note_record 1 next=900\n",
     {"Cut the reuse list at its head (record 1): its link to record 900 leads outside the file.",
      "Put record 5 on the reuse list with a cleared body: no chain held it.",
      "Put record 6 on the reuse list with a cleared body: no chain held it."},
     {},
     {5, 6}},
    {"a reuse list that runs into a person's notes", "note_record 6 next=3\n",
     {"Cut the reuse list after record 6: its link to record 3 leads into the notes of Rin 2."}, {}, {5, 6}},
    {"a header count below the records", "header notes 4\n",
     {"Set the header count of NOTES2.DAT to 6 (it read 4)."}, {}, {5, 6}},
    {"a header count above the records", "header notes 9\n",
     {"Set the header count of NOTES2.DAT to 6 (it read 9)."}, {}, {5, 6}},
    {"a header count that is not a number", "header notes raw=\" 6x\"\n",
     {"Set the header count of NOTES2.DAT to 6 (it read 6)."}, {}, {5, 6}},
    {"a trailing partial record on the reuse list", "size notes 1700\n",
     {"Made the trailing partial record 6 whole with zeros (it is in the reuse list)."}, {}, {5, 6}},
    {"a trailing partial record no chain holds", "records notes 8\nsize notes 1900\n",
     {"Put record 7 on the reuse list with a cleared body: no chain held it (the trailing partial record, now "
      "whole)."},
     {},
     {7, 5, 6}},
    // ---- for a person's decision: reported, left as they are ----
    {"two people on one record", "raw indiv 3 first_note u16=2\n", {},
     {"Pointer error: Rin 3 and Rin 1 both use record 2."}, {5, 6}},
    {"a person's chain that loops", "note_record 4 next=3\n", {},
     {"Pointer error: Record 4 loops back to record 3."}, {5, 6}},
    {"a chain that links into another person's notes", "note_record 2 next=3\n", {},
     {"Pointer error: Rin 2 and Rin 1 both use record 3.", "Pointer error: Rin 2 and Rin 1 both use record 4."},
     {5, 6}},
    {"a person's notes that run into record 1 and the reuse list",
     "records notes 8\nraw indiv 3 first_note u16=1\nnote_record 6 next=5\n",
     {"Left the reuse list and the records no chain holds as they are: the notes of Rin 3 run into record 1 "
      "and on along the reuse list."},
     {"Pointer error: Record 6 loops back to record 5.",
      "Pointer error: Note record 5 is used by Rin 3 and is in reuse chain.",
      "Pointer error: Note record 6 is used by Rin 3 and is in reuse chain.",
      "Pointer error: Note record 7 is not assigned."},
     {5, 6}},
    {"a lost record beside two people on one record", "records notes 8\nraw indiv 3 first_note u16=2\n",
     {"Put record 7 on the reuse list with a cleared body: no chain held it."},
     {"Pointer error: Rin 3 and Rin 1 both use record 2."},
     {7, 5, 6}},
};

class NotesRepair : public EditorTest {
 protected:
  void build(const std::string& text) {
    close_editor_files();
    fs::remove(journal());
    ASSERT_EQ(build_database_from_text(text, db), "");
    editor_settings.data_dir = db + "/";
    fake.out.clear();
  }
  // The case's database built; its description returned.
  std::string build_case(const RepairCase& c) {
    const std::string text = std::string(kNotes) + c.damage;
    build(text);
    return text;
  }
  int repair() {
    fake.out.clear();
    return run_gncheck({"--fix-notes", db});
  }
  // The run's lines after its first ("Repairing the notes file of ...").
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::istringstream in(fake.out);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  std::vector<uint8_t> others() {
    std::vector<uint8_t> all = file_bytes("INDIV2.DAT");
    for (const char* f : {"MARR2.DAT", "NAME2.DAT"}) {
      std::vector<uint8_t> b = file_bytes(f);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }
};

TEST_F(NotesRepair, FixesWhatIsSafeAndLeavesTheRest) {
  for (const RepairCase& c : kCases) {
    SCOPED_TRACE(c.fault);
    build(std::string(kNotes) + c.damage);
    const std::vector<uint8_t> other_files = others();
    const std::vector<uint8_t> notes_before = file_bytes("NOTES2.DAT");
    const DecodedDatabase before = decoded();
    std::vector<std::string> expected = c.changes;
    if (c.changes.empty()) expected.push_back("Nothing to repair in NOTES2.DAT.");
    if (c.left.empty()) {
      expected.push_back("NOTES2.DAT passes the pointer check.");
    } else {
      expected.push_back(kLeftAlone);
      for (const std::string& l : c.left) expected.push_back("  " + l);
    }
    EXPECT_EQ(repair(), c.left.empty() ? 0 : 1);
    EXPECT_EQ(lines(), expected) << fake.out;
    EXPECT_EQ(others(), other_files);
    EXPECT_FALSE(fs::exists(journal()));
    if (c.changes.empty()) {
      EXPECT_EQ(file_bytes("NOTES2.DAT"), notes_before);
    }

    DecodedDatabase after = decoded();
    EXPECT_EQ(after.reuse_chain, c.reuse_after);
    EXPECT_EQ(after.notes_bytes % kNoteSize, 0u);
    EXPECT_EQ(after.notes_count, after.notes_bytes / kNoteSize - 1);
    for (uint16_t r : after.reuse_chain) {
      const std::vector<uint8_t>& rec = after.notes[r];
      EXPECT_TRUE(std::all_of(rec.begin() + kNoteBody, rec.end(), [](uint8_t b) { return b == 0; })) << r;
    }
    // The notes of the people are what they were.
    EXPECT_EQ(after.notes_of.size(), before.notes_of.size());
    for (const auto& [rin, notes] : before.notes_of) {
      EXPECT_EQ(after.notes_of[rin].lines, notes.lines) << rin;
      EXPECT_EQ(after.notes_of[rin].records, notes.records) << rin;
    }
    // A second run finds nothing more to do.
    const std::vector<uint8_t> repaired = file_bytes("NOTES2.DAT");
    EXPECT_EQ(repair(), c.left.empty() ? 0 : 1);
    EXPECT_EQ(file_bytes("NOTES2.DAT"), repaired);
    for (const std::string& line : lines()) {
      for (const char* change : {"Put ", "Cut ", "Set ", "Made "}) EXPECT_NE(line.find(change), 0u) << line;
    }
  }
}

// A notes file cut inside its first two records (found by fuzzing: the
// padding was planned but not said, so nothing was written).
TEST_F(NotesRepair, ANotesFileShorterThanItsFirstTwoRecordsIsMadeWhole) {
  for (int size : {92, 300}) {
    SCOPED_TRACE(size);
    build("person 1 sex=M name=\"Aldo /Talmer/\"\nsize notes " + std::to_string(size) + "\n");
    const std::vector<uint8_t> other_files = others();
    EXPECT_EQ(repair(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Made NOTES2.DAT 512 bytes long with zeros (it held " + std::to_string(size) +
                               " bytes, less than its header and reuse records).",
                           "NOTES2.DAT passes the pointer check."}))
        << fake.out;
    EXPECT_EQ(file_bytes("NOTES2.DAT").size(), 2 * kNoteSize);
    EXPECT_EQ(others(), other_files);
    EXPECT_EQ(repair(), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Nothing to repair in NOTES2.DAT.",
                                                 "NOTES2.DAT passes the pointer check."}));
  }
}

TEST_F(NotesRepair, AnImportsJournalIsLeftToGnmemos) {
  build(kNotes);
  // The head of an import's journal, the rest cut.
  std::ofstream(journal(), std::ios::binary) << std::string("GNNOTJNL\x02\0\x01\0torn", 16);
  const std::vector<uint8_t> notes = file_bytes("NOTES2.DAT");
  EXPECT_EQ(repair(), 1);
  EXPECT_EQ(lines(), std::vector<std::string>{"NOTES2.JNL shows an unfinished notes import: start GNMEMOS to "
                                              "repair it first; nothing was changed."});
  EXPECT_TRUE(fs::exists(journal()));
  EXPECT_EQ(file_bytes("NOTES2.DAT"), notes);
}

// The repair's journal cut at every length, as by a stop while it was
// written (so before any write to the notes file): the next repair removes
// it with the line for an incomplete journal, naming the notes repair once
// its head says so (12 bytes), and then repairs as if nothing had happened.
// Before, the report and the check call it what it is.
TEST_F(NotesRepair, ARepairJournalCutAtEveryLengthIsRemovedByTheNextRepair) {
  const std::string text = std::string(kNotes) + kCases[0].damage;
  build(text);
  ASSERT_EQ(repair(), 0);
  const Files repaired = files();
  build(text);
  fake.stop_at = fake.writes + 1;  // the journal written whole, nothing else
  ASSERT_TRUE(stopped([this] { repair(); }));
  end_stopped_run();
  const std::vector<uint8_t> whole = file_bytes("NOTES2.JNL");
  ASSERT_GT(whole.size(), 12u);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    build(text);
    std::ofstream(journal(), std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), cut);
    EXPECT_EQ(pending_journal_text(db + "/"),
              cut < 12 ? "NOTES2.JNL is an incomplete journal, cut before anything was written; GNMEMOS or "
                         "gncheck --fix-notes removes it."
                       : "NOTES2.JNL shows an unfinished notes repair; run gncheck --fix-notes or GNMEMOS to "
                         "repair the notes file.");
    EXPECT_EQ(repair(), 0);
    std::vector<std::string> said = lines();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], cut < 12 ? "An incomplete NOTES2.JNL was removed: the writer that began it had written "
                                  "nothing."
                                : "An incomplete NOTES2.JNL was removed: its notes repair had written nothing.");
    EXPECT_FALSE(fs::exists(journal()));
    EXPECT_TRUE(files() == repaired);
  }
}

// The cases whose repairs are stopped on their way.
const RepairCase* const kStoppedCases[] = {&kCases[0], &kCases[3], &kCases[5], &kCases[9]};

// The repair stopped after its k-th write (the journal is write 1), whole or
// torn, as by a killed process; then the next start:
//   GNMEMOS          rolls back (or keeps a repair whose every write was made)
//                    and says so in one line naming a notes repair
//   gncheck --fix-notes   does the same, then repairs again: the files end as
//                    after an uninterrupted repair
TEST_F(NotesRepair, EveryStopOfTheRepairIsRepairedAtTheNextStart) {
  for (const RepairCase* c : kStoppedCases) {
    SCOPED_TRACE(c->fault);
    const std::string text = build_case(*c);
    const Files old_files = files();
    int before = fake.writes;
    ASSERT_EQ(repair(), 0) << fake.out;
    const int writes = fake.writes - before;
    const Files new_files = files();
    ASSERT_GE(writes, 2);

    for (bool by_gnmemos : {true, false}) {
      for (size_t torn : {size_t{0}, size_t{100}}) {
        for (int k = 1; k <= writes; ++k) {
          SCOPED_TRACE(std::string(by_gnmemos ? "GNMEMOS" : "gncheck --fix-notes") + " after write " +
                       std::to_string(k) + (torn ? ", torn" : ""));
          build(text);
          fake.stop_at = fake.writes + k;
          fake.torn_bytes = torn;
          ASSERT_TRUE(stopped([this] { repair(); }));
          ASSERT_TRUE(fs::exists(journal()));
          // (A journal shorter than the tear is written whole.)
          const bool journal_torn = k == 1 && torn && fs::file_size(journal()) == torn;
          end_stopped_run();
          const bool all_made = files() == new_files;
          std::string expected_line =
              journal_torn ? "An incomplete NOTES2.JNL was removed: its notes repair had written nothing."
              : all_made     ? "The notes repair had finished; NOTES2.JNL was removed."
                             : "An unfinished notes repair was rolled back from NOTES2.JNL: the notes file is "
                               "as it was before the repair.";
          fake.out.clear();
          if (by_gnmemos) {
            open_editor_files(editor_settings.data_dir);
            ASSERT_EQ(exit_status_of([] { recover_unfinished_import(editor_settings.data_dir, true); }), -1);
            EXPECT_EQ(fake.out, expected_line + "\n");
            close_editor_files();
            EXPECT_TRUE(files() == (all_made ? new_files : old_files));
          } else {
            EXPECT_EQ(repair(), 0) << fake.out;
            EXPECT_EQ(lines().front(), expected_line);
            EXPECT_TRUE(files() == new_files);
          }
          EXPECT_FALSE(fs::exists(journal()));
        }
      }
    }
  }
}

// The repair cut by a lost disk cache (the power gone) after any of its
// writes or before any of its syncs, so that only what was synced is on the
// disk: the next start of GNMEMOS leaves the notes file exactly as it was or
// exactly as repaired, and the next gncheck --fix-notes ends as after an
// uninterrupted repair; neither leaves a journal.
TEST_F(NotesRepair, ALostDiskCacheAnywhereInTheRepairIsRepairedAtTheNextStart) {
  for (const RepairCase* c : kStoppedCases) {
    SCOPED_TRACE(c->fault);
    const std::string text = build_case(*c);
    const Files old_files = files();
    const StopCount before = stop_count();
    ASSERT_EQ(repair(), 0) << fake.out;
    const std::vector<StopPoint> points = stop_points_between(before, stop_count());
    const Files new_files = files();

    for (bool by_gnmemos : {true, false}) {
      for (const StopPoint& p : points) {
        SCOPED_TRACE(std::string(by_gnmemos ? "GNMEMOS " : "gncheck --fix-notes ") + p.name());
        build(text);
        fake_model_disk(db);
        plan_stop(p);
        ASSERT_TRUE(stopped([this] { repair(); }));
        end_stopped_run();
        const bool all_made = files() == new_files;
        fake.out.clear();
        if (by_gnmemos) {
          open_editor_files(editor_settings.data_dir);
          ASSERT_EQ(exit_status_of([] { recover_unfinished_import(editor_settings.data_dir, true); }), -1);
          close_editor_files();
          EXPECT_TRUE(files() == (all_made ? new_files : old_files)) << fake.out;
        } else {
          EXPECT_EQ(repair(), 0) << fake.out;
          EXPECT_TRUE(files() == new_files) << fake.out;
        }
        EXPECT_FALSE(fs::exists(journal()));
      }
    }
  }
}

// One writer per database: the repair takes the instance lock on the data
// folder and the data lock for writing before it reads or writes anything;
// the check reads under the data lock for reading and takes no folder lock.
TEST_F(NotesRepair, LocksComeFirstAndABusyDatabaseIsLeftAsItWas) {
  build(std::string(kNotes) + kCases[0].damage);
  const Files old_files = files();
  fake.lock_log.clear();
  EXPECT_EQ(run_gncheck({db}), 1);
  EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"read", "release"}));

  fake.lock_log.clear();
  fake.folder_lock_busy_at = fake.folder_locks + 1;
  fake.folder_lock_holder = 4242;
  EXPECT_EQ(repair(), 1);
  EXPECT_EQ(fake.out, "Another GNMEMOS or gncheck --fix-notes (process 4242) is using this database; nothing was "
                      "changed.\n");
  EXPECT_TRUE(fake.lock_log.empty());

  fake.data_lock_busy = -1;
  fake.err.clear();
  EXPECT_EQ(repair(), 1);
  EXPECT_EQ(fake.out, "The notes file stayed busy; nothing was changed.\n");
  EXPECT_EQ(fake.err, "Waiting for another program to finish with the notes file...\n");
  EXPECT_TRUE(files() == old_files);
  EXPECT_FALSE(fs::exists(journal()));
  // The check waits as long, and then says it checked nothing.
  fake.out.clear();
  fake.err.clear();
  EXPECT_EQ(run_gncheck({db}), 1);
  EXPECT_EQ(fake.out, "");
  EXPECT_EQ(fake.err, "Waiting for another program to finish with the notes file...\n"
                      "gncheck: the notes file stayed busy; nothing was checked.\n");

  fake.data_lock_busy = 0;
  // A folder that cannot be locked, not even by a lock file (its line cannot
  // be written), is left as it was too.
  fake.folder_lock_fails = true;
  fake.fail_at = fake.writes + 1;
  EXPECT_EQ(repair(), 1);
  fake.folder_lock_fails = false;
  fake.fail_at = 0;
  EXPECT_EQ(fake.out, "The database folder cannot be locked; nothing was changed.\n");
  EXPECT_TRUE(files() == old_files);
  EXPECT_FALSE(fs::exists(db + "/GNMEMOS.LCK"));

  fake.lock_log.clear();
  EXPECT_EQ(repair(), 0) << fake.out;
  EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"folder " + db, "write", "release"}));
  EXPECT_FALSE(files() == old_files);
}

TEST_F(NotesRepair, FailedWritesEndTheRunAndLeaveTheFilesRepairable) {
  struct Case {
    const char* why;
    int fail_at;  // counted from the repair's first write (the journal)
    const char* error;
    bool journal_kept;
  } cases[] = {
      {"the journal cannot be written", 1, "Error writing the notes journal NOTES2.JNL: ", false},
      {"a write to NOTES2.DAT fails", 2, "Error writing NOTES2.DAT: ", true},
  };
  for (const Case& f : cases) {
    SCOPED_TRACE(f.why);
    build(std::string(kNotes) + kCases[0].damage);
    const Files old_files = files();
    fake.fail_at = fake.writes + f.fail_at;
    EXPECT_EQ(repair(), 1);
    ASSERT_GE(lines().size(), 1u) << fake.out;
    EXPECT_EQ(lines()[0].find(f.error), 0u) << fake.out;
    EXPECT_EQ(fs::exists(journal()), f.journal_kept);
    end_stopped_run();
    if (f.journal_kept) {
      // The failing disk failed the rollback at once as well; the next run
      // rolls back, then repairs.
      EXPECT_EQ(repair(), 0) << fake.out;
      EXPECT_EQ(lines()[0].find("An unfinished notes repair was rolled back"), 0u) << fake.out;
      EXPECT_FALSE(files() == old_files);
    } else {
      EXPECT_TRUE(files() == old_files);
    }
    EXPECT_FALSE(fs::exists(journal()));
  }
}

}  // namespace
