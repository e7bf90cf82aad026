// The text of a PackedDate.
#include "dbase/date_format.h"

#include "dbase/decimal_text.h"
#include "dbase/record_layout.h"

// PackedDate (4 bytes b0 b1 b2 b3), v = b0<<16 | b1<<8 | b2:
//   bits of v   0-1 unused, 2-6 day, 7-11 month, 12-23 year
//   b3          second year = year + b3, when above 0
// Text: day or "   ", " ", month name or "    ", " ", year or nothing, then
// "-" and the second year; month 13 alone gives "SEE NOTES".
namespace {
const char* const kMonthNames[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUNE",
                                     "JULY", "AUG.", "SEPT.", "OCT.", "NOV.", "DEC."};
}  // namespace

std::string format_date(const uint8_t date[4]) {
  uint32_t v = (static_cast<uint32_t>(date[0]) << 16) | (date[1] << 8) | date[2];
  unsigned day = (v >> 2) & 31;
  unsigned month = (v >> 7) & 31;
  unsigned year = (v >> 12) & 4095;
  unsigned b3 = date[3];
  if (month == 13) return "SEE NOTES";

  std::string text;
  if (day != 0) {
    append_decimal(&text, day);
  } else {
    text += "   ";
  }
  text += ' ';
  if (month == 0) {
    text += "    ";
  } else if (month <= 12) {
    text += kMonthNames[month - 1];
  } else {
    // Months 14..31 are not stored by the genealogy program; the value is
    // shown between question marks ("?14?") so the reader sees a bad month
    // instead of a missing one, in the width of the missing-month blanks.
    text += '?';
    append_decimal(&text, month);
    text += '?';
  }
  text += ' ';
  if (year != 0) append_decimal(&text, year);
  if (b3 > 0) {
    text += '-';
    append_decimal(&text, year + b3);
  }
  return text;
}
