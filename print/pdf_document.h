// The document around the drawn sheets, from the report's reading: the page
// tree, the page labels (the report's page numbers), a link over every
// page reference, the outline of the families and the index, the title.
//
//   /Pages       a root over leaves of up to 64 sheets, in stream order
//   /PageLabels  print/page_labels.h
//   /Annots      per sheet with links: /Link, /Rect over the page number's
//                cells, no border, /Dest [sheet /XYZ null top null] of the
//                first sheet of the report page it names
//   /Outlines    one flat list: a family block each and "Index", in report
//                order (by the report page of their sheets, so that the odd
//                pages of two-sided printing do not come first); each /Dest
//                the line it names
//   /Info        /Title the report's heading; the viewer shows it
//                (/ViewerPreferences /DisplayDocTitle)
//
// Whatever grows with the number of sheets (the runs of sheets of each
// report page, the links, the outline's entries) waits in scratch files
// until the end; in memory stay only tables by report page number (at most
// 999,999, the six digits the report's numbers have) and the page tree's
// leaves.
#ifndef GN_PRINT_PDF_DOCUMENT_H_
#define GN_PRINT_PDF_DOCUMENT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "print/pdf_output.h"
#include "print/printed_page.h"
#include "print/report_reading.h"

// The numbers a sheet's objects get in the document.
struct SheetObjects {
  uint32_t page = 0;
  uint32_t parent = 0;  // its leaf of the page tree
  uint32_t annots = 0;  // its array of links, 0 when it has none
};

// Where a sheet, or the block heading of the open family, lies.
struct SheetPlace {
  uint32_t page = 0;
  float height = 0;
  Placement placement;
};

struct PdfDocument {
  PdfOutput* out = nullptr;
  uint32_t pages_root = 0;
  uint64_t sheets = 0;
  std::vector<uint32_t> leaves;  // one in 64 sheets: kept in memory
  std::vector<uint32_t> leaf_kids;
  uint32_t leaf = 0;
  // By report page: the first sheet's page object (0: no sheet) and height.
  std::vector<uint32_t> first_page;
  std::vector<float> first_height;
  // The sheets since the last footer, which belong to the next footer's page.
  uint64_t run_start = 0;
  SheetPlace run_first;
  SheetPlace open_block;  // the sheet of the family block still open
  FILE* runs = nullptr;
  FILE* links = nullptr;
  FILE* entries = nullptr;
  uint64_t entry_count = 0;
  bool failed = false;  // a scratch file could not be written
};

bool document_start(PdfDocument* d, PdfOutput* out, std::string* error);
// The next sheet in the stream, read: the numbers its drawing gets. Takes
// the outline entries the reading has found.
SheetObjects document_add_sheet(PdfDocument* d, const PrintedPage& sheet, const SheetReading& sheet_reading,
                                ReportReading* reading);
// Everything else, after the last sheet's drawing; then the file's end.
bool document_finish(PdfDocument* d, ReportReading* reading, std::string* error);
// Frees what a failed rendering leaves.
void document_abandon(PdfDocument* d);

#endif  // GN_PRINT_PDF_DOCUMENT_H_
