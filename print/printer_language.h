// The two printer languages GN_TREES.CFG files are written for, and the
// choice between them.
#ifndef GN_PRINT_PRINTER_LANGUAGE_H_
#define GN_PRINT_PRINTER_LANGUAGE_H_

#include <string>

#include "print/paper.h"
#include "print/print_head.h"
#include "print/stream_source.h"

enum class PrinterLanguage { kEscP, kPcl };

// PCL when the stream holds one of its parameterised sequences (ESC and one
// of '&', '(', ')', '*'), else ESC/P. The scan takes the stream in pieces.
struct LanguageScan {
  bool pcl = false;
  bool after_escape = false;  // the last piece ended in ESC
};
void scan_language(LanguageScan* scan, const char* bytes, size_t n);
PrinterLanguage scanned_language(const LanguageScan& scan);
PrinterLanguage detect_printer_language(const std::string& stream);

// Each interpreter runs the whole stream through a loaded head; the sheets
// reach the head's sink. Every escape sequence is consumed whole with its
// parameters by that language's grammar (cut at the end of the stream, it
// is dropped), and no control byte is ever printed. The form set-up
// sequence of GN_TREES (GS ... RS) is a printer control in both.
//
// A byte 27 inside a name or a note is, to the printer, the start of a
// sequence, and the renderer takes it so: it cannot tell the two apart, and
// printing it as text would give what no printer of the time gave. The
// bytes it takes are consumed by the grammar; the rest of the line prints.
void interpret_escp(StreamSource* stream, PrintHead* head);
void interpret_pcl(StreamSource* stream, PrintHead* head);

// Loads the paper, runs the stream in the language given.
void print_stream(StreamSource* stream, PrinterLanguage language, const Paper& paper,
                  const PageSink& sink);
void print_stream(const std::string& stream, PrinterLanguage language, const Paper& paper,
                  const PageSink& sink);

#endif  // GN_PRINT_PRINTER_LANGUAGE_H_
