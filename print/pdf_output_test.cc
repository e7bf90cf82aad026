// The numbers of the document's objects: at most two decimals, no trailing
// zeros, no negative zero, rounded to the nearest hundredth.
#include "print/pdf_output.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfNumber, HundredthsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},          {-0.0, "0"},         {-0.004, "0"},    {12, "12"},         {12.5, "12.5"},
      {12.25, "12.25"},  {12.256, "12.26"},   {12.004, "12"},   {0.05, "0.05"},     {-3.75, "-3.75"},
      {-0.5, "-0.5"},    {841.89, "841.89"},  {99.999, "100"},  {612.0f, "612"},    {1e15, "1000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_number(c.value), c.text) << c.value;
}

}  // namespace
