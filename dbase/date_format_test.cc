// The text of packed dates: the worked examples and the odd values.
#include "dbase/date_format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDate, Table) {
  struct Case {
    uint8_t date[4];
    const char* text;
  } cases[] = {
      {{0x73, 0xA1, 0xB0, 0x00}, "12 MAR. 1850"},
      {{0x76, 0xD3, 0x00, 0x00}, "    JUNE 1901"},
      {{0x6D, 0x61, 0x14, 0x01}, "5 FEB. 1750-1751"},
      {{0x76, 0x00, 0x00, 0x00}, "         1888"},
      {{0x78, 0x34, 0xA6, 0x00}, "9 SEPT. 1923"},  // the lowest bits change nothing
      {{0x00, 0x06, 0x80, 0x00}, "SEE NOTES"},
      {{0x00, 0x00, 0x00, 0x00}, "         "},
      // Month 13 whatever the day, year and second year hold.
      {{0x73, 0xA6, 0xFC, 0x05}, "SEE NOTES"},
      // No first year: "-" and b3 itself.
      {{0x00, 0x01, 0x8C, 0x03}, "3 MAR. -3"},
      // Every month name, day 1, year 2000 (0x7D0).
      {{0x7D, 0x00, 0x84, 0x00}, "1 JAN. 2000"},
      {{0x7D, 0x02, 0x84, 0x00}, "1 MAY 2000"},
      {{0x7D, 0x03, 0x84, 0x00}, "1 JULY 2000"},
      {{0x7D, 0x04, 0x04, 0x00}, "1 AUG. 2000"},
      {{0x7D, 0x05, 0x04, 0x00}, "1 OCT. 2000"},
      {{0x7D, 0x05, 0x84, 0x00}, "1 NOV. 2000"},
      {{0x7D, 0x06, 0x04, 0x00}, "1 DEC. 2000"},
      {{0x7D, 0x02, 0x7C, 0xFF}, "31 APR. 2000-2255"},
      // Months a sound database does not hold are shown as such.
      {{0x7D, 0x07, 0x04, 0x00}, "1 ?14? 2000"},
      {{0x7D, 0x0F, 0x84, 0x00}, "1 ?31? 2000"},
      // The largest values fit the 18-character date text.
      {{0xFF, 0xF4, 0xFC, 0xFF}, "31 SEPT. 4095-4350"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_date(c.date), c.text) << c.text;
}

}  // namespace
