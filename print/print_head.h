// The print head and the paper under it: what both printer languages move.
// The interpreters turn their sequences into these operations.
#ifndef GN_PRINT_PRINT_HEAD_H_
#define GN_PRINT_PRINT_HEAD_H_

#include "print/paper.h"
#include "print/printed_page.h"

// Vertical positions count from the top of the form: an 11-inch form (66
// lines at 6 per inch) sits on the sheet at `form_top` (A4's extra length
// shared above and below it; none on Letter or a turned sheet).
struct PrintHead {
  Paper paper;               // portrait size of the paper loaded
  bool landscape = false;
  float sheet_width = 0, sheet_height = 0;
  float form_top = 0;
  float text_top = 0;        // first line's top, from the form's top
  float text_length = 0;     // lines below text_top + text_length go on over
  float left_margin = 0;     // from the sheet's left edge of column 0
  float x = 0, y = 0;        // y: top of the current line's cell
  float line_spacing = 12;   // 6 lines per inch
  float pitch = 10;          // characters per inch of the current font
  bool double_width = false;
  uint8_t style = 0;
  PrintedPage page;
  int current_line = -1;     // index in page.lines of the line at y, or -1
  PageSink sink;
};

// The left edge of column 0 on the sheet: half an inch in, as the platen of
// a printer holding US paper put it; 80 columns of pica still fit.
constexpr float kColumnZeroInset = 0.5f * kPointsPerInch;
// The baseline lies this far below the top of a line's cell.
constexpr float kBaselineDrop = 9.0f;
constexpr float kFormLength = 11.0f * kPointsPerInch;

// Loads the paper (portrait, or turned) and puts the head at the top left
// of a fresh sheet with an 11-inch form, 6 lines per inch, 10 per inch.
void head_load(PrintHead* h, const Paper& paper, bool landscape);
// Hands the sheet to the sink when it has ink, and starts a new one.
void head_eject(PrintHead* h);
// The cell width of the current font.
float head_cell(const PrintHead& h);
void head_print(PrintHead* h, unsigned char byte);
void head_carriage_return(PrintHead* h);
// Down by `distance`; past the text length the paper goes on to a new sheet.
void head_line_feed(PrintHead* h, float distance);
void head_form_feed(PrintHead* h);
void head_backspace(PrintHead* h);
// To the next tab stop (every 8 columns from column 0), printing blanks.
void head_tab(PrintHead* h);
// The end of the stream: the last sheet out, when it has ink.
void head_finish(PrintHead* h);

#endif  // GN_PRINT_PRINT_HEAD_H_
