// The date table of docs/gedcom.md, row by row: GEDCOM's own forms, the dual
// year, and every date that can only be a phrase (with or without a warning).
#include "tools/gedcom_dates.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The four stored bytes of day, month, year and second-year offset.
std::array<uint8_t, 4> packed(unsigned day, unsigned month, unsigned year, unsigned b3 = 0) {
  uint32_t v = (year << 12) | (month << 7) | (day << 2);
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
          static_cast<uint8_t>(b3)};
}

TEST(GedcomDates, Table) {
  struct Case {
    std::array<uint8_t, 4> date;
    const char* text;
    bool warned;
  } cases[] = {
      // The stored forms of the database (the bytes of its documentation).
      {{0x73, 0xA1, 0xB0, 0x00}, "12 MAR 1850", false},
      {{0x76, 0xD3, 0x00, 0x00}, "JUN 1901", false},
      {{0x76, 0x00, 0x00, 0x00}, "1888", false},
      {{0x78, 0x34, 0xA6, 0x00}, "9 SEP 1923", false},  // the two lowest bits count for nothing
      {{0x6D, 0x61, 0x14, 0x01}, "5 FEB 1750/51", false},
      {{0x00, 0x06, 0x80, 0x00}, "(SEE NOTES)", false},
      {{0x00, 0x00, 0x00, 0x00}, "", false},
      {{0x00, 0x00, 0x03, 0x00}, "", false},  // only the unused bits: no date
      {packed(7, 13, 0, 2), "(SEE NOTES)", false},  // month 13, whatever else
      {packed(0, 13, 1900, 0), "INT 1900 (SEE NOTES)", false},  // its year kept
      {packed(7, 13, 1900, 2), "INT 1900 (SEE NOTES)", false},
      // Dual years: the second year one above the first.
      {packed(0, 2, 1750, 1), "FEB 1750/51", false},
      {packed(0, 0, 1750, 1), "1750/51", false},
      {packed(31, 12, 1799, 1), "31 DEC 1799/00", false},
      {packed(29, 2, 1751, 1), "29 FEB 1751/52", false},  // 1752 is a (Julian) leap year
      // A double year further apart: what the report prints.
      {packed(5, 2, 1750, 10), "(5 FEB. 1750-1760)", false},
      {packed(0, 6, 1901, 5), "(JUNE 1901-1906)", false},
      // Leap days, Gregorian.
      {packed(29, 2, 2000), "29 FEB 2000", false},
      {packed(29, 2, 1904), "29 FEB 1904", false},
      // Phrases with a warning: dates that GEDCOM cannot hold.
      {packed(29, 2, 1900), "(29 FEB. 1900)", true},
      {packed(31, 4, 1850), "(31 APR. 1850)", true},
      {packed(29, 2, 1750, 1), "(29 FEB. 1750-1751)", true},  // 1751 has no 29 February
      {packed(12, 14, 1850), "(12 ?14? 1850)", true},
      {packed(0, 31, 1850), "(?31? 1850)", true},
      {packed(12, 0, 1850), "(12 1850)", true},  // a day without a month
      {packed(12, 3, 0), "(12 MAR.)", true},     // no year
      {packed(0, 0, 0, 5), "(-5)", true},         // no first year, a second-year offset
      {packed(5, 2, 10, 1), "(5 FEB. 10-11)", true},  // below 16: the date counts as absent
      {packed(0, 0, 50), "(50)", true},
  };
  for (const Case& c : cases) {
    GedcomDate d = gedcom_date(c.date.data());
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(!d.problem.empty(), c.warned) << c.text << ": " << d.problem;
  }
}

// The export puts a plain date straight into its line: over every day and
// month field, years about the limits, each second-year offset that matters,
// it writes exactly gedcom_date's text and leaves every other date (phrase,
// warning, SEE NOTES) to gedcom_date.
TEST(GedcomDates, APlainDateIsWrittenAsGedcomDateWritesIt) {
  for (unsigned year : {0u, 15u, 16u, 99u, 100u, 1600u, 1700u, 1750u, 1900u, 1996u, 2000u, 4095u}) {
    for (unsigned month = 0; month < 32; ++month) {
      for (unsigned day = 0; day < 32; ++day) {
        for (unsigned b3 : {0u, 1u, 2u, 255u}) {
          std::array<uint8_t, 4> date = packed(day, month, year, b3);
          GedcomDate d = gedcom_date(date.data());
          char text[kGedcomDateMax];
          char* end = put_plain_gedcom_date(text, date.data());
          const bool plain = d.problem.empty() && !d.text.empty() && d.text[0] != '(' && month != 13;
          ASSERT_EQ(end != nullptr, plain || d.text.empty()) << day << " " << month << " " << year << " " << b3;
          if (end != nullptr) EXPECT_EQ(std::string(text, static_cast<size_t>(end - text)), d.text) << day << " " << month << " " << year;
        }
      }
    }
  }
}

}  // namespace
