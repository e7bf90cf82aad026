// The grid scaled by the paper's factor and centred on the sheet.
#include "print/printable_area.h"

PrintableArea printable_area(const Paper& paper, bool turned) {
  PrintableArea a;
  a.sheet_width = turned ? paper.height : paper.width;
  a.sheet_height = turned ? paper.width : paper.height;
  a.width = turned ? kGridHeight : kGridWidth;
  a.height = turned ? kGridWidth : kGridHeight;
  a.placement.scale = paper.grid_scale;
  a.placement.left = (a.sheet_width - a.width * paper.grid_scale) / 2;
  a.placement.top = (a.sheet_height - a.height * paper.grid_scale) / 2;
  return a;
}
