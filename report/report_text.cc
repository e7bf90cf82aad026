// Small text helpers of the report.
#include "report/report_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string strprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, ap);
    out.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(ap);
  return out;
}

void pad_to(std::string* line, size_t n) {
  if (line->size() < n) line->append(n - line->size(), ' ');
}
