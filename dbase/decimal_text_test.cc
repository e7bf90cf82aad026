// append_decimal against printf's own conversions.
#include "dbase/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace {

TEST(AppendDecimal, WritesWhatPrintfWrites) {
  // Each length of the two-digit way (below 100,000) and the values beside it.
  const long values[] = {0,    7,     -7,    9,      10,    99,    100,    999,       1000,     1234,
                         9999, 10000, 32767, -32768, 65535, 99999, 100000, 4095 + 255, LONG_MAX, LONG_MIN};
  const int widths[] = {0, 1, 4, 6, 20, -1, -4, -6, -20};
  for (long v : values) {
    for (int w : widths) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*ld", w, v);
      std::string text = "x";
      append_decimal(&text, v, w);
      EXPECT_EQ(text, std::string("x") + expected) << v << " width " << w;
    }
    char at[kDecimalMax];
    char expected[64];
    std::snprintf(expected, sizeof expected, "%ld", v);
    EXPECT_EQ(std::string(at, put_decimal(at, v)), expected);
  }
}

}  // namespace
