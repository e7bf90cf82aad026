// The print head and the paper under it: what both printer languages move.
// The interpreters turn their sequences into these operations.
#ifndef GN_PRINT_PRINT_HEAD_H_
#define GN_PRINT_PRINT_HEAD_H_

#include <cstddef>
#include <vector>

#include "print/paper.h"
#include "print/printable_area.h"
#include "print/printed_page.h"

// Positions are the printer's points in the grid (print/printable_area.h):
// x from column 0, y from the top of the form, the grid's first line.
struct PrintHead {
  Paper paper;               // portrait size of the paper loaded
  bool landscape = false;
  PrintableArea area;        // the grid on the sheet, turned for landscape
  float text_top = 0;        // first line's top
  float text_length = 0;     // lines below text_top + text_length go on over
  float left_margin = 0;     // of column 0
  float x = 0, y = 0;        // y: top of the current line's cell
  float line_spacing = 12;   // 6 lines per inch
  float pitch = 10;          // characters per inch of the current font
  bool double_width = false;
  uint8_t style = 0;
  PrintedPage page;
  int current_line = -1;     // index in page.lines of the line at y, or -1
  // The character stores of the last sheet's lines, emptied, for the next
  // sheet's: a sheet's lines then need no allocation once the first is out.
  std::vector<std::vector<PrintedChar>> spare_lines;
  PageSink sink;
};

// The baseline lies this far below the top of a line's cell.
constexpr float kBaselineDrop = 9.0f;
// The height of the cell a glyph is drawn in, whatever the line spacing: a
// character is printed only when its cell lies inside the grid.
constexpr float kGlyphCellHeight = kPointsPerInch / 6;
// A sheet holds at most this many characters; what is printed on it after
// them is dropped. A full report page holds about 10,000 (66 lines of 160
// condensed columns); the limit bounds the memory of a sheet that a stream
// overprints without end.
constexpr size_t kMaxSheetChars = 200000;

// Loads the paper (portrait, or turned) and puts the head at the top left
// of a fresh sheet with an 11-inch form, 6 lines per inch, 10 per inch.
void head_load(PrintHead* h, const Paper& paper, bool landscape);
// Hands the sheet to the sink when it has ink, and starts a new one.
void head_eject(PrintHead* h);
// The cell width of the current font.
float head_cell(const PrintHead& h);
void head_print(PrintHead* h, unsigned char byte);
void head_carriage_return(PrintHead* h);
// Down by `distance`; past the text length, or the grid's end, the paper
// goes on to a new sheet.
void head_line_feed(PrintHead* h, float distance);
void head_form_feed(PrintHead* h);
void head_backspace(PrintHead* h);
// To the next tab stop (every 8 columns from column 0), printing blanks.
void head_tab(PrintHead* h);
// The end of the stream: the last sheet out, when it has ink.
void head_finish(PrintHead* h);

#endif  // GN_PRINT_PRINT_HEAD_H_
