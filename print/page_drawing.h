// Drawing printed sheets into a PDF with cairo: real text in DejaVu Sans
// Mono (every PC character, embedded as a subset), each glyph in its cell.
#ifndef GN_PRINT_PAGE_DRAWING_H_
#define GN_PRINT_PAGE_DRAWING_H_

#include <string>

#include "print/printed_page.h"

struct PageDrawing;

// Starts a PDF in memory (`out` receives its bytes). Null with `error` set
// when the font is missing.
PageDrawing* start_drawing(std::string* out, std::string* error);
void draw_sheet(PageDrawing* d, const PrintedPage& page);
// Ends the PDF and frees the drawing and the font caches (one drawing a
// process); false with `error` when cairo failed.
bool finish_drawing(PageDrawing* d, std::string* error);

#endif  // GN_PRINT_PAGE_DRAWING_H_
