// Small text helpers of the report.
#include "report/report_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string strprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  // The report's lines fit the small buffer; a longer text is formatted a
  // second time at its full length.
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0 && static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, again);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

void pad_to(std::string* line, size_t n) {
  if (line->size() < n) line->append(n - line->size(), ' ');
}
