// The finished PDF: cairo's drawing with what cairo cannot write cleanly
// added through qpdf's object interface: page labels (the report's page
// numbers), the links of the page references, the outline and the title.
#ifndef GN_PRINT_PDF_DOCUMENT_H_
#define GN_PRINT_PDF_DOCUMENT_H_

#include <string>

#include "print/report_reading.h"

// The document's bytes in `pdf`. False with `error` set when the drawing
// cannot be read.
bool make_pdf_document(const std::string& drawing, const ReportReading& reading, std::string* pdf,
                       std::string* error);

#endif  // GN_PRINT_PDF_DOCUMENT_H_
