// The printable area: the report page's grid, as the printer of the time
// addressed it, and its place on a sheet of today's paper.
//
//   grid      portrait 80 columns at pica (8 inches) by 66 lines at 6 per
//             inch (11 inches); a turned sheet 11 inches by 8
//   scale     the paper's grid_scale, for both axes and every sheet of it
//   place     the scaled grid centred on the sheet
//
// The printer's coordinates (the head's, a printed sheet's) are points in
// the grid from its top left corner, column 0 of the first line; nothing is
// printed outside the grid. Letter and A4 are each a little too small for
// the grid and a margin of 6 mm, which a printer of today needs on every
// side, so the grid is scaled (95% on Letter, 97% on A4).
#ifndef GN_PRINT_PRINTABLE_AREA_H_
#define GN_PRINT_PRINTABLE_AREA_H_

#include "print/paper.h"
#include "print/printed_page.h"

constexpr float kGridWidth = 8.0f * kPointsPerInch;    // 80 columns of pica
constexpr float kGridHeight = 11.0f * kPointsPerInch;  // 66 lines of 1/6 inch
// The margin every glyph keeps from the sheet's edges.
constexpr float kMinimumMargin = 6.0f / 25.4f * kPointsPerInch;

struct PrintableArea {
  float sheet_width, sheet_height;  // the sheet, turned for landscape
  float width, height;              // the grid, in the printer's points
  Placement placement;              // the grid on the sheet
};

PrintableArea printable_area(const Paper& paper, bool turned);

#endif  // GN_PRINT_PRINTABLE_AREA_H_
