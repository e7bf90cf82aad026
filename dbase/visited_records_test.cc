// Walks of every length, below and above the switch from the short list to
// the bitmap, and walks after a clear(), whatever form the last one left.
#include "dbase/visited_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A walk over `records`, all distinct: each is new when first met and a
// repeat afterwards; no record outside the walk is seen.
void walk(VisitedRecords* visited, const std::vector<uint16_t>& records, const char* what) {
  SCOPED_TRACE(what);
  for (uint16_t r : records) EXPECT_TRUE(visited->mark(r)) << r;
  EXPECT_EQ(visited->count(), records.size());
  for (uint16_t r : records) {
    EXPECT_TRUE(visited->seen(r)) << r;
    EXPECT_FALSE(visited->mark(r)) << r;
  }
  EXPECT_EQ(visited->count(), records.size());
  for (uint16_t outside : {uint16_t{1}, uint16_t{40001}, uint16_t{65533}}) {
    EXPECT_FALSE(visited->seen(outside)) << outside;
  }
}

// Records 0, 2, 4, ... (n of them) and the last number, 65535.
std::vector<uint16_t> even_records(size_t n) {
  std::vector<uint16_t> records;
  for (size_t i = 0; i + 1 < n; ++i) records.push_back(static_cast<uint16_t>(2 * i));
  if (n > 0) records.push_back(65535);
  return records;
}

TEST(VisitedRecords, WalksOfEveryLengthAndAfterAClear) {
  struct Case {
    const char* what;
    size_t first, second;  // walk lengths, with a clear() between them
  };
  const Case cases[] = {
      {"nothing, then one record", 0, 1},
      {"a short walk twice", 5, 5},
      {"as long as the list holds, then one more", 32, 33},
      {"just past the list, then a short walk over the bitmap", 33, 3},
      {"half the numbers, then a short walk", 32768, 2},
  };
  for (const Case& c : cases) {
    VisitedRecords visited;
    walk(&visited, even_records(c.first), c.what);
    visited.clear();
    EXPECT_EQ(visited.count(), 0u) << c.what;
    for (uint16_t r : even_records(c.first)) EXPECT_FALSE(visited.seen(r)) << c.what << " " << r;
    walk(&visited, even_records(c.second), c.what);
  }
}

}  // namespace
