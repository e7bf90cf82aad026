// The tools' messages as processes: a host path (a folder named with an
// accent, in UTF-8 as Linux gives it) is printed as the host gives it in
// either character set, never taken for PC bytes; database text (a name)
// is printed in the run's character set, gnbuild's messages included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scratch_folder.h"
#include "testing/tool_run.h"
#include "testing/whole_file.h"
#include "tools/db_builder.h"

namespace {

const std::string kFolder = "FAM\xC3\x89";  // "FAM" and an E acute, in UTF-8

class ToolMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(build_database_from_text("person 1 name=\"J\xC3\xBCrgen /M\xC3\xBCller/\"\n", dir + "/" + kFolder),
              "");
  }
  // The tool run in the folder with GN_CHARSET set to `charset`.
  ShellRun run(const std::string& charset, const std::string& command) {
    return run_in_folder(dir, "GN_CHARSET=" + charset + " " + command);
  }
  ScratchFolder scratch{"tool_messages"};
  std::string dir = scratch.path();
};

TEST_F(ToolMessages, AFolderIsNamedAsTheHostSpellsIt) {
  for (const char* charset : {"utf-8", "cp437"}) {
    SCOPED_TRACE(charset);
    ShellRun shown = run(charset, tool_path("gnshow") + " '" + kFolder + "'");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.substr(0, shown.out.find('\n') + 1), "folder: " + kFolder + "\n");

    ShellRun checked = run(charset, tool_path("gncheck") + " '" + kFolder + "'");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out.find("Checking the database in " + kFolder + ".\n"), 0u) << checked.out;
    EXPECT_NE(checked.out.find("No errors found in the database in " + kFolder + ".\n"), std::string::npos)
        << checked.out;

    std::filesystem::create_directory(dir + "/" + kFolder + "2");
    ShellRun missing = run(charset, tool_path("gncheck") + " '" + kFolder + "2'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.find("gncheck: " + kFolder + "2/INDIV2.DAT cannot be opened: "), 0u) << missing.err;
    ShellRun exported = run(charset, tool_path("gnged") + " '" + kFolder + "2'");
    EXPECT_EQ(exported.status, 1);
    EXPECT_EQ(exported.err.find("gnged: cannot open " + kFolder + "2/INDIV2.DAT: "), 0u) << exported.err;
  }
}

// gnbuild starts no console, yet its messages show database text (a value
// of the description, PC text once read) in the run's character set (the
// setting, else the locale), beside the description's host path as the host
// gives it; a word of the line itself (a key) is quoted as written.
TEST_F(ToolMessages, GnbuildShowsDatabaseTextInTheRunsCharacterSet) {
  // 20 characters, one more than a name record holds.
  const std::string long_name = "M\xC3\xBCller-L\xC3\xBC" "denscheidts";
  const std::string long_message = "name or place text '" + long_name + "' is longer than 19 characters";
  const std::string long_pc = "name or place text 'M\x81ller-L\x81" "denscheidts' is longer than 19 characters";
  struct Case {
    const char* env;
    std::string description, message;
  } cases[] = {
      {"GN_CHARSET=utf-8", "person 1 surname=\"" + long_name + "\"", long_message},
      {"GN_CHARSET=cp437", "person 1 surname=\"" + long_name + "\"", long_pc},
      {"GN_CHARSET= LANG=C.UTF-8 LC_ALL= LC_CTYPE=", "person 1 surname=\"" + long_name + "\"",
       long_message},  // unset: the locale's
      {"GN_CHARSET=utf-8", "person 1 parents=\xC3\xBC", "bad parents '\xC3\xBC' (0..65535)"},
      {"GN_CHARSET=cp437", "person 1 parents=\xC3\xBC", "bad parents '\x81' (0..65535)"},
      {"GN_CHARSET=utf-8", "family 1 children=1,\xC3\xA9",
       "bad children list '1,\xC3\xA9' (Rins 1..65535, comma-separated)"},
      {"GN_CHARSET=cp437", "person 1 col\xC3\xB6r=red", "unknown key 'col\xC3\xB6r' for person"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + c.description);
    write_whole_file(dir + "/" + kFolder + ".txt", c.description + "\n");
    ShellRun r = run_in_folder(dir, std::string(c.env) + " " + tool_path("gnbuild") + " '" + kFolder + ".txt' out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gnbuild: " + kFolder + ".txt: line 1: " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/out"));
  }
}

}  // namespace
