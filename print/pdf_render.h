// The whole rendering: printer stream in, finished PDF out.
#ifndef GN_PRINT_PDF_RENDER_H_
#define GN_PRINT_PDF_RENDER_H_

#include <cstdio>
#include <string>

#include "print/paper.h"
#include "print/pdf_document.h"
#include "print/printer_language.h"

struct RenderOptions {
  bool language_given = false;  // else chosen from the stream
  PrinterLanguage language = PrinterLanguage::kEscP;
  Paper paper = kLetterPaper;
  DocumentForm form = DocumentForm::kWhole;
  FILE* odd_pass = nullptr;     // kMerged: the odd pass's PDF, its sheets first
  std::string odd_pass_name;    // and its name, for the messages
};

// The error of a stream that could not be read, and of one that puts
// nothing on paper.
constexpr char kStreamUnreadable[] = "cannot read the stream";
constexpr char kNothingToPrint[] = "nothing to print: the stream puts nothing on paper";
// The start of the error of an odd pass's PDF that cannot be merged (its
// name and why follow).
constexpr char kCannotMerge[] = "cannot merge the even pages into ";

// Renders the stream read from `input` (to its end) into `pdf`, a file open
// for writing at its start. `title` gets the report's heading (UTF-8, empty
// when the stream has none). False with `error` set when nothing could be
// read, drawn or written (a stream with nothing on paper is such a failure:
// there is no page to print, kNothingToPrint; merged, the odd pass's sheets
// are pages enough); `pdf` then holds no finished document.
bool render_pdf(FILE* input, const RenderOptions& options, FILE* pdf, std::string* title, std::string* error);

#endif  // GN_PRINT_PDF_RENDER_H_
