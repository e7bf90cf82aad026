// The journal's before-images against the plain way of taking them: writes
// that overlap, touch, nest or repeat, and many at random, each image what
// its write overwrites. (The journal's other cases: notes_journal_test.cc.)
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dbase/notes_journal.h"
#include "dbase/record_file.h"
#include "testing/database_fixture.h"
#include "testing/whole_file.h"

namespace {

using BeforeImagesTest = DatabaseTest;

// What each write overwrites, the plain way: the file played through the
// writes one by one, each before-image read off it just before its write.
std::vector<std::vector<uint8_t>> replayed_before_images(const NotesJournal& j,
                                                         const std::vector<uint8_t>& indiv,
                                                         const std::vector<uint8_t>& notes) {
  std::vector<uint8_t> files[2] = {indiv, notes};
  std::vector<std::vector<uint8_t>> images;
  for (const JournalRegion& r : j.regions) {
    std::vector<uint8_t>& file = files[r.file == kJournalIndiv ? 0 : 1];
    const int64_t original = r.file == kJournalIndiv ? j.indiv_length : j.notes_length;
    std::vector<uint8_t> before;
    for (size_t k = 0; k < r.after.size() && r.offset + static_cast<int64_t>(k) < original; ++k)
      before.push_back(file[static_cast<size_t>(r.offset) + k]);
    images.push_back(before);
    for (size_t k = 0; k < r.after.size(); ++k) {
      const size_t at = static_cast<size_t>(r.offset) + k;
      if (at >= file.size()) file.resize(at + 1);
      file[at] = r.after[k];
    }
  }
  return images;
}

TEST_F(BeforeImagesTest, EachIsWhatItsWriteOverwritesHoweverTheWritesOverlap) {
  std::string dir = build("person 1 sex=M\nnote:\n| Old.\nperson 2 sex=F\nperson 3 sex=M\n");
  open_database_file(&database.indiv, dir, kOpenReadWrite);
  open_database_file(&database.notes, dir, kOpenReadWrite);
  const std::vector<uint8_t> indiv = read_file_bytes(dir + "INDIV2.DAT");
  const std::vector<uint8_t> notes = read_file_bytes(dir + "NOTES2.DAT");
  ASSERT_EQ(notes.size(), 3 * 256u);

  // Writes as (offset, length) in NOTES2.DAT, their bytes numbered by write.
  struct Case {
    const char* why;
    std::vector<std::pair<int64_t, size_t>> writes;
  } cases[] = {
      {"apart", {{0, 12}, {256, 2}, {512, 256}}},
      {"adjacent", {{100, 20}, {120, 20}, {80, 20}, {90, 40}}},
      {"the same bytes again and again", {{300, 10}, {300, 10}, {300, 10}}},
      {"nested", {{200, 100}, {220, 10}, {240, 10}, {210, 60}, {230, 5}}},
      {"one over many", {{10, 5}, {20, 5}, {30, 5}, {40, 5}, {0, 60}, {12, 30}}},
      {"straddling both ends", {{50, 20}, {60, 20}, {40, 25}, {65, 30}, {45, 40}}},
      {"at the same start, shorter and longer", {{400, 30}, {400, 10}, {400, 50}, {405, 1}}},
      {"empty writes", {{100, 0}, {90, 20}, {100, 0}, {95, 10}}},
      {"over the end and beyond it", {{700, 100}, {760, 100}, {900, 10}, {750, 300}, {600, 200}}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // And many at random (a fixed sequence), in both files.
  Case random{"at random", {}};
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int i = 0; i < 400; ++i) random.writes.push_back({next() % 800, next() % 64});
  all.push_back(random);

  for (const Case& c : all) {
    SCOPED_TRACE(c.why);
    NotesJournal j;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      const JournalTarget file = c.why == random.why && i % 3 == 0 ? kJournalIndiv : kJournalNotes;
      j.regions.push_back({file, c.writes[i].first,
                           std::vector<uint8_t>(c.writes[i].second, static_cast<uint8_t>(0x40 + i)), {}});
    }
    take_before_images(&j);
    std::vector<std::vector<uint8_t>> expected = replayed_before_images(j, indiv, notes);
    for (size_t i = 0; i < j.regions.size(); ++i) EXPECT_EQ(j.regions[i].before, expected[i]) << "write " << i;
  }
}

}  // namespace
