// The sheets cairo drew, copied from its PDF into the document: qpdf reads
// the drawing back, and each page with everything it uses (its content,
// resources, fonts) is written under the document's own object numbers,
// streams byte for byte as cairo compressed them.
#ifndef GN_PRINT_DRAWN_PAGES_H_
#define GN_PRINT_DRAWN_PAGES_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "print/pdf_document.h"
#include "print/pdf_output.h"

// The drawing in `drawing` holds one page for each of `sheets`, in order.
// False with `error` when it cannot be read. With `after_parent`, the
// pages' own dictionaries are not written but given there, each as what
// follows its /Parent (for a document that writes them at its end).
bool copy_drawn_pages(FILE* drawing, const std::vector<SheetObjects>& sheets, PdfOutput* out,
                      std::string* error, std::vector<std::string>* after_parent = nullptr);
// What copies from one source made: its objects' numbers in the document,
// kept from one batch of its pages to the next, so that an object that
// pages of two batches share is copied once; `added`, the objects each
// call copied (appended).
struct CopiedObjects {
  std::map<QPDFObjGen, uint32_t> numbers;
  std::vector<QPDFObjGen> added;
};
// The same for pages of a document that qpdf holds (one for each of
// `sheets`); their links are not copied (the sheets' own are written).
// With `copied`, the copies of earlier batches of the same source are
// used again. Throws what qpdf throws.
void copy_pages(const std::vector<QPDFObjectHandle>& pages, const std::vector<SheetObjects>& sheets,
                PdfOutput* out, std::vector<std::string>* after_parent, CopiedObjects* copied = nullptr);

#endif  // GN_PRINT_DRAWN_PAGES_H_
