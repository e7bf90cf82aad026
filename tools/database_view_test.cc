// gnshow as a process on small databases from the builder: each view's
// whole output, damaged links shown for what they are, and its statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/tool_run.h"
#include "tools/db_builder.h"

namespace {

const char kFamily[] = R"(person 1 sex=M name="Aldo Bern /Talmer/"
birth 12 MAR 1850 @ Pell, Kell, Varn, Dellan
death 1901
note:
| Born at the mill.
|
| Married twice.
person 2 sex=F name="Ines /Mardo/"
person 3 sex=F name="Mara /Talmer/"
person 4 sex=D name="Gone /Talmer/"
person 5 sex=F name="Ines /Brook/"
family 1 husband=1 wife=2 children=3,4 husband_next=2
marr JUNE 1875 @ Pell,,,Dellan
family 2 husband=1 wife=5 status=Y
reuse 9,10
)";

class GnshowTest : public ::testing::Test {
 protected:
  void build(const std::string& text) {
    std::filesystem::create_directories(dir);
    ASSERT_EQ(build_database_from_text(text, dir + "/db"), "");
  }
  ShellRun show(const std::string& args) { return run_in_folder(dir, tool_path("gnshow") + " db " + args); }
  ScratchFolder scratch{"gnshow"};
  std::string dir = scratch.path();
};

TEST_F(GnshowTest, EveryViewInItsShape) {
  build(kFamily);
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"",
       "folder: db\n"
       "file       header  records      bytes\n"
       "INDIV2.DAT      6        6        552\n"
       "MARR2.DAT       3        3         84\n"
       "NAME2.DAT      13       13        273\n"
       "NOTES2.DAT     10       11       2816\n"
       "people: 4 (and 1 deleted)\n"
       "families: 2 (and 0 deleted)\n"
       "people with notes: 1\n"
       "reuse chain: 2 records: 9 10\n"},
      {"rin 1",
       "rin: 1\n"
       "name: Aldo Bern TALMER-1\n"
       "sex: M\n"
       "birth: 12 MAR. 1850 @ Pell,Kell,Varn,Dellan\n"
       "christening:\n"
       "death: 1901\n"
       "burial:\n"
       "parents: none\n"
       "next sibling: none\n"
       "family: Mrin 1, spouse Rin 2, Ines MARDO-2\n"
       "family: Mrin 2, spouse Rin 5, Ines BROOK-5\n"
       "note records: 2\n"
       "notes:\n"
       "|\n"
       "| Born at the mill.\n"
       "|\n"
       "| Married twice.\n"},
      {"rin 3",
       "rin: 3\nname: Mara TALMER-3\nsex: F\nbirth:\nchristening:\ndeath:\nburial:\n"
       "parents: Mrin 1: Rin 1, Aldo Bern TALMER-1 and Rin 2, Ines MARDO-2\n"
       "next sibling: Rin 4, Gone TALMER-4 (deleted)\n"
       "family: none\nnote records: none\nnotes:\n"},
      {"mrin 1",
       "mrin: 1\n"
       "husband: Rin 1, Aldo Bern TALMER-1\n"
       "wife: Rin 2, Ines MARDO-2\n"
       "marriage: JUNE 1875 @ Pell,,,Dellan\n"
       "status:\n"
       "husband's next family: Mrin 2\n"
       "wife's next family: none\n"
       "child: Rin 3, Mara TALMER-3\n"
       "child: Rin 4, Gone TALMER-4 (deleted)\n"},
      {"mrin 2",
       "mrin: 2\nhusband: Rin 1, Aldo Bern TALMER-1\nwife: Rin 5, Ines BROOK-5\nmarriage:\n"
       "status: divorced\nhusband's next family: none\nwife's next family: none\n"},
      {"notes 1",
       "rin: 1\nname: Aldo Bern TALMER-1\nnote records: 2\nrecord 2: next 0\n"
       "|\n| Born at the mill.\n|\n| Married twice.\n"},
      {"find ines", "Rin 2, Ines MARDO-2\nRin 5, Ines BROOK-5\n"},
      {"find 'N /T'", ""},  // the name as printed, not as described
      {"find 'a tal'", "Rin 3, Mara TALMER-3\n"},
      {"find tal", "Rin 1, Aldo Bern TALMER-1\nRin 3, Mara TALMER-3\nRin 4, Gone TALMER-4 (deleted)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ShellRun s = show(c.args);
    EXPECT_EQ(s.out, c.out);
    EXPECT_EQ(s.status, *c.out ? 0 : 1) << s.err;
  }
}

TEST_F(GnshowTest, DamagedLinksAreShownForWhatTheyAre) {
  build(std::string(kFamily) +
        "raw indiv 3 74 u16=3\n"        // Mara's next sibling: herself
        "raw marr 1 23 u16=40\n"        // a next family beyond the file
        "notes chain 1 2\nnote_record 2 next=2\n");  // a note chain that loops
  EXPECT_NE(show("mrin 1").out.find("child: Rin 3, Mara TALMER-3\nchild: (then 3 again: the chain loops)\n"),
            std::string::npos);
  EXPECT_NE(show("mrin 1").out.find("husband's next family: Mrin 40 (beyond the end of MARR2.DAT)\n"),
            std::string::npos);
  EXPECT_NE(show("rin 1").out.find("family: Mrin 1, spouse Rin 2, Ines MARDO-2 (then 40, beyond the end "
                                   "of the file)\n"),
            std::string::npos);
  EXPECT_NE(show("notes 1").out.find("note records: 2 (then 2 again: the chain loops)\nrecord 2: next 2\n"),
            std::string::npos);
}

TEST_F(GnshowTest, FindTakesTheTextInTheConsolesCharacterSet) {
  build("person 1 sex=M name=\"Jos\xC3\xA9 /Pe\xC3\xB1" "a/\"\nperson 2 sex=F name=\"Ann /Lee/\"\n");
  struct Case {
    const char* command;  // after "gnshow db find "
    int status;
    std::string out;
  } cases[] = {
      {"'jos\xC3\xA9'", 1, ""},  // UTF-8 bytes are no PC text
      {"'jos\x82'", 0, "Rin 1, Jos\x82 PE\xA4" "A-1\n"},
      {"'jos\xC3\xA9' GN_CHARSET=utf-8", 0, "Rin 1, Jos\xC3\xA9 PE\xC3\xB1" "A-1\n"},
      {"'\xE2\x82\xAC' GN_CHARSET=utf-8", 2, ""},  // the euro sign: no PC byte
      {"'\xFF' GN_CHARSET=utf-8", 2, ""},
  };
  for (const Case& c : cases) {
    std::string command = c.command;
    size_t env = command.find(" GN_CHARSET=");
    std::string prefix = env == std::string::npos ? "" : command.substr(env + 1) + " ";
    if (env != std::string::npos) command.resize(env);
    SCOPED_TRACE(prefix + command);
    ShellRun s = run_in_folder(dir, prefix + tool_path("gnshow") + " db find " + command);
    EXPECT_EQ(s.status, c.status) << s.err;
    EXPECT_EQ(s.out, c.out);
  }
}

// find is case-blind for a to z and the accented pairs of the PC set, both
// ways, and drops no accent (cp437 mode: the texts are PC bytes).
TEST_F(GnshowTest, FindFoldsThePcSetsPairsAndKeepsAccents) {
  build("person 1 name=\"\xC3\x89lodie /M\xC3\xBCller/\"\n"        // Elodie Mueller, accented
        "person 2 name=\"Elodie /Muller/\"\n"
        "person 3 name=\"\xC3\x91u\xC3\xB1o /\xC3\x87" "elik/\"\n"  // N tilde, C cedilla
        "person 4 name=\"\xC3\x85sa /\xC3\x86rlig/\"\n"            // A ring, AE
        "person 5 name=\"J\xC3\xB6rg /B\xC3\xA4" "ck/\"\n");        // o and a diaeresis
  const std::string names[] = {"", "\x90lodie M\x81LLER-1", "Elodie MULLER-2", "\xA5u\xA4o \x80" "ELIK-3",
                               "\x8Fsa \x92RLIG-4", "J\x94rg B\x84" "CK-5"};
  struct Case {
    std::string text;
    std::vector<int> rins;
  } cases[] = {
      {"\x82LODIE", {1}},          // e acute finds E acute
      {"\x90lodie", {1}},
      {"M\x9A" "LLER", {1}},      // U diaeresis finds the printed u diaeresis
      {"m\x81ller", {1}},
      {"muller", {2}},             // no accent dropped, either way
      {"elodie", {2}},
      {"\xA4u\xA5o", {3}},         // n tilde
      {"\x87" "elik", {3}},        // c cedilla
      {"\x86sa \x91rlig", {4}},    // a ring, ae
      {"j\x99rg b\x8E" "ck", {5}},  // o and a diaeresis
      {"\x85", {}},                // a grave: in no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    for (int rin : c.rins) out += "Rin " + std::to_string(rin) + ", " + names[rin] + "\n";
    ShellRun s = show("find '" + c.text + "'");
    EXPECT_EQ(s.status, c.rins.empty() ? 1 : 0);
    EXPECT_EQ(s.out, out);
  }
  // In utf-8 mode the same: the text typed in UTF-8, the name shown in it.
  ShellRun s = run_in_folder(dir, "GN_CHARSET=utf-8 " + tool_path("gnshow") + " db find 'M\xC3\x9CLLER'");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, "Rin 1, \xC3\x89lodie M\xC3\xBCLLER-1\n");
}

TEST_F(GnshowTest, Statuses) {
  build(kFamily);
  struct Case {
    const char* args;
    int status;
    const char* err;
  } cases[] = {
      {"rin 6", 1, "gnshow: Rin 6 is not in INDIV2.DAT (it holds 1 to 5)\n"},
      {"mrin 3", 1, "gnshow: Mrin 3 is not in MARR2.DAT (it holds 1 to 2)\n"},
      {"find zz", 1, "gnshow: no individual's name holds \"zz\"\n"},
      {"rin 0", 2, "gnshow: rin needs a record number from 1, not '0'\n"},
      {"rin x", 2, "gnshow: rin needs a record number from 1, not 'x'\n"},
      {"rin", 2, "gnshow: rin needs a record number from 1, not ''\n"},
      {"people", 2, "gnshow: unknown view 'people'\n"},
      {"rin 1 2", 2, "gnshow: unexpected argument '2'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ShellRun s = show(c.args);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.err.substr(0, s.err.find('\n') + 1), c.err);
  }
  std::filesystem::remove(dir + "/db/NAME2.DAT");
  ShellRun s = show("");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, "gnshow: cannot open db/NAME2.DAT: No such file or directory\n");
}

}  // namespace
