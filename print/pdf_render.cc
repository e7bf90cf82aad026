// Interpret, draw and read each sheet in one pass (one sheet in memory at a
// time), then the post-pass over the drawing.
#include "print/pdf_render.h"

#include "print/page_drawing.h"
#include "print/pdf_document.h"
#include "print/report_reading.h"

bool render_pdf(const std::string& stream, const RenderOptions& options, std::string* pdf,
                std::string* error) {
  std::string drawing;
  PageDrawing* d = start_drawing(&drawing, error);
  if (d == nullptr) return false;
  ReportReading reading;
  PrinterLanguage language = options.language_given ? options.language : detect_printer_language(stream);
  print_stream(stream, language, options.paper, [&](const PrintedPage& page) {
    draw_sheet(d, page);
    read_report_sheet(page, &reading);
  });
  finish_report_reading(&reading);
  if (!finish_drawing(d, error)) return false;
  if (reading.footer_pages.empty()) {
    *error = "nothing to print: the stream puts nothing on paper";
    return false;
  }
  return make_pdf_document(drawing, reading, pdf, error);
}
