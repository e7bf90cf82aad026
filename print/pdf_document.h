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
// Two-sided printing into one file takes two documents. The odd pass's
// (DocumentForm::kOddPass) is whole on its own but for its links to even
// pages: every link names its report page instead (/Dest (N)), the
// catalog's /Names /Dests defines the names of the pages it holds, and
// /Info says /GnpdfPass (odd). The even pass reads that file back
// (print/odd_pass_pages.h) and makes the merged document (kMerged): the
// odd file's sheets first, then the stream's, the page tree in report
// order (the sheets sorted by report page, stably, as the outline is), each
// page's dictionary written at the end with its leaf; labels, links and
// outline as a one-sided document has them.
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

enum class DocumentForm {
  kWhole,    // one stream, its sheets in stream order
  kOddPass,  // the odd pages of a two-sided run, to be merged: links by name
  kMerged,   // the odd pass's file and the even stream, in report order
};
// /Info's key and value in the odd pass's file.
constexpr char kOddPassKey[] = "/GnpdfPass";
constexpr char kOddPassValue[] = "odd";

// The numbers a sheet's objects get in the document.
struct SheetObjects {
  uint32_t page = 0;
  uint32_t parent = 0;  // its leaf of the page tree; 0 (merged) until the end
  uint32_t annots = 0;  // its array of links, 0 when it has none
};

// A link of a copied sheet: its rectangle in PDF points, the report page
// it names.
struct CopiedLink {
  float x0, y0, x1, y1;
  int target;
};

// Where a sheet, or the block heading of the open family, lies.
struct SheetPlace {
  uint32_t page = 0;
  float height = 0;
  Placement placement;
};

struct PdfDocument {
  DocumentForm form = DocumentForm::kWhole;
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
  uint64_t copied = 0;  // merged: the sheets of the odd pass's file, first
  FILE* page_texts = nullptr;  // merged: each sheet's page dictionary
  bool failed = false;  // a scratch file could not be written
};

bool document_start(PdfDocument* d, PdfOutput* out, DocumentForm form, std::string* error);
// The next sheet in the stream, read: the numbers its drawing gets. Takes
// the outline entries the reading has found.
SheetObjects document_add_sheet(PdfDocument* d, const PrintedPage& sheet, const SheetReading& sheet_reading,
                                ReportReading* reading);
// Merged: a sheet of the odd pass's file, ahead of the stream's sheets,
// with its report page (0: none), its height and its links; then the
// outline entries of the copied sheets, in the order of their sheets
// (`y` in PDF points).
SheetObjects document_add_copied_sheet(PdfDocument* d, int report_page, float height,
                                       const std::vector<CopiedLink>& links);
void document_add_copied_entry(PdfDocument* d, uint64_t sheet, uint32_t page_object, float y,
                               const std::string& title);
// Merged: the page dictionary of each sheet, in the order of the sheets,
// given as what follows its /Parent (print/drawn_pages.h), written at the
// end under its leaf.
void document_keep_page(PdfDocument* d, uint32_t page_object, const std::string& after_parent);
// Everything else, after the last sheet's drawing; then the file's end.
bool document_finish(PdfDocument* d, ReportReading* reading, std::string* error);
// Frees what a failed rendering leaves.
void document_abandon(PdfDocument* d);

#endif  // GN_PRINT_PDF_DOCUMENT_H_
