// A GEDCOM date (5.5, 5.5.1 and 7.0 forms) as the database's PackedDate.
//
//   DATE                                  stored                     notes
//   12 MAR 1850, MAR 1850, 1850           day, month, year           -
//   (12 1850 with no month, 31 APR 1850)  as written                 - (the log names a day beyond its month)
//   5 FEB 1750/51, 1750/1751              second year offset 1       -
//   @#DGREGORIAN@ 12 MAR 1850, GREGORIAN  as without it              -
//   (the report's own date text: what     as that text says          -
//    gnged writes as a phrase, such as
//    "(5 FEB. 1750-1760)", "(SEE NOTES)")
//   INT 1850 (SEE NOTES) (gnged's SEE     SEE NOTES with that year   -
//    NOTES with a year)
//   ABT, CAL, EST, BEF, AFT, BET..AND,    SEE NOTES (month 13) with  the date in words:
//   FROM..TO, INT, a phrase, B.C., a      the date's first year when "about 1850",
//   year below 16 or above 4095, another  it is a Gregorian or       "between 1840 and 1845",
//   calendar, anything else               Julian year from 16 to     "12 FEB 1750 (Julian
//                                         4095, else no year         calendar)"
//
// The year kept with SEE NOTES makes the date present (its first byte is not
// 0), so the report shows the event and its SEE NOTES even where it leaves
// empty events out; the report prints only "SEE NOTES" for month 13 whatever
// the year holds.
#ifndef GN_TOOLS_IMPORT_DATES_H_
#define GN_TOOLS_IMPORT_DATES_H_

#include <cstdint>
#include <string>
#include <string_view>

struct ImportedDate {
  uint8_t packed[4] = {0, 0, 0, 0};
  bool whole = true;        // the packed form holds the whole date
  std::string words;        // when not whole: the date as the notes give it (UTF-8)
  bool day_beyond_month = false;  // stored as written, though the month has no such day
};

ImportedDate import_date(std::string_view value);

#endif  // GN_TOOLS_IMPORT_DATES_H_
