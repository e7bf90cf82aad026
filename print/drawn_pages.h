// The sheets cairo drew, copied from its PDF into the document: qpdf reads
// the drawing back, and each page with everything it uses (its content,
// resources, fonts) is written under the document's own object numbers,
// streams byte for byte as cairo compressed them.
#ifndef GN_PRINT_DRAWN_PAGES_H_
#define GN_PRINT_DRAWN_PAGES_H_

#include <cstdio>
#include <string>
#include <vector>

#include "print/pdf_document.h"
#include "print/pdf_output.h"

// The drawing in `drawing` holds one page for each of `sheets`, in order.
// False with `error` when it cannot be read.
bool copy_drawn_pages(FILE* drawing, const std::vector<SheetObjects>& sheets, PdfOutput* out,
                      std::string* error);

#endif  // GN_PRINT_DRAWN_PAGES_H_
