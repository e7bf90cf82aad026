// The label ranges of the sheets, one run of a report page at a time.
#include "print/page_labels.h"

void label_sheets(PageLabeller* l, uint64_t first_sheet, uint64_t count, int page,
                  std::vector<LabelRange>* out) {
  if (count == 0) return;
  if (page != 0 && count > 1) {
    out->push_back(LabelRange{first_sheet, page, true});
    l->counting = false;
    return;
  }
  // One sheet of a page, or sheets without one: counted on.
  int64_t label = page != 0 ? page : static_cast<int64_t>(first_sheet) + 1;
  if (!l->counting || l->next != label) out->push_back(LabelRange{first_sheet, label, false});
  l->counting = true;
  l->next = label + static_cast<int64_t>(count);
}
