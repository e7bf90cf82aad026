// Small text helpers of the report: printf into a string and padding.
#ifndef GN_REPORT_REPORT_TEXT_H_
#define GN_REPORT_REPORT_TEXT_H_

#include <string>

#include "platform/host.h"

std::string strprintf(const char* fmt, ...) GN_PRINTF_FORMAT(1, 2);

// Appends blanks while the line is shorter than n; a longer line is left as
// it is, so the next text follows directly.
void pad_to(std::string* line, size_t n);

#endif  // GN_REPORT_REPORT_TEXT_H_
