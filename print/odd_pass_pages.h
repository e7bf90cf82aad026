// The odd pass's PDF read back for the even pass of a two-sided run into
// one file (gnpdf -o FILE with GN_PRN_PASS=even): its sheets copied into
// the merged document ahead of the even stream's, each with its report
// page (its label), its links (each names the report page it goes to,
// /Dest (N)) and the outline entries on it. The file is read in batches
// of sheets, one qpdf reading for each, so that memory does not grow with
// its length; only the page tree's nodes that lead to a batch are read.
#ifndef GN_PRINT_ODD_PASS_PAGES_H_
#define GN_PRINT_ODD_PASS_PAGES_H_

#include <cstdio>
#include <string>

#include "print/pdf_document.h"

// Copies every sheet of `file` (the odd pass's PDF, /Info /GnpdfPass
// (odd)) into `d` (DocumentForm::kMerged, no sheet yet); `title` gets the
// file's title. False with `error` when the file is not such a PDF or
// cannot be read.
bool copy_odd_pass_pages(FILE* file, PdfDocument* d, std::string* title, std::string* error);

#endif  // GN_PRINT_ODD_PASS_PAGES_H_
