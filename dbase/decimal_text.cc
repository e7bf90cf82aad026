// Decimal numbers in texts.
#include "dbase/decimal_text.h"

#include <charconv>
#include <cstring>

char* put_decimal(char* to, long value) {
  // Record numbers, years and pages (below 100,000) two digits a step,
  // their length known first; others as the library writes them.
  if (value < 0 || value >= 100000) return std::to_chars(to, to + kDecimalMax, value).ptr;
  static const char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  unsigned v = static_cast<unsigned>(value);
  char* end = to + (v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : v < 10000 ? 4 : 5);
  char* p = end;
  while (v >= 100) {
    unsigned rest = v / 100;
    p -= 2;
    std::memcpy(p, kPairs + 2 * (v - 100 * rest), 2);
    v = rest;
  }
  if (v >= 10) {
    std::memcpy(p - 2, kPairs + 2 * v, 2);
  } else {
    p[-1] = static_cast<char>('0' + v);
  }
  return end;
}

void append_decimal(std::string* text, long value, int width) {
  char digits[kDecimalMax];
  size_t n = static_cast<size_t>(put_decimal(digits, value) - digits);
  size_t field = static_cast<size_t>(width < 0 ? -static_cast<long>(width) : width);
  size_t fill = n < field ? field - n : 0;
  if (width > 0) text->append(fill, ' ');
  text->append(digits, n);
  if (width < 0) text->append(fill, ' ');
}
