// Decimal numbers in texts: what printf's "%d", "%*d" and "%-*d" write,
// without parsing a format for each number. Names, dates and index lines are
// made tens of thousands of times in one report.
#ifndef GN_DBASE_DECIMAL_TEXT_H_
#define GN_DBASE_DECIMAL_TEXT_H_

#include <cstring>
#include <string>

// The longest decimal text of a long: a sign and 19 digits.
constexpr size_t kDecimalMax = 20;

// Writes value in decimal ("-" before a negative one) at `to`, which has
// room for kDecimalMax characters; returns the end of what was written.
// Record numbers, years and pages (below 100,000) are written inline, two
// digits a step, their length known first; others as the library writes
// them.
char* put_long_decimal(char* to, long value);
inline char* put_decimal(char* to, long value) {
  if (value < 0 || value >= 100000) return put_long_decimal(to, value);
  static constexpr char kPairs[] =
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

// Appends value in decimal. width as printf's "*": above 0 blanks before the
// digits up to that width, below 0 blanks after them up to -width; a longer
// number is never cut.
void append_decimal(std::string* text, long value, int width = 0);

#endif  // GN_DBASE_DECIMAL_TEXT_H_
