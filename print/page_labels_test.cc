// Page labels: the ranges give every sheet its report page's number, the
// parts of a page longer than the form included.
#include "print/page_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Run {
  uint64_t count;
  int page;  // 0: no footer follows
};

// The labels a viewer shows for the sheets of these runs.
std::vector<std::string> labels_of(const std::vector<Run>& runs, size_t* range_count = nullptr) {
  PageLabeller l;
  std::vector<LabelRange> ranges;
  uint64_t sheet = 0;
  for (const Run& r : runs) {
    label_sheets(&l, sheet, r.count, r.page, &ranges);
    sheet += r.count;
  }
  std::vector<std::string> labels;
  for (uint64_t s = 0; s < sheet; ++s) {
    const LabelRange* in = nullptr;
    for (const LabelRange& r : ranges) {
      if (r.first_sheet <= s) in = &r;
    }
    labels.push_back(in == nullptr ? "?"
                                   : std::to_string(in->same_label ? in->label
                                                                   : in->label + static_cast<int64_t>(s - in->first_sheet)));
  }
  if (range_count) *range_count = ranges.size();
  return labels;
}

using Labels = std::vector<std::string>;

TEST(PageLabels, EverySheetCarriesItsReportPage) {
  size_t ranges = 0;
  EXPECT_EQ(labels_of({{1, 1}, {1, 2}, {1, 3}}, &ranges), (Labels{"1", "2", "3"}));
  EXPECT_EQ(ranges, 1u);
  // A 60-line form: each 66-line page takes two sheets.
  EXPECT_EQ(labels_of({{2, 1}, {2, 2}, {2, 3}}), (Labels{"1", "1", "2", "2", "3", "3"}));
  // One long page among short ones; the count goes on after it.
  EXPECT_EQ(labels_of({{1, 1}, {3, 2}, {1, 3}, {1, 4}}, &ranges), (Labels{"1", "2", "2", "2", "3", "4"}));
  EXPECT_EQ(ranges, 3u);
  // Two-sided printing: the odd pages, then the even ones.
  EXPECT_EQ(labels_of({{1, 1}, {1, 3}, {1, 5}, {1, 2}, {1, 4}}), (Labels{"1", "3", "5", "2", "4"}));
  // Sheets no footer follows keep their PDF page numbers.
  EXPECT_EQ(labels_of({{1, 1}, {1, 2}, {2, 0}}, &ranges), (Labels{"1", "2", "3", "4"}));
  EXPECT_EQ(ranges, 1u);
  EXPECT_EQ(labels_of({{1, 7}, {2, 0}}), (Labels{"7", "2", "3"}));
  EXPECT_EQ(labels_of({{3, 0}}), (Labels{"1", "2", "3"}));
}

}  // namespace
