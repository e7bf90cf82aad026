// A PackedDate in GEDCOM 5.5.1's date forms (the table in docs/gedcom.md).
#ifndef GN_TOOLS_GEDCOM_DATES_H_
#define GN_TOOLS_GEDCOM_DATES_H_

#include <cstddef>
#include <cstdint>
#include <string>

struct GedcomDate {
  std::string text;     // the DATE value; "" when the four bytes hold no date
  std::string problem;  // why the date is only a phrase, for a warning; "" if fine
};

// "12 MAR 1850", "JUN 1901", "1888", the dual year "5 FEB 1750/51", or a
// date phrase holding what the report prints: "(5 FEB. 1750-1760)",
// "(SEE NOTES)".
GedcomDate gedcom_date(const uint8_t date[4]);

// The longest DATE of a plain date, "31 SEP 4095/96", with room to spare.
enum : size_t { kGedcomDateMax = 16 };
// A date that GEDCOM has a form for and that warns of nothing (a day, month
// and year that exist, a month and year, a year, each with a dual year) as
// gedcom_date writes it, at `to` (room for kGedcomDateMax): returns the end.
// `to` itself when the four bytes hold no date; nullptr for any other date
// (its phrase and its warning are gedcom_date's).
char* put_plain_gedcom_date(char* to, const uint8_t date[4]);

#endif  // GN_TOOLS_GEDCOM_DATES_H_
