// gnsetup as a user meets it, with a home folder of its own: options for a
// script, then GN_TREES and GNMEMOS run from another folder on what it
// wrote (an editor with options through its wrapper script); the questions
// and their defaults; configurations never replaced without asking; the
// values refused, each named; and the line for a configuration that the
// programs would read in place of the one written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/tool_run.h"
#include "testing/whole_file.h"

namespace {

namespace fs = std::filesystem;

class Gnsetup : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(root + "/elsewhere");
    // An editor that understands one option only as written: its capitals
    // (what GNMEMOS makes of a command it is given) are refused.
    fs::create_directories(root + "/stand-in");
    write_whole_file(root + "/stand-in/note-writer",
                     "#!/bin/sh\n"
                     "[ \"$1\" = --line ] || { echo \"note-writer: bad option $1\" >&2; exit 3; }\n"
                     "{ head -n 2 \"$3\"; printf '%s\\r\\n' \"$2\"; } > \"$3.new\" && mv \"$3.new\" \"$3\"\n");
    fs::permissions(root + "/stand-in/note-writer", fs::perms::owner_all);
  }

  // A command with HOME in the scratch folder, the user's folder found by
  // HOME alone (neither XDG_CONFIG_HOME nor GN_CONFIG_DIR set), the stand-in
  // on PATH, run in `dir`.
  ShellRun run(const std::string& command, const std::string& input = "", const std::string& dir = "") {
    write_whole_file(root + "/input", input);
    // (Exported first, so that '~' in the command is the scratch home.)
    return run_shell("cd '" + (dir.empty() ? root + "/elsewhere" : dir) + "' && unset XDG_CONFIG_HOME GN_CONFIG_DIR " +
                         "VISUAL EDITOR && export HOME='" + home + "' PATH='" + root + "/stand-in:" + GN_TOOL_BIN +
                         ":'\"$PATH\" GN_CHARSET=cp437 GN_TODAY=2026-12-22 GN_PRN='" + root +
                         "/unexpected-print.txt' && " + command + " <'" + root + "/input'",
                     root + "/out", root + "/err");
  }

  std::string config(const std::string& name) { return read_whole_file(home + "/.config/gn/" + name); }

  ScratchFolder scratch{"setup"};
  std::string root = scratch.path(), home = root + "/home";
};

TEST_F(Gnsetup, ScriptModeThenBothProgramsFromAnotherFolder) {
  ShellRun r = run("gnsetup --data ~/family --sample --pages ~/pages --printer screen --notes y"
                   " --editor 'note-writer --line \"Stored through gnsetup.\"' --edit ~/edit");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find("GN_TREES.CFG and GNMEMOS.CFG go into"), std::string::npos);  // no question asked
  EXPECT_NE(r.out.find("Wrote " + home + "/.config/gn/GN_TREES.CFG and " + home + "/.config/gn/GNMEMOS.CFG"),
            std::string::npos) << r.out;
  for (const char* f : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"})
    EXPECT_TRUE(fs::exists(home + "/family/" + f)) << f;
  EXPECT_NE(config("GN_TREES.CFG").find("\nData directory: " + home + "/family\nPage directory: " + home + "/pages\n"),
            std::string::npos);
  std::string memos = config("GNMEMOS.CFG");
  EXPECT_NE(memos.find("\nGNVFY directory: " + std::string(GN_TOOL_BIN) + "\n"), std::string::npos) << memos;
  EXPECT_NE(memos.find("\nCommand: " + home + "/.config/gn/notes-editor NOTES.TXT\n"), std::string::npos) << memos;

  // The report from another folder, on the screen.
  r = run("GN_TREES p_n=0", "M1\n2\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Descendants of Aldwin Corvanne QUENSTAD-1\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(home + "/pages/GN_TREE1.TMP"));
  // A note edited through the wrapper: the option reached the editor as
  // written, and the text was stored.
  r = run("GNMEMOS", "\n12\nq\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err.find("bad option"), std::string::npos) << r.err;
  r = run("gnshow ~/family rin 12");
  EXPECT_NE(r.out.find("| Stored through gnsetup.\n"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(root + "/unexpected-print.txt"));
}

TEST_F(Gnsetup, QuestionsTakeTheirDefaultsAtTheEndOfInput) {
  // Only the data folder answered; every other question takes its default.
  fs::create_directories(root + "/db");
  ASSERT_EQ(run("gnbuild " + std::string(GN_SOURCE_DIR) + "/sample/family.txt " + root + "/db").status, 0);
  ShellRun r = run("gnsetup", root + "/db\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // Each question with its default, and from a pipe the answer taken after it.
  EXPECT_NE(r.out.find("The database folder (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT) [" + home +
                       "/family]: " + root + "/db\n"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The editor of the notes [vi]: vi\n"), std::string::npos) << r.out;
  std::string trees = config("GN_TREES.CFG");
  EXPECT_NE(trees.find("\nPrinter or screen (P/S): S\nData directory: " + root + "/db\nPage directory: " + home +
                       "/.config/gn/pages\n"),
            std::string::npos) << trees;
  EXPECT_NE(config("GNMEMOS.CFG").find("\nEdit directory: " + home + "/.config/gn/edit\n"), std::string::npos);
  EXPECT_NE(config("GNMEMOS.CFG").find("\nCommand: vi NOTES.TXT\n"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(home + "/.config/gn/pages"));
  EXPECT_TRUE(fs::is_directory(home + "/.config/gn/edit"));
  EXPECT_FALSE(fs::exists(home + "/.config/gn/notes-editor"));

  // No input at all: the sample is offered for ~/family, and taken.
  r = run("gnsetup --force");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(home + "/family holds no database. Build the sample database there? [y]: y\n"),
            std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(home + "/family/NOTES2.DAT"));
  // $VISUAL before $EDITOR.
  r = run("EDITOR=nano VISUAL=vim gnsetup --force --data ~/family");
  EXPECT_NE(config("GNMEMOS.CFG").find("\nCommand: vim NOTES.TXT\n"), std::string::npos);
  // An editor that PATH does not find is named, and written as given.
  r = run("gnsetup --force --data ~/family --editor no-such-editor");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "gnsetup: the editor 'no-such-editor' is not found on PATH; GNMEMOS could not start it\n");
  EXPECT_NE(config("GNMEMOS.CFG").find("\nCommand: no-such-editor NOTES.TXT\n"), std::string::npos);
}

TEST_F(Gnsetup, AConfigurationIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string options = " --data ~/family --sample --pages ~/p --printer pcl --notes n --editor vi --edit ~/e";
  ASSERT_EQ(run("gnsetup" + options).status, 0);
  write_whole_file(home + "/.config/gn/GNMEMOS.CFG", "the user's own\n");
  // Without --force and without a yes: kept, nothing written, status 1.
  ShellRun r = run("gnsetup" + options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kept " + home + "/.config/gn/GN_TREES.CFG and " + home + "/.config/gn/GNMEMOS.CFG"),
            std::string::npos) << r.err;
  EXPECT_EQ(config("GNMEMOS.CFG"), "the user's own\n");
  r = run("gnsetup" + options, "n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(config("GNMEMOS.CFG"), "the user's own\n");
  // A yes at the question, or --force, replaces them.
  r = run("gnsetup" + options, "y\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(config("GNMEMOS.CFG"), "the user's own\n");
  write_whole_file(home + "/.config/gn/GNMEMOS.CFG", "the user's own\n");
  EXPECT_EQ(run("gnsetup --force" + options).status, 0);
  EXPECT_NE(config("GNMEMOS.CFG").find("Command: vi NOTES.TXT"), std::string::npos);
  // Nothing but the configurations and the folders they name was made.
  EXPECT_EQ(fs::directory_iterator(root + "/elsewhere"), fs::directory_iterator());
}

TEST_F(Gnsetup, ValuesTheProgramsCannotUseAreRefusedByName) {
  fs::create_directories(root + "/part");
  write_whole_file(root + "/part/indiv2.dat", "");
  struct Case {
    std::string options;
    int status;
    std::string message;
  } cases[] = {
      {"--data '" + root + "/my family' --sample", 2,
       "gnsetup: the folder '" + root + "/my family' holds a blank, which the programs drop"},
      {"--data ~/none", 1, "gnsetup: " + home + "/none holds no database (INDIV2.DAT, MARR2.DAT, NAME2.DAT, "
                           "NOTES2.DAT); --sample builds the sample there\n"},
      {"--data " + root + "/part --sample", 1,
       "gnsetup: " + root + "/part holds part of a database: MARR2.DAT, NAME2.DAT, NOTES2.DAT missing\n"},
      {"--data ~/family --sample --pages '" + root + "/a b'", 2, "gnsetup: the folder '" + root + "/a b' holds a blank"},
      {"--data ~/family --sample --pages /" + std::string(80, 'p'), 2,
       "gnsetup: the folder '/" + std::string(80, 'p') + "' is longer than the 76 characters"},
      {"--data ~/family --sample --printer laser", 2, "gnsetup: 'laser' is no printer: screen, escp or pcl\n"},
      {"--data ~/family --sample --notes maybe", 2, "gnsetup: 'maybe' is neither y nor n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ShellRun r = run("gnsetup " + c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.find(c.message), 0u) << r.err;
    EXPECT_FALSE(fs::exists(home + "/.config/gn/GN_TREES.CFG"));
  }
  EXPECT_FALSE(fs::exists(root + "/part/INDIV2.DAT"));  // the part left as it was
  // At a question a refused answer is asked again.
  EXPECT_FALSE(fs::exists(home + "/family"));  // no sample built for a run that was refused
  ShellRun r = run("gnsetup --data ~/family --sample", root + "/a b\n" + root + "/pages\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(config("GN_TREES.CFG").find("Page directory: " + root + "/pages\n"), std::string::npos);
  // No home folder and no GN_CONFIG_DIR: nowhere to write.
  r = run("env -u HOME " + std::string(GN_TOOL_BIN) + "/gnsetup --data x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gnsetup: no folder for the configurations: HOME is not set (GN_CONFIG_DIR names one)\n");
}

TEST_F(Gnsetup, GnConfigDirIsWrittenAndAnEarlierConfigurationIsNamed) {
  // GN_CONFIG_DIR: written there, and read from there by the program.
  ShellRun r = run("GN_CONFIG_DIR=" + root + "/cfg gnsetup --data ~/family --sample --pages ~/p --printer screen"
                   " --notes n --editor vi --edit ~/e");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(root + "/cfg/GN_TREES.CFG"));
  EXPECT_FALSE(fs::exists(home + "/.config/gn"));
  r = run("GN_CONFIG_DIR=" + root + "/cfg GN_TREES", "M1\n1\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // A copy of gnsetup (and GN_TREES beside it) with a GN_TREES.CFG in its
  // folder: that one comes first in the search, and gnsetup says so.
  fs::create_directories(root + "/bin");
  fs::copy_file(std::string(GN_TOOL_BIN) + "/gnsetup", root + "/bin/gnsetup");
  fs::create_symlink(std::string(GN_TOOL_BIN) + "/gncheck", root + "/bin/gnvfy");
  write_whole_file(root + "/bin/GN_TREES.CFG", "beside\n");
  r = run(root + "/bin/gnsetup --data ~/family --pages ~/p --printer screen --notes n --editor vi --edit ~/e");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "gnsetup: the programs will read " + root + "/bin/GN_TREES.CFG instead: it comes first in their search\n");
  EXPECT_NE(config("GNMEMOS.CFG").find("\nGNVFY directory: " + root + "/bin\n"), std::string::npos);
}

}  // namespace
