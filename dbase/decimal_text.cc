// Decimal numbers in texts.
#include "dbase/decimal_text.h"

#include <charconv>

char* put_long_decimal(char* to, long value) { return std::to_chars(to, to + kDecimalMax, value).ptr; }

void append_decimal(std::string* text, long value, int width) {
  char digits[kDecimalMax];
  size_t n = static_cast<size_t>(put_decimal(digits, value) - digits);
  size_t field = static_cast<size_t>(width < 0 ? -static_cast<long>(width) : width);
  size_t fill = n < field ? field - n : 0;
  if (width > 0) text->append(fill, ' ');
  text->append(digits, n);
  if (width < 0) text->append(fill, ' ');
}
