// The print head: characters into cells along the line, lines down the
// form, and sheets out to the sink.
#include "print/print_head.h"

#include <cmath>
#include <utility>

namespace {

// Positions are sums of fractions of an inch; a hair of slack keeps the
// 66th line of 12 points on an 11-inch form.
constexpr float kSlack = 0.01f;

void start_sheet(PrintHead* h) {
  for (PrintedLine& line : h->page.lines) {
    line.chars.clear();
    h->spare_lines.push_back(std::move(line.chars));
  }
  h->page.lines.clear();
  h->page.char_count = 0;
  h->page.width = h->area.sheet_width;
  h->page.height = h->area.sheet_height;
  h->page.placement = h->area.placement;
  h->current_line = -1;
}

PrintedLine& line_at_head(PrintHead* h) {
  float baseline = h->y + kBaselineDrop;
  if (h->current_line < 0 ||
      std::fabs(h->page.lines[static_cast<size_t>(h->current_line)].baseline - baseline) > kSlack) {
    h->page.lines.emplace_back();
    h->page.lines.back().baseline = baseline;
    if (!h->spare_lines.empty()) {
      h->page.lines.back().chars = std::move(h->spare_lines.back());
      h->spare_lines.pop_back();
    }
    h->current_line = static_cast<int>(h->page.lines.size()) - 1;
  }
  return h->page.lines[static_cast<size_t>(h->current_line)];
}

}  // namespace

void head_load(PrintHead* h, const Paper& loaded, bool landscape) {
  Paper paper = loaded;  // may be h->paper itself
  PageSink sink = h->sink;
  *h = PrintHead();
  h->sink = sink;
  h->paper = paper;
  h->landscape = landscape;
  h->area = printable_area(paper, landscape);
  h->text_length = h->area.height;
  start_sheet(h);
}

void head_eject(PrintHead* h) {
  if (page_has_ink(h->page) && h->sink) h->sink(h->page);
  start_sheet(h);
  h->y = h->text_top;
}

float head_cell(const PrintHead& h) {
  return kPointsPerInch / h.pitch * (h.double_width ? 2.0f : 1.0f);
}

void head_print(PrintHead* h, unsigned char byte) {
  float cell = head_cell(*h);
  // A character whose cell does not lie inside the grid is not printed, as
  // on a printer past the paper's edge; the head still moves on.
  if (h->x >= -kSlack && h->x + cell <= h->area.width + kSlack && h->y >= -kSlack &&
      h->y + kGlyphCellHeight <= h->area.height + kSlack && h->page.char_count < kMaxSheetChars) {
    line_at_head(h).chars.push_back(PrintedChar{byte, h->style, h->x, cell});
    ++h->page.char_count;
  }
  h->x += cell;
}

void head_carriage_return(PrintHead* h) { h->x = h->left_margin; }

void head_line_feed(PrintHead* h, float distance) {
  h->y += distance;
  // The grid's end comes first when the form is longer than it.
  float bottom = std::fmin(h->text_top + h->text_length, h->area.height);
  if (h->y + h->line_spacing > bottom + kSlack) head_eject(h);
}

void head_form_feed(PrintHead* h) {
  head_eject(h);
  h->x = h->left_margin;
}

void head_backspace(PrintHead* h) {
  h->x -= head_cell(*h);
  if (h->x < h->left_margin) h->x = h->left_margin;
}

void head_tab(PrintHead* h) {
  float cell = head_cell(*h);
  float column = std::floor(h->x / cell + kSlack);
  float stop = (std::floor(column / 8) + 1) * 8;
  while (column < stop) {
    head_print(h, ' ');
    column += 1;
  }
}

void head_finish(PrintHead* h) { head_eject(h); }
