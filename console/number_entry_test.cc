// The grammar of a typed number, as each program's prompt applies it.
#include "console/number_entry.h"

#include <gtest/gtest.h>

namespace {

const NumberEntry kReport = {false, false};  // the report's questions
const NumberEntry kEditor = {true, true};    // the editor's Rin prompt

struct NumberCase {
  const char* line;
  NumberParse report;  // also the editor's result, unless no_digit
  int value;
  bool no_digit;       // an error at the editor's prompt
};

TEST(ParseNumberLine, TableOfBothPrompts) {
  const NumberCase cases[] = {
      {"+5", kNumberOk, 5, false},         {"5,", kNumberOk, 5, false},
      {"0,5", kNumberOk, 5, false},        {"2,5", kNumberOk, 25, false},
      {"1 2 3", kNumberOk, 123, false},    {"-0", kNumberOk, 0, false},
      {"0", kNumberOk, 0, false},          {"-5", kNumberOk, -5, false},
      {"-32768", kNumberOk, -32768, false}, {"32767", kNumberOk, 32767, false},
      {"32768", kNumberError, 0, false},   {"-32769", kNumberError, 0, false},
      {"327670", kNumberError, 0, false},  {"-327680", kNumberError, 0, false},
      {"5-", kNumberError, 0, false},      {"--5", kNumberError, 0, false},
      {"+-5", kNumberError, 0, false},     {"5x", kNumberError, 0, false},
      {"12q", kNumberError, 0, false},     {"5q", kNumberError, 0, false},
      {"q5", kNumberQuit, 0, false},       {"Q", kNumberQuit, 0, false},
      {"q", kNumberQuit, 0, false},        {"Quit 12", kNumberQuit, 0, false},
      {" q", kNumberError, 0, false},      {"\t7", kNumberOk, 7, false},
      {"\t7\t", kNumberOk, 7, false},
      // A line without a digit: 0 at the report's questions, an error at the
      // editor's prompt.
      {"", kNumberOk, 0, true},    {"   ", kNumberOk, 0, true},
      {"-", kNumberOk, 0, true},   {"+", kNumberOk, 0, true},
  };
  for (const NumberCase& c : cases) {
    for (const NumberEntry* entry : {&kReport, &kEditor}) {
      NumberParse expected = entry == &kEditor && c.no_digit ? kNumberError : c.report;
      int value = 12345;
      EXPECT_EQ(parse_number_line(c.line, *entry, &value), expected)
          << '"' << c.line << "\" digit required " << entry->digit_required;
      if (expected == kNumberOk) {
        EXPECT_EQ(value, c.value) << '"' << c.line << '"';
      }
    }
  }
}

// Every value a typed line can reach, digit by digit: the bound for the next
// digit is the 16-bit range, with or without a minus sign.
TEST(ParseNumberLine, EveryValueOfTheSixteenBitRangeAndNoneBeyond) {
  for (int v = -32800; v <= 32800; ++v) {
    int value = 0;
    NumberParse p = parse_number_line(std::to_string(v), kReport, &value);
    if (v >= -32768 && v <= 32767) {
      ASSERT_EQ(p, kNumberOk) << v;
      ASSERT_EQ(value, v);
    } else {
      ASSERT_EQ(p, kNumberError) << v;
    }
  }
}

}  // namespace
