// Decimal numbers in texts.
#include "dbase/decimal_text.h"

#include <charconv>

void append_decimal(std::string* text, long value, int width) {
  char digits[24];
  size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  size_t field = static_cast<size_t>(width < 0 ? -static_cast<long>(width) : width);
  size_t fill = n < field ? field - n : 0;
  if (width > 0) text->append(fill, ' ');
  text->append(digits, n);
  if (width < 0) text->append(fill, ' ');
}
