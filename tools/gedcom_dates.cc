// PackedDate to GEDCOM date: the forms GEDCOM has for what the database
// stores, and a date phrase for the rest, so that nothing is lost.
#include "tools/gedcom_dates.h"

#include <cstring>

#include "dbase/decimal_text.h"

#include "dbase/date_format.h"
#include "dbase/record_layout.h"

// What each stored date (its fields by date_fields, dbase/record_layout.h)
// becomes:
//
//   stored                                   DATE
//   day month year                           12 MAR 1850
//   month year                               JUN 1901
//   year                                     1888
//   second year = year + 1                   5 FEB 1750/51, FEB 1750/51, 1750/51
//   second year further off                  (5 FEB. 1750-1760)
//   month 13                                 (SEE NOTES)
//   month 13 with a year                     INT 1850 (SEE NOTES): GEDCOM's
//                                            interpreted date with its phrase,
//                                            so the year comes back (it makes
//                                            the event present in the report,
//                                            which prints SEE NOTES only)
//   nothing at all (all fields 0)            no DATE line
//   the rest, each with a warning:           the report's text as a phrase
//     a month 14-31 ("?14?"), no year, a year below 100 (below 16 the
//     date even counts as absent), a day without a month, a day the month
//     does not have
namespace {

// The report's text of the date, blanks run together and trimmed, in
// parentheses: GEDCOM's date phrase.
std::string phrase(const uint8_t date[4]) {
  std::string shown = format_date(date);
  std::string text = "(";
  for (char c : shown) {
    if (c == ' ' && (text.size() == 1 || text.back() == ' ')) continue;
    text += c;
  }
  if (text.back() == ' ') text.pop_back();
  return text + ")";
}

// Gregorian leap years, or Julian ones (every fourth year) for a dual year:
// the dual year is the old style's way of writing the year, and a reader
// takes the date as Julian.
unsigned days_in_month(unsigned month, unsigned year, bool julian) {
  static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = julian ? year % 4 == 0 : (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

char* put_plain_gedcom_date(char* to, const uint8_t date[4]) {
  const DateFields f = date_fields(date);
  const unsigned day = f.day, month = f.month, year = f.year, b3 = f.second_year_offset;
  if (day == 0 && month == 0 && year == 0 && b3 == 0) return to;
  // The rest of what gedcom_date turns into a phrase, a warning or SEE NOTES.
  if (month > 12 || year < 100 || b3 > 1 || (day != 0 && month == 0)) return nullptr;
  bool dual = b3 == 1;
  if (day != 0 && day > days_in_month(month, dual ? year + 1 : year, dual)) return nullptr;
  if (day != 0) {
    to = put_decimal(to, static_cast<long>(day));
    *to++ = ' ';
  }
  if (month != 0) {
    std::memcpy(to, kShortMonthNames[month - 1], 3);  // every short name has three letters
    to[3] = ' ';
    to += 4;
  }
  to = put_decimal(to, static_cast<long>(year));
  if (dual) {
    unsigned next = (year + 1) % 100;
    *to++ = '/';
    *to++ = static_cast<char>('0' + next / 10);
    *to++ = static_cast<char>('0' + next % 10);
  }
  return to;
}

GedcomDate gedcom_date(const uint8_t date[4]) {
  const DateFields f = date_fields(date);
  const unsigned day = f.day, month = f.month, year = f.year, b3 = f.second_year_offset;
  if (month == kSeeNotesMonth) return {year == 0 ? "(SEE NOTES)" : "INT " + std::to_string(year) + " (SEE NOTES)", ""};
  if (day == 0 && month == 0 && year == 0 && b3 == 0) return {"", ""};

  if (month > kSeeNotesMonth) return {phrase(date), "month " + std::to_string(month) + " is not a month"};
  if (year == 0) return {phrase(date), "the date has no year"};
  if (year < 100) {
    return {phrase(date), "year " + std::to_string(year) + " is below 100" +
                              (year < 16 ? " (the date counts as absent)" : "")};
  }
  if (day != 0 && month == 0) return {phrase(date), "a day without a month"};
  bool dual = b3 == 1;
  if (day != 0 && day > days_in_month(month, dual ? year + 1 : year, dual)) {
    return {phrase(date), std::string(kShortMonthNames[month - 1]) + " " + std::to_string(year) +
                              (dual ? "/" + std::to_string(year + 1) : "") + " has no day " +
                              std::to_string(day)};
  }
  if (b3 > 1) return {phrase(date), ""};  // two years further apart: kept as printed

  // At most "31 SEP 4095/96": built in a buffer, made a string once.
  char text[kGedcomDateMax];
  char* to = put_plain_gedcom_date(text, date);
  return {std::string(text, static_cast<size_t>(to - text)), std::string()};
}
