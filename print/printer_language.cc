// Choosing the printer language, and what both languages share.
#include "print/printer_language.h"

PrinterLanguage detect_printer_language(const std::string& stream) {
  for (size_t i = stream.find('\x1b'); i != std::string::npos && i + 1 < stream.size();
       i = stream.find('\x1b', i + 1)) {
    char c = stream[i + 1];
    if (c == '&' || c == '(' || c == ')' || c == '*') return PrinterLanguage::kPcl;
  }
  return PrinterLanguage::kEscP;
}

size_t skip_form_setup(const std::string& stream, size_t i) {
  size_t rs = stream.find('\x1e', i);
  return rs == std::string::npos ? stream.size() : rs + 1;
}

void print_stream(const std::string& stream, PrinterLanguage language, const Paper& paper,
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
