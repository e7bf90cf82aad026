// Decimal numbers in texts: what printf's "%d", "%*d" and "%-*d" write,
// without parsing a format for each number. Names, dates and index lines are
// made tens of thousands of times in one report.
#ifndef GN_DBASE_DECIMAL_TEXT_H_
#define GN_DBASE_DECIMAL_TEXT_H_

#include <string>

// The longest decimal text of a long: a sign and 19 digits.
constexpr size_t kDecimalMax = 20;

// Writes value in decimal ("-" before a negative one) at `to`, which has
// room for kDecimalMax characters; returns the end of what was written.
char* put_decimal(char* to, long value);

// Appends value in decimal. width as printf's "*": above 0 blanks before the
// digits up to that width, below 0 blanks after them up to -width; a longer
// number is never cut.
void append_decimal(std::string* text, long value, int width = 0);

#endif  // GN_DBASE_DECIMAL_TEXT_H_
