// The Rin prompt and the reading of the typed number.
#include "noteedit/rin_prompt.h"

#include "platform/host_fake.h"
#include "testing/editor_fixture.h"

namespace {

using RinPromptTest = EditorTest;

TEST_F(RinPromptTest, ErrorsRingAndAskAgainAndEndOfInputQuits) {
  fake.keys = "12x\n\n7\n";
  int16_t value = 0;
  EXPECT_EQ(read_rin_number(&value), kRinNumber);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(fake.bells, 2);
  EXPECT_EQ(read_rin_number(&value), kRinQuit);  // input at its end for good
}

TEST_F(RinPromptTest, AcceptsOnlyExistingUndeletedRinsInRange) {
  // Four records in the file, the header says five: Rin 4 is the highest Rin
  // the prompt offers, and its record lies beyond the end of the file.
  open_database(
      "person 1 sex=M name=\"Ann /Lee/\"\n"
      "person 2 sex=D\n"
      "person 3 sex=F\n"
      "header indiv 5\n");
  fake.keys = "0\n5\n2\n4\n-1\n3\n";
  uint16_t rin = 0;
  ASSERT_EQ(ask_for_rin(4, &rin), kRinNumber);
  EXPECT_EQ(rin, 3);
  const std::string refused = "  Rin out of range or record deleted.";
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += refused;
  EXPECT_EQ(fake.err, expected);
  EXPECT_EQ(fake_screen_row(1), "Enter the Rin number of the individual whose");
  EXPECT_EQ(fake_screen_row(2), "notes are to be edited or Q to quit. [1 to 4 / Q]:");
  EXPECT_EQ(fake_screen_row(6), "         3");  // the entry at column 10
  EXPECT_EQ(fake_screen_row(7), refused);
}

TEST_F(RinPromptTest, HighestRinAcceptedAndQuit) {
  open_database("person 1 sex=M\nperson 2 sex=F\n");
  fake.keys = "2\nq\n";
  uint16_t rin = 0;
  EXPECT_EQ(ask_for_rin(2, &rin), kRinNumber);
  EXPECT_EQ(rin, 2);
  EXPECT_EQ(ask_for_rin(2, &rin), kRinQuit);
}

}  // namespace
