// Drawing printed sheets into PDFs with cairo: real text in DejaVu Sans
// Mono (every PC character, embedded as a subset), each glyph in its cell,
// the grid scaled and placed on the sheet as its placement says. The sheets
// are drawn in batches, each batch a PDF of its own in a file, so that
// cairo's memory does not grow with the number of sheets.
#ifndef GN_PRINT_PAGE_DRAWING_H_
#define GN_PRINT_PAGE_DRAWING_H_

#include <cstdio>
#include <string>

#include "print/printed_page.h"

struct PageDrawing;

// Finds the font. Null with `error` set when it is missing.
PageDrawing* start_drawing(std::string* error);
// A new batch, its PDF written into `file`.
void start_batch(PageDrawing* d, FILE* file);
void draw_sheet(PageDrawing* d, const PrintedPage& page);
// Ends the batch's PDF; false with `error` when cairo failed.
bool finish_batch(PageDrawing* d, std::string* error);
// Frees the drawing and the font caches (one drawing a process).
void end_drawing(PageDrawing* d);

#endif  // GN_PRINT_PAGE_DRAWING_H_
