// Running a stream through an interpreter and looking at the sheets.
#ifndef GN_TESTING_PRINTED_SHEETS_H_
#define GN_TESTING_PRINTED_SHEETS_H_

#include <string>
#include <vector>

#include "print/printer_language.h"

inline std::vector<PrintedPage> sheets_of(const std::string& stream, PrinterLanguage language,
                                          const Paper& paper = kLetterPaper) {
  std::vector<PrintedPage> sheets;
  print_stream(stream, language, paper, [&sheets](const PrintedPage& p) { sheets.push_back(p); });
  return sheets;
}

// The sheets' lines as text, "|" between sheets.
inline std::string texts_of(const std::vector<PrintedPage>& sheets) {
  std::string out;
  for (size_t s = 0; s < sheets.size(); ++s) {
    if (s > 0) out += "|";
    for (size_t l = 0; l < sheets[s].lines.size(); ++l) {
      if (l > 0) out += "/";
      out += line_text(sheets[s].lines[l]);
    }
  }
  return out;
}

#endif  // GN_TESTING_PRINTED_SHEETS_H_
