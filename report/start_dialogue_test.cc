// The start dialogue: the M/R/Q question, the seven messages and their
// screen places.
#include "report/start_dialogue.h"

#include <gtest/gtest.h>

#include "dbase/record_file.h"
#include "platform/host_fake.h"
#include "testing/report_fixture.h"

namespace {

// Rin 1 married (family 1), 2 deleted but married, 3 unmarried, 4 married
// into deleted family 2; family 3 is fine.
const char kDialogueDb[] = R"(
person 1 sex=M name="Adam /Abel/"
person 2 sex=D name="Gone /Abel/" own=1
person 3 sex=F name="Single /Abel/"
person 4 sex=M name="Bert /Abel/" own=2
person 5 sex=F name="Cora /Abel/"
family 1 husband=1
family 2 husband=4 status=D
family 3 wife=5
)";

struct DialogueCase {
  const char* keys;
  int mrin;             // 0: the program ended (quit)
  int generations;
  const char* message;  // a message shown on the way, or ""
  int bells;  // besides the one of a message
};

TEST(StartDialogue, Table) {
  const DialogueCase cases[] = {
      {"M3\n2\n", 3, 2, "", 0},
      {"r1\n1\n", 1, 1, "", 0},
      {"xM3\n1\n", 3, 1, "", 1},                       // a wrong key rings the bell
      {"R0\n M3\n1\n", 3, 1, "Entered Rin is out of range.", 0},
      {"R7\n M3\n1\n", 3, 1, "Entered Rin is out of range.", 0},  // the header says 6
      {"R\n M3\n1\n", 3, 1, "Entered Rin is out of range.", 0},   // empty line gives 0
      {"R2\n M3\n1\n", 3, 1, "Record identified by Rin has been deleted.", 0},
      {"R3\n M3\n1\n", 3, 1, "Individual identified by Rin is not married.", 0},
      {"R4\n M3\n1\n", 3, 1, "Marriage record identified by Rin has been deleted.", 0},
      {"M5\n M3\n1\n", 3, 1, "Entered Mrin is out of range.", 0},
      {"M2\n M3\n1\n", 3, 1, "Selected marriage record has been deleted.", 0},
      {"M3\n0\n 2\n", 3, 2, "Generation numbers must be greater than 0.", 0},
      {"M3\n5x\n2\n", 3, 2, "", 1},                    // typing error: bell, new field
      {"q", 0, 0, "", 0},
      {"Mq\n", 0, 0, "", 0},
      {"M3\nQ\n", 0, 0, "", 0},
      {"", 0, 0, "", 0},                               // end of input: quit
      {"M3\n", 0, 0, "", 0},
  };
  for (const DialogueCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportFixture fx;
    fx.build_database(kDialogueDb);
    open_database_files(fx.db_dir + "/");
    fake.keys = c.keys;
    int mrin = 0, generations = 0, status = -1;
    try {
      mrin = choose_starting_family();
      generations = ask_generation_count();
    } catch (const FakeExit& e) {
      status = e.status;
    }
    if (c.mrin == 0) {
      EXPECT_EQ(status, 0);
    } else {
      EXPECT_EQ(mrin, c.mrin);
      EXPECT_EQ(generations, c.generations);
    }
    if (*c.message) {
      EXPECT_NE(fake.out.find(c.message), std::string::npos);
      EXPECT_NE(fake.out.find("Hit any key to continue.\a"), std::string::npos);
    }
    EXPECT_EQ(fake.bells, c.bells + (*c.message ? 1 : 0));
  }
}

TEST(StartDialogue, QuestionsAndMessagesStandAtColumn10) {
  ReportFixture fx;
  fx.build_database(kDialogueDb);
  open_database_files(fx.db_dir + "/");
  // The message takes the end of input as its key; the question is then
  // asked again and the end of input quits.
  fake.keys = "R3\n";
  try {
    choose_starting_family();
  } catch (const FakeExit&) {
  }
  EXPECT_EQ(fake_screen_row(7), "         Start with Mrin, Rin, or Quit?  M/R/Q :");
  EXPECT_EQ(fake_screen_row(9), "");   // cleared after the key
  EXPECT_EQ(fake_screen_row(11), "");

}

TEST(StartDialogue, MessageRowsWhileWaiting) {
  ReportFixture fx;
  // A key function that looks at the screen while the message waits.
  static std::string row9, row11;
  auto saved = host.read_key;
  host.read_key = [] {
    row9 = fake_screen_row(9);
    row11 = fake_screen_row(11);
    return static_cast<int>('x');
  };
  show_start_error(7);
  host.read_key = saved;
  EXPECT_EQ(row9, "         Generation numbers must be greater than 0.");
  EXPECT_EQ(row11, "         Hit any key to continue.");
}

}  // namespace
