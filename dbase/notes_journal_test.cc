// The notes journal on its own: its encoding survives a round trip and any
// tear is recognised, before-images know what lay beyond a file's end and
// what an earlier write of the same import left, and journals that cannot be
// trusted are left alone; a lost disk cache at any point of a store or of
// its repair leaves the files as they were or as the store made them.
// (Whole imports stopped at every write: the editor's import_journal_test.cc.)
#include "dbase/notes_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "dbase/record_file.h"
#include "platform/host_fake.h"
#include "testing/database_fixture.h"
#include "testing/stop_points.h"
#include "testing/whole_file.h"

namespace {

using NotesJournalTest = DatabaseTest;

NotesJournal sample_journal() {
  NotesJournal j;
  j.rin = 12;
  j.indiv_length = 17 * 92;
  j.notes_length = 31 * 256;
  j.regions.push_back({kJournalIndiv, 12 * 92, std::vector<uint8_t>(92, 0xAB), std::vector<uint8_t>(92, 1)});
  j.regions.push_back({kJournalNotes, 31 * 256, std::vector<uint8_t>(256, 7), {}});  // beyond the end
  j.regions.push_back({kJournalNotes, 0, {' ', '3', '1'}, {' ', '3', '0'}});
  return j;
}

// The checksum by its definition, a bit at a time: what every journal on disk
// was written with.
uint32_t bitwise_crc32(const uint8_t* data, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

void expect_same(const NotesJournal& a, const NotesJournal& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.rin, b.rin);
  EXPECT_EQ(a.indiv_length, b.indiv_length);
  EXPECT_EQ(a.notes_length, b.notes_length);
  ASSERT_EQ(a.regions.size(), b.regions.size());
  for (size_t i = 0; i < a.regions.size(); ++i) {
    EXPECT_EQ(a.regions[i].file, b.regions[i].file);
    EXPECT_EQ(a.regions[i].offset, b.regions[i].offset);
    EXPECT_EQ(a.regions[i].after, b.regions[i].after);
    EXPECT_EQ(a.regions[i].before, b.regions[i].before);
  }
}

TEST(NotesJournalFormat, RoundTripAndEveryTear) {
  NotesJournal repair = sample_journal();
  repair.kind = kJournalRepair;
  repair.rin = 0;
  for (const NotesJournal& j : {sample_journal(), repair}) {
  SCOPED_TRACE(j.kind == kJournalRepair ? "a repair's journal" : "an import's journal");
  const std::vector<uint8_t> bytes = encode_notes_journal(j);
  NotesJournal back;
  ASSERT_EQ(decode_notes_journal(bytes, &back), kJournalGood);
  expect_same(back, j);

  // A journal cut short anywhere (a stop while it was written) is torn.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
    ASSERT_EQ(decode_notes_journal(cut, &back), kJournalTorn) << n;
  }
  // So is one with any byte changed, but for the version field: a journal of
  // another version is never taken as torn and thrown away.
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> bad = bytes;
    bad[i] ^= 0x10;
    ASSERT_EQ(decode_notes_journal(bad, &back), i == 8 || i == 9 ? kJournalVersion : kJournalTorn) << i;
  }
  }
}

// The kind field: a journal of version 1 (an import's, from before the field)
// is still read; a whole journal of a kind this program does not know is
// refused, never taken as torn.
// The table-driven checksum takes words at a time: every length (the words
// and the bytes left over) at every start within a word gives the checksum
// of its definition, on random bytes; and the check value of "123456789".
TEST(NotesJournalFormat, ChecksumOfEveryLengthAndAlignment) {
  std::mt19937 random(28);
  std::vector<uint8_t> bytes(300 + 16);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (size_t start = 0; start < 16; ++start)
    for (size_t n = 0; n <= 300; ++n)
      ASSERT_EQ(journal_crc32(bytes.data() + start, n), bitwise_crc32(bytes.data() + start, n))
          << "start " << start << ", length " << n;
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(journal_crc32(check, sizeof check), 0xCBF43926u);
}

TEST(NotesJournalFormat, KindsOldAndUnknown) {
  const NotesJournal j = sample_journal();
  std::vector<uint8_t> v2 = encode_notes_journal(j);
  // Version 1: the same bytes without the kind field, its own checksum.
  std::vector<uint8_t> v1;
  for (size_t i = 0; i + 4 < v2.size(); ++i) {
    if (i < 10 || i >= 12) v1.push_back(v2[i]);
  }
  v1[8] = 1;
  const uint32_t length = static_cast<uint32_t>(v1.size() + 4);
  for (int k = 0; k < 4; ++k) v1[32 + k] = static_cast<uint8_t>(length >> (8 * k));
  const uint32_t crc = bitwise_crc32(v1.data(), v1.size());
  for (int k = 0; k < 4; ++k) v1.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  NotesJournal back;
  ASSERT_EQ(decode_notes_journal(v1, &back), kJournalGood);
  expect_same(back, j);

  NotesJournal unknown = j;
  unknown.kind = static_cast<JournalKind>(3);
  EXPECT_EQ(decode_notes_journal(encode_notes_journal(unknown), &back), kJournalVersion);
}

TEST_F(NotesJournalTest, BeforeImagesOfAbsentAndRewrittenBytes) {
  std::string dir = build("person 1 sex=M\nnote:\n| Old.\nperson 2 sex=F\n");
  open_database_file(&database.indiv, dir, kOpenReadWrite);
  open_database_file(&database.notes, dir, kOpenReadWrite);
  const int64_t notes_length = host.length(database.notes.file);
  ASSERT_EQ(notes_length, 3 * 256);  // header, reuse anchor, record 2

  NotesJournal j;
  j.regions.push_back({kJournalNotes, 2 * 256 + 200, std::vector<uint8_t>(100, 9), {}});  // straddles the end
  j.regions.push_back({kJournalNotes, 3 * 256, std::vector<uint8_t>(256, 8), {}});         // beyond it
  j.regions.push_back({kJournalIndiv, 1 * 92, std::vector<uint8_t>(92, 5), {}});
  j.regions.push_back({kJournalIndiv, 1 * 92 + 90, {0, 0}, {}});  // the same bytes again
  std::vector<uint8_t> indiv = read_file_bytes(dir + "INDIV2.DAT");
  std::vector<uint8_t> notes = read_file_bytes(dir + "NOTES2.DAT");
  take_before_images(&j);

  EXPECT_EQ(j.notes_length, notes_length);
  EXPECT_EQ(j.indiv_length, static_cast<int64_t>(indiv.size()));
  EXPECT_EQ(j.regions[0].before, std::vector<uint8_t>(notes.begin() + 712, notes.end()));  // 56 bytes
  EXPECT_TRUE(j.regions[1].before.empty());
  EXPECT_EQ(j.regions[2].before, std::vector<uint8_t>(indiv.begin() + 92, indiv.begin() + 184));
  // What the third write left there, so that undoing last-first restores.
  EXPECT_EQ(j.regions[3].before, (std::vector<uint8_t>{5, 5}));
}

TEST_F(NotesJournalTest, JournalsThatCannotBeTrustedAreLeftAlone) {
  std::string dir = build("person 1 sex=M\nnote:\n| Old.\n");
  open_database_file(&database.indiv, dir, kOpenReadWrite);
  open_database_file(&database.notes, dir, kOpenReadWrite);
  std::vector<uint8_t> notes = read_file_bytes(dir + "NOTES2.DAT");

  NotesJournal j;
  j.rin = 1;
  j.regions.push_back({kJournalNotes, 2 * 256, std::vector<uint8_t>(256, 0), {}});
  take_before_images(&j);
  std::vector<uint8_t> good = encode_notes_journal(j);
  std::vector<uint8_t> later_version = good;
  later_version[8] = 3;
  NotesJournal repair = j;
  repair.kind = kJournalRepair;
  repair.rin = 0;
  NotesJournal unknown = j;
  unknown.kind = static_cast<JournalKind>(7);

  struct Case {
    const char* why;
    std::vector<uint8_t> journal;
    JournalRecovery result;
    std::string line_start;
    bool kept;
  } cases[] = {
      {"a later version", later_version, kRecoveryRefused,
       "NOTES2.JNL of an unfinished notes import left in place: it is not of a form", true},
      {"a kind of journal this program does not know", encode_notes_journal(unknown), kRecoveryRefused,
       "NOTES2.JNL of an unfinished notes import left in place: it is not of a form", true},
      {"torn", std::vector<uint8_t>(good.begin(), good.begin() + 40), kRecoveryDiscarded,
       "An incomplete NOTES2.JNL was removed", false},
      {"an import that wrote nothing yet", good, kRecoveryRolledBack,
       "An unfinished notes import of Rin 1 was rolled back", false},
      {"a repair that wrote nothing yet", encode_notes_journal(repair), kRecoveryRolledBack,
       "An unfinished notes repair was rolled back from NOTES2.JNL: the notes file is as it was", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    write_file_bytes(notes_journal_path(dir), c.journal);
    std::string line;
    EXPECT_EQ(recover_notes_journal(dir, &line), c.result);
    EXPECT_EQ(line.find(c.line_start), 0u) << line;
    EXPECT_EQ(host.exists(notes_journal_path(dir).c_str()), c.kept);
    EXPECT_EQ(read_file_bytes(dir + "NOTES2.DAT"), notes);
  }
  std::string line;
  EXPECT_EQ(recover_notes_journal(dir, &line), kRecoveryNone);
  EXPECT_EQ(line, "");
}

TEST_F(NotesJournalTest, WritingAndTheReportsWarning) {
  std::string dir = build("person 1 sex=M\n");
  EXPECT_EQ(notes_journal_warning(dir), "");
  NotesJournal j = sample_journal();

  // A journal that cannot be written whole is not left behind.
  fake.fail_at = fake.writes + 1;
  EXPECT_EQ(write_notes_journal(dir, j), kJournalNotWritten);
  EXPECT_FALSE(host.exists(notes_journal_path(dir).c_str()));
  fake.fail_at = 0;

  ASSERT_EQ(write_notes_journal(dir, j), kJournalWritten);
  NotesJournal back;
  ASSERT_EQ(decode_notes_journal(read_file_bytes(notes_journal_path(dir)), &back), kJournalGood);
  expect_same(back, j);
  EXPECT_EQ(notes_journal_warning(dir),
            "Warning: NOTES2.JNL shows an unfinished notes import; run GNMEMOS to repair the notes "
            "file.");
  EXPECT_EQ(remove_notes_journal(dir), kJournalRemoved);
  EXPECT_EQ(notes_journal_warning(dir), "");

  // A repair's journal is named as one.
  j.kind = kJournalRepair;
  ASSERT_EQ(write_notes_journal(dir, j), kJournalWritten);
  EXPECT_EQ(notes_journal_warning(dir),
            "Warning: NOTES2.JNL shows an unfinished notes repair; run gncheck --fix-notes or GNMEMOS to "
            "repair the notes file.");
  EXPECT_EQ(remove_notes_journal(dir), kJournalRemoved);
}

// The journal is a name of the program's own: a link planted under it (one
// that leads nowhere, or to a file of the user's) is replaced itself, and
// what it points at is never made nor touched.
TEST_F(NotesJournalTest, ALinkAsTheJournalIsReplacedItsTargetUntouched) {
  std::string dir = build("person 1 sex=M\n");
  const std::string journal = notes_journal_path(dir);
  const std::string nowhere = dir + "/elsewhere.jnl";
  const std::string users = dir + "/users-file.txt";
  write_whole_file(users, "the user's own file\n");
  for (const std::string& target : {nowhere, users}) {
    SCOPED_TRACE(target);
    std::filesystem::remove(journal);
    std::error_code no_links;
    std::filesystem::create_symlink(target, journal, no_links);
    if (no_links) GTEST_SKIP() << "no symbolic link can be made here (Wine): " << no_links.message();
    ASSERT_EQ(write_notes_journal(dir, sample_journal()), kJournalWritten);
    EXPECT_FALSE(std::filesystem::is_symlink(journal));
    NotesJournal back;
    ASSERT_EQ(decode_notes_journal(read_file_bytes(journal), &back), kJournalGood);
    EXPECT_EQ(remove_notes_journal(dir), kJournalRemoved);
  }
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  EXPECT_EQ(read_whole_file(users), "the user's own file\n");
}

// A lost disk cache (the power gone) at any point of a store through the
// journal, and again at any point of the repair at the next start: after
// the repair that follows, both files are exactly as they were, or exactly
// as the store made them once both were synced, and the journal is gone.
TEST_F(NotesJournalTest, ALostDiskCacheAtAnyPointLeavesTheOldFilesOrTheNew) {
  const char kText[] = "person 1 sex=M\nnote:\n| Old.\nperson 2 sex=F\n";
  using Files = std::pair<std::vector<uint8_t>, std::vector<uint8_t>>;  // INDIV2.DAT, NOTES2.DAT
  std::string dir;
  auto files = [&] { return Files{read_file_bytes(dir + "INDIV2.DAT"), read_file_bytes(dir + "NOTES2.DAT")}; };
  auto open_files = [&] {
    close_database_files();
    open_database_file(&database.indiv, dir, kOpenReadWrite);
    open_database_file(&database.notes, dir, kOpenReadWrite);
  };
  // The store: record 2 rewritten, record 3 appended, Rin 2 changed.
  auto store = [&] {
    NotesJournal j;
    j.rin = 2;
    j.regions.push_back({kJournalNotes, 2 * 256, std::vector<uint8_t>(256, 'N'), {}});
    j.regions.push_back({kJournalNotes, 3 * 256, std::vector<uint8_t>(256, 'A'), {}});
    j.regions.push_back({kJournalIndiv, 2 * 92, std::vector<uint8_t>(92, 'I'), {}});
    return write_through_journal(dir, &j);
  };
  // A fresh database whose disk is modelled, the store cut at `stop`, and
  // the files opened again as the next start opens them.
  auto cut_store = [&](const StopPoint& stop) {
    dir = build(kText);
    open_files();
    fake_model_disk(dir);
    plan_stop(stop);
    EXPECT_THROW(store(), FakeStop);
    open_files();
  };
  // The repair at the next start, whole: the files it leaves.
  auto repaired = [&] {
    fake.stop_at = fake.stop_before_sync = 0;
    std::string line;
    recover_notes_journal(dir, &line);
    close_database_files();
    EXPECT_FALSE(host.exists(notes_journal_path(dir).c_str())) << line;
    return files();
  };

  // The store uninterrupted. Its syncs come in this order: the journal, its
  // folder, NOTES2.DAT, INDIV2.DAT, the folder after the journal's removal;
  // only a stop before the last finds both files synced.
  dir = build(kText);
  const Files old_files = files();
  open_files();
  StopCount before = stop_count();
  ASSERT_EQ(store(), kSequenceDone);
  const std::vector<StopPoint> store_stops = stop_points_between(before, stop_count());
  ASSERT_EQ(store_stops.back().name(), "before sync 5");
  close_database_files();
  const Files new_files = files();

  for (const StopPoint& store_stop : store_stops) {
    SCOPED_TRACE("the store cut " + store_stop.name());
    const Files& expected = store_stop.name() == "before sync 5" ? new_files : old_files;
    cut_store(store_stop);
    before = stop_count();
    EXPECT_TRUE(repaired() == expected);
    for (const StopPoint& repair_stop : stop_points_between(before, stop_count())) {
      SCOPED_TRACE("the repair cut " + repair_stop.name());
      cut_store(store_stop);
      plan_stop(repair_stop);
      std::string line;
      EXPECT_THROW(recover_notes_journal(dir, &line), FakeStop);
      open_files();
      EXPECT_TRUE(repaired() == expected);
    }
  }
}

}  // namespace
