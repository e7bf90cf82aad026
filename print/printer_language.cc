// Choosing the printer language, and running a stream through one.
#include "print/printer_language.h"

#include <cstring>

void scan_language(LanguageScan* scan, const char* bytes, size_t n) {
  if (scan->pcl || n == 0) return;
  auto is_pcl = [](char c) { return c == '&' || c == '(' || c == ')' || c == '*'; };
  if (scan->after_escape && is_pcl(bytes[0])) {
    scan->pcl = true;
    return;
  }
  for (const char* p = static_cast<const char*>(std::memchr(bytes, '\x1b', n)); p != nullptr;) {
    size_t at = static_cast<size_t>(p - bytes) + 1;
    if (at == n) break;
    if (is_pcl(bytes[at])) {
      scan->pcl = true;
      return;
    }
    p = static_cast<const char*>(std::memchr(bytes + at, '\x1b', n - at));
  }
  scan->after_escape = bytes[n - 1] == '\x1b';
}

PrinterLanguage scanned_language(const LanguageScan& scan) {
  return scan.pcl ? PrinterLanguage::kPcl : PrinterLanguage::kEscP;
}

PrinterLanguage detect_printer_language(const std::string& stream) {
  LanguageScan scan;
  scan_language(&scan, stream.data(), stream.size());
  return scanned_language(scan);
}

void print_stream(StreamSource* stream, PrinterLanguage language, const Paper& paper,
                  const PageSink& sink) {
  PrintHead head;
  head.sink = sink;
  head_load(&head, paper, false);
  if (language == PrinterLanguage::kPcl) {
    interpret_pcl(stream, &head);
  } else {
    interpret_escp(stream, &head);
  }
  head_finish(&head);
}

void print_stream(const std::string& stream, PrinterLanguage language, const Paper& paper,
                  const PageSink& sink) {
  StreamSource source = source_from_bytes(stream);
  print_stream(&source, language, paper, sink);
}
