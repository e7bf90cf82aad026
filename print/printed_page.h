// What the printer made of its stream: sheets of printed characters, each
// with its place on the sheet, ready to be drawn and to be read back.
#ifndef GN_PRINT_PRINTED_PAGE_H_
#define GN_PRINT_PRINTED_PAGE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Positions are the printer's: points (1/72 inch) from the top left corner
// of the report page's grid (print/printable_area.h). The sheet holds the
// grid scaled and moved by its placement.
constexpr float kPointsPerInch = 72.0f;

// Printer points to the sheet's: left + scale * x, top + scale * y.
struct Placement {
  float scale = 1, left = 0, top = 0;
};

enum PrintStyle : uint8_t {
  kStyleBold = 1,
  kStyleItalic = 2,
  kStyleUnderline = 4,
};

struct PrintedChar {
  unsigned char byte;  // a PC character (code page 437); a blank is 0x20
  uint8_t style;       // PrintStyle bits
  float x;             // left edge of its cell
  float width;         // the cell: 72 / pitch, twice that in double width
};

// One print line: the characters printed at one vertical position, in the
// order they were printed, so that chars[k] is column k of a report line.
struct PrintedLine {
  float baseline = 0;
  std::vector<PrintedChar> chars;
};

struct PrintedPage {
  float width = 0, height = 0;  // the sheet in its own points, turned for landscape
  Placement placement;
  std::vector<PrintedLine> lines;
  size_t char_count = 0;  // of all lines
};

// The line's characters as PC bytes.
std::string line_text(const PrintedLine& line);
// True when something would show on paper (a character other than a blank,
// or an underlined blank).
bool page_has_ink(const PrintedPage& page);

// Receives every sheet that has ink on it, in order.
using PageSink = std::function<void(const PrintedPage&)>;

#endif  // GN_PRINT_PRINTED_PAGE_H_
