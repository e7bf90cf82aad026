// Text of a PackedDate: format_date.
#ifndef GN_DBASE_DATE_FORMAT_H_
#define GN_DBASE_DATE_FORMAT_H_

#include <cstdint>
#include <string>

// Day (or three blanks), a blank, month name (or four blanks), a blank, the
// year (or nothing), and "-" year + b3 when b3 > 0. Month 13: "SEE NOTES".
std::string format_date(const uint8_t date[4]);
// The same text appended to *text.
void append_date(std::string* text, const uint8_t date[4]);
// The same text written at `to` (room for kDateTextMax bytes); returns its end.
const size_t kDateTextMax = 48;
char* put_date(char* to, const uint8_t date[4]);
// The same text without the blanks before and after it, as the tools show a
// date on its own ("JUNE 1901", "" for no field set).
std::string trimmed_date_text(const uint8_t date[4]);

// The months, January first: as the report's dates name them ("JAN.",
// "MAY", "JUNE", "JULY", "SEPT."), and in the three letters of the page
// footer's date and of GEDCOM ("JAN" .. "DEC").
extern const char* const kReportMonthNames[12];
extern const char* const kShortMonthNames[12];

#endif  // GN_DBASE_DATE_FORMAT_H_
