// Page labels: every sheet carries the number of the report page it
// belongs to (its footer's, or for the first parts of a page longer than
// the form, the footer's of the part that ends it), so that the viewer's
// page box shows the report's own numbers. A sheet no footer follows
// keeps its PDF page number.
//
//   /PageLabels << /Nums [ sheet range ... ] >>, the ranges:
//     << /S /D /St n >>   sheets labelled n, n+1, ...: one sheet a page
//     << /P (n) >>        every sheet "n": the parts of one report page
#ifndef GN_PRINT_PAGE_LABELS_H_
#define GN_PRINT_PAGE_LABELS_H_

#include <cstdint>
#include <vector>

struct LabelRange {
  uint64_t first_sheet;
  int64_t label;
  bool same_label;  // /P: the range's every sheet is `label`
};

struct PageLabeller {
  bool counting = false;  // the last range numbers its sheets
  int64_t next = 0;       // the label it gives the next sheet
};

// The `count` sheets from `first_sheet`, which belong to report page `page`
// (0: no footer follows them), in order; new ranges are appended to `out`.
void label_sheets(PageLabeller* l, uint64_t first_sheet, uint64_t count, int page,
                  std::vector<LabelRange>* out);

#endif  // GN_PRINT_PAGE_LABELS_H_
