// The print head: characters into cells along the line, lines down the
// form, and sheets out to the sink.
#include "print/print_head.h"

#include <cmath>

namespace {

// Positions are sums of fractions of an inch; a hair of slack keeps the
// 66th line of 12 points on an 11-inch form.
constexpr float kSlack = 0.01f;

void start_sheet(PrintHead* h) {
  h->page.lines.clear();
  h->page.width = h->sheet_width;
  h->page.height = h->sheet_height;
  h->current_line = -1;
}

PrintedLine& line_at_head(PrintHead* h) {
  float baseline = h->form_top + h->y + kBaselineDrop;
  if (h->current_line < 0 ||
      std::fabs(h->page.lines[static_cast<size_t>(h->current_line)].baseline - baseline) > kSlack) {
    h->page.lines.emplace_back();
    h->page.lines.back().baseline = baseline;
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
  h->sheet_width = landscape ? paper.height : paper.width;
  h->sheet_height = landscape ? paper.width : paper.height;
  h->form_top = h->sheet_height > kFormLength ? (h->sheet_height - kFormLength) / 2 : 0;
  h->text_length = kFormLength;
  h->left_margin = kColumnZeroInset;
  h->x = h->left_margin;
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
  // A character that does not fit before the paper's right edge is not
  // printed, as on a printer; the head still moves on.
  if (h->x + cell <= h->sheet_width + kSlack && h->x >= 0) {
    line_at_head(h).chars.push_back(PrintedChar{byte, h->style, h->x, cell});
  }
  h->x += cell;
}

void head_carriage_return(PrintHead* h) { h->x = h->left_margin; }

void head_line_feed(PrintHead* h, float distance) {
  h->y += distance;
  // The paper's end comes first when the form is longer than the sheet.
  float bottom = std::fmin(h->text_top + h->text_length, h->sheet_height - h->form_top);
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
  float column = std::floor((h->x - kColumnZeroInset) / cell + kSlack);
  float stop = (std::floor(column / 8) + 1) * 8;
  while (column < stop) {
    head_print(h, ' ');
    column += 1;
  }
}

void head_finish(PrintHead* h) { head_eject(h); }
