// Interpret, draw and read each sheet in one pass, one sheet in memory at a
// time; the drawing goes to cairo in batches, each batch copied into the
// document as soon as it is finished, and the document's structure is
// written after the last sheet. Memory stays the same however long the
// stream: a stream that must be read twice (to choose its language) waits
// in a scratch file when it cannot be read again from its start.
#include "print/pdf_render.h"

#include <vector>

#include "print/drawn_pages.h"
#include "print/odd_pass_pages.h"
#include "print/page_drawing.h"
#include "print/pdf_document.h"
#include "print/report_reading.h"
#include "print/scratch_file.h"

namespace {

// Sheets drawn into one cairo PDF. Each batch embeds its own font subsets
// (a few tens of KiB), and qpdf holds the batch's objects while it is read
// back (about 10 KiB a sheet).
constexpr size_t kBatchSheets = 512;

// Scans the whole input for the language and leaves `*input` at the
// stream's start: the input itself when it can seek back, else a scratch
// copy (`*spool`, to be closed by the caller).
bool choose_language(FILE** input, FILE** spool, PrinterLanguage* language, std::string* error) {
  LanguageScan scan;
  off_t start = ftello(*input);
  bool seekable = start >= 0 && fseeko(*input, start, SEEK_SET) == 0;
  if (!seekable) {
    *spool = open_scratch_file(error);
    if (*spool == nullptr) return false;
  }
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, *input)) > 0) {
    scan_language(&scan, buf, n);
    if (!seekable && std::fwrite(buf, 1, n, *spool) != n) {
      *error = "cannot write a temporary file";
      return false;
    }
  }
  if (std::ferror(*input)) {
    *error = kStreamUnreadable;
    return false;
  }
  *language = scanned_language(scan);
  if (seekable) return fseeko(*input, start, SEEK_SET) == 0 || (*error = kStreamUnreadable, false);
  if (std::fflush(*spool) != 0 || fseeko(*spool, 0, SEEK_SET) != 0) {
    *error = "cannot read a temporary file";
    return false;
  }
  *input = *spool;
  return true;
}

struct Rendering {
  PageDrawing* drawing = nullptr;
  PdfOutput out;
  PdfDocument document;
  ReportReading reading;
  FILE* batch = nullptr;
  std::vector<SheetObjects> batch_sheets;
  bool failed = false;
  std::string error;
};

void finish_current_batch(Rendering* r) {
  if (r->batch == nullptr) return;
  // Cairo ends its PDF in the file even after a failure, before it closes.
  std::string error;
  bool drawn = finish_batch(r->drawing, &error);
  // Merged, the pages' dictionaries wait for the page tree in report order.
  bool merged = r->document.form == DocumentForm::kMerged;
  std::vector<std::string> texts;
  if (!r->failed && (!drawn || !copy_drawn_pages(r->batch, r->batch_sheets, &r->out, &error, merged ? &texts : nullptr))) {
    r->failed = true;
    r->error = error;
  }
  for (size_t i = 0; !r->failed && i < texts.size(); ++i) document_keep_page(&r->document, r->batch_sheets[i].page, texts[i]);
  std::fclose(r->batch);
  r->batch = nullptr;
  r->batch_sheets.clear();
}

void take_sheet(Rendering* r, const PrintedPage& page) {
  if (r->failed) return;
  if (r->batch == nullptr) {
    r->batch = open_scratch_file(&r->error);
    if (r->batch == nullptr) {
      r->failed = true;
      return;
    }
    start_batch(r->drawing, r->batch);
  }
  draw_sheet(r->drawing, page);
  SheetReading sheet = read_report_sheet(page, &r->reading);
  r->batch_sheets.push_back(document_add_sheet(&r->document, page, sheet, &r->reading));
  if (r->batch_sheets.size() == kBatchSheets) finish_current_batch(r);
}

}  // namespace

bool render_pdf(FILE* input, const RenderOptions& options, FILE* pdf, std::string* title, std::string* error) {
  PrinterLanguage language = options.language;
  FILE* spool = nullptr;
  if (!options.language_given && !choose_language(&input, &spool, &language, error)) {
    if (spool != nullptr) std::fclose(spool);
    return false;
  }
  Rendering r;
  r.drawing = start_drawing(error);
  bool ok = r.drawing != nullptr && pdf_start(&r.out, pdf, error) &&
            document_start(&r.document, &r.out, options.form, error);
  std::string odd_title;
  if (ok && options.form == DocumentForm::kMerged &&
      !copy_odd_pass_pages(options.odd_pass, &r.document, &odd_title, error)) {
    *error = kCannotMerge + options.odd_pass_name + ": " + *error;
    document_abandon(&r.document);
    ok = false;
  }
  if (ok) {
    StreamSource source = source_from_file(input);
    print_stream(&source, language, options.paper, [&r](const PrintedPage& page) { take_sheet(&r, page); });
    finish_current_batch(&r);
    if (source.read_error) {
      r.failed = true;
      r.error = kStreamUnreadable;
    } else if (!r.failed && r.document.sheets == 0) {
      r.failed = true;
      r.error = kNothingToPrint;
    }
    if (r.reading.title.empty()) r.reading.title = odd_title;
    if (r.failed) {
      document_abandon(&r.document);
      *error = r.error;
      ok = false;
    } else {
      ok = document_finish(&r.document, &r.reading, error);
    }
    *title = r.reading.title;
  }
  if (r.drawing != nullptr) end_drawing(r.drawing);
  pdf_abandon(&r.out);
  if (spool != nullptr) std::fclose(spool);
  return ok;
}
