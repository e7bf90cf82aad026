// The whole rendering: printer stream in, finished PDF out.
#ifndef GN_PRINT_PDF_RENDER_H_
#define GN_PRINT_PDF_RENDER_H_

#include <string>

#include "print/paper.h"
#include "print/printer_language.h"

struct RenderOptions {
  bool language_given = false;  // else chosen from the stream
  PrinterLanguage language = PrinterLanguage::kEscP;
  Paper paper = kLetterPaper;
};

// False with `error` set when nothing could be drawn or written (a stream
// with nothing on paper is such a failure: there is no page to print).
bool render_pdf(const std::string& stream, const RenderOptions& options, std::string* pdf,
                std::string* error);

#endif  // GN_PRINT_PDF_RENDER_H_
