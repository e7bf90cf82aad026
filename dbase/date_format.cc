// The text of a PackedDate.
#include "dbase/date_format.h"

#include "dbase/decimal_text.h"
#include "dbase/record_layout.h"

// PackedDate fields by date_fields (dbase/record_layout.h).
// Text: day or "   ", " ", month name or "    ", " ", year or nothing, then
// "-" and the second year; month 13 alone gives "SEE NOTES".
const char* const kReportMonthNames[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUNE",
                                           "JULY", "AUG.", "SEPT.", "OCT.", "NOV.", "DEC."};
const char* const kShortMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

namespace {
char* put_text(char* to, const char* text) {
  while (*text != 0) *to++ = *text++;
  return to;
}
}  // namespace

void append_date(std::string* text, const uint8_t date[4]) {
  // Made in a buffer, appended once.
  char buffer[kDateTextMax];
  text->append(buffer, static_cast<size_t>(put_date(buffer, date) - buffer));
}

char* put_date(char* to, const uint8_t date[4]) {
  const DateFields f = date_fields(date);
  const unsigned day = f.day, month = f.month, year = f.year, b3 = f.second_year_offset;
  if (month == kSeeNotesMonth) return put_text(to, "SEE NOTES");
  // At most "31 SEPT. 4095-4350" (or "?31?" for the month); kDateTextMax
  // leaves room for kDecimalMax after the longest text before a number.
  to = day != 0 ? put_decimal(to, day) : put_text(to, "   ");
  *to++ = ' ';
  if (month == 0) {
    to = put_text(to, "    ");
  } else if (month <= 12) {
    to = put_text(to, kReportMonthNames[month - 1]);
  } else {
    // Months 14..31 are not stored by the genealogy program; the value is
    // shown between question marks ("?14?") so the reader sees a bad month
    // instead of a missing one, in the width of the missing-month blanks.
    *to++ = '?';
    to = put_decimal(to, month);
    *to++ = '?';
  }
  *to++ = ' ';
  if (year != 0) to = put_decimal(to, year);
  if (b3 > 0) {
    *to++ = '-';
    to = put_decimal(to, year + b3);
  }
  return to;
}

std::string format_date(const uint8_t date[4]) {
  std::string text;
  append_date(&text, date);
  return text;
}

std::string trimmed_date_text(const uint8_t date[4]) {
  std::string text = format_date(date);
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
