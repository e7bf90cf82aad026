// Decimal numbers in texts: what printf's "%d", "%*d" and "%-*d" write,
// without parsing a format for each number. Names, dates and index lines are
// made tens of thousands of times in one report.
#ifndef GN_DBASE_DECIMAL_TEXT_H_
#define GN_DBASE_DECIMAL_TEXT_H_

#include <string>

// Appends value in decimal ("-" before a negative one). width as printf's
// "*": above 0 blanks before the digits up to that width, below 0 blanks
// after them up to -width; a longer number is never cut.
void append_decimal(std::string* text, long value, int width = 0);

#endif  // GN_DBASE_DECIMAL_TEXT_H_
