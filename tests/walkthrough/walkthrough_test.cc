// The docs as a newcomer follows them: every command of docs/walkthrough.md
// (the install into the home folder, gnsetup, the programs from there),
// then the README's examples and the example of docs/gn_trees.md, run as
// written ("    $ " lines) by bash in a stand-in for a fresh clone, with a
// home folder of its own and a stand-in for the editor; and the synopses of
// the docs against the usage the programs print.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/whole_file.h"

namespace {

namespace fs = std::filesystem;

// The commands of a document: its "    $ " lines, as written.
std::vector<std::string> commands_of(const std::string& doc) {
  std::vector<std::string> commands;
  std::istringstream lines(read_whole_file(std::string(GN_SOURCE_DIR) + "/" + doc));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 6, "    $ ") == 0) commands.push_back(line.substr(6));
  }
  return commands;
}

// What the user types at each program's questions, as the walkthrough says:
// GN_TREES: M, Mrin 1, five generations. GNMEMOS: a key after the pointer
// check, Rin 12, then Q (the end of input is the key after the second check).
// gnsetup: Enter at every question.
std::string keys_for(const std::string& command) {
  if (command.find("--help") != std::string::npos || command.find("--version") != std::string::npos) return "";
  if (command == "gnsetup") return std::string(8, '\n');
  if (command.find("GNMEMOS") != std::string::npos) return "\n12\nq\n";
  if (command.find("GN_TREES") != std::string::npos) return "M1\n5\n";
  return "";
}

class Walkthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh clone, built: the docs and README of the source tree, the build
    // tree as build/.
    clone = root + "/clone";
    fs::create_directories(clone);
    fs::create_directory_symlink(std::string(GN_SOURCE_DIR) + "/docs", clone + "/docs");
    fs::create_symlink(std::string(GN_SOURCE_DIR) + "/README.md", clone + "/README.md");
    fs::create_directory_symlink(GN_BINARY_DIR, clone + "/build");
    // The editor of the example configuration (vi NOTES.TXT), found first
    // on PATH: keeps the empty line and the title and writes a new note.
    fs::create_directories(root + "/stand-in");
    write_whole_file(root + "/stand-in/vi",
               "#!/bin/sh\n"
               "{ head -n 2 \"$1\"; printf 'Edited in the walkthrough.\\r\\n'; } > \"$1.new\" &&\n"
               "mv \"$1.new\" \"$1\"\n");
    fs::permissions(root + "/stand-in/vi", fs::perms::owner_all);
    home = root + "/home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // The user's configuration folder is the home folder's (~/.config/gn),
    // the editor the default one; ~/.local/bin is on PATH, as Debian's
    // login puts it once the folder exists.
    for (const char* name : {"XDG_CONFIG_HOME", "GN_CONFIG_DIR", "VISUAL", "EDITOR"}) unsetenv(name);
    std::string path = root + "/stand-in:" + home + "/.local/bin:" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    setenv("PATH", path.c_str(), 1);
    setenv("GN_CHARSET", "cp437", 1);  // console bytes as the PC set holds them
    setenv("GN_TODAY", "2026-12-22", 1);
    // A printout nobody asked for lands here, never on a printer.
    setenv("GN_PRN", (root + "/unexpected-print.txt").c_str(), 1);
  }

  ShellRun run(const std::string& command) {
    write_whole_file(root + "/keys", keys_for(command));
    write_whole_file(root + "/command", command + "\n");
    return run_shell("cd '" + clone + "' && bash -e '" + root + "/command' <'" + root + "/keys'", root + "/out",
                     root + "/err");
  }

  // Runs the commands of `doc` in order; the build itself ("make ...") is
  // the tree this test stands on, and its install ("make install
  // PREFIX=...") that tree's install. Returns each command's output by
  // command.
  std::vector<std::pair<std::string, ShellRun>> run_doc(const std::string& doc) {
    std::vector<std::pair<std::string, ShellRun>> runs;
    const std::string install = "make install PREFIX=";
    for (const std::string& command : commands_of(doc)) {
      SCOPED_TRACE(doc + ": " + command);
      ShellRun r;
      if (command.compare(0, install.size(), install) == 0) {
        r = run("cmake --install build --prefix " + command.substr(install.size()));
      } else if (command.compare(0, 5, "make ") == 0) {
        continue;
      } else {
        r = run(command);
      }
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      runs.emplace_back(command, r);
    }
    return runs;
  }

  static std::string out_of(const std::vector<std::pair<std::string, ShellRun>>& runs,
                            const std::string& command) {
    for (const auto& r : runs) {
      if (r.first == command) return r.second.out;
    }
    ADD_FAILURE() << "no command " << command;
    return "";
  }

  // Short: the home folder ends up in configuration lines of at most 83
  // characters.
  ScratchFolder scratch{"w"};
  std::string root = scratch.path(), clone, home;
};

TEST_F(Walkthrough, TheWalkthroughThenTheReadmeAsWritten) {
  auto runs = run_doc("docs/walkthrough.md");
  ASSERT_GE(runs.size(), 11u);
  EXPECT_EQ(out_of(runs, "GN_TREES --version"), "GN_TREES " GN_PROJECT_VERSION "\n");
  EXPECT_NE(out_of(runs, "man GN_TREES").find("GN_TREES - print the descendants report"), std::string::npos);
  // gnsetup built the sample in ~/family and wrote both configurations.
  EXPECT_NE(out_of(runs, "gnsetup").find("Build the sample database there? [y]"), std::string::npos);
  EXPECT_NE(read_whole_file(home + "/.config/gn/GNMEMOS.CFG").find("GNVFY directory: " + home + "/.local/bin\n"),
            std::string::npos);
  EXPECT_NE(out_of(runs, "gnshow ~/family find quenstad").find("Rin 12, Rowan QUENSTAD-12\n"), std::string::npos);
  EXPECT_NE(out_of(runs, "GN_TREES").find("Descendants of Aldwin Corvanne QUENSTAD-1\n"), std::string::npos);
  std::string report = read_whole_file(home + "/report.txt");
  EXPECT_NE(report.find("Descendants of Aldwin Corvanne QUENSTAD-1\r\n"), std::string::npos);
  EXPECT_NE(report.find("CHILD PARENT RIN"), std::string::npos);  // the index came too
  // The note just stored by GNMEMOS, as gnshow shows it.
  std::string shown = out_of(runs, "gnshow ~/family rin 12");
  EXPECT_NE(shown.find("name: Rowan QUENSTAD-12\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("notes:\n|\n| Edited in the walkthrough.\n"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(root + "/unexpected-print.txt"));

  auto readme = run_doc("README.md");
  ASSERT_GE(readme.size(), 3u);
  EXPECT_NE(out_of(readme, "gnshow ~/family rin 12       # Rin 12 as it is stored now")
                .find("| Edited in the walkthrough.\n"),
            std::string::npos);
  auto example = run_doc("docs/gn_trees.md");
  ASSERT_EQ(example.size(), 3u);
  EXPECT_NE(example.back().second.out.find("Descendants of Aldwin Corvanne QUENSTAD-1\n"),
            std::string::npos);
  // The screen configuration sends no printer strings to the terminal.
  EXPECT_EQ(example.back().second.out.find('\x1b'), std::string::npos);
}

TEST_F(Walkthrough, TheDocsSynopsesAreTheProgramsOwn) {
  struct Case {
    const char* program;
    std::vector<const char*> docs;
  } cases[] = {
      {"GN_TREES", {"README.md", "docs/gn_trees.md"}},
      {"GNMEMOS", {"README.md", "docs/gnmemos.md"}},
      {"gnbuild", {"README.md", "docs/database-builder.md"}},
      {"gnsetup", {"README.md"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // Straight from the build tree, where no configuration lies: help asks
    // for none.
    ShellRun r = run("build/bin/" + std::string(c.program) + " --help");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.compare(0, 7, "usage: "), 0) << r.out;
    std::string synopsis = r.out.substr(7, r.out.find('\n') - 7);
    size_t pad = synopsis.find("  ");  // a note after the synopsis itself
    if (pad != std::string::npos) synopsis.resize(pad);
    for (const char* doc : c.docs) {
      EXPECT_NE(read_whole_file(std::string(GN_SOURCE_DIR) + "/" + doc).find(synopsis), std::string::npos)
          << doc << " lacks " << synopsis;
    }
  }
}

TEST_F(Walkthrough, AFolderNamedLikeHelpIsGivenWithItsPath) {
  for (const char* command :
       {"mkdir -p ~/gn ~/-h && cp build/bin/GN_TREES ~/gn/ && cp build/sample/*.DAT ~/-h/",
        "sed \"s|@HOME@|$HOME|\" docs/GN_TREES.CFG.screen > ~/gn/GN_TREES.CFG"}) {
    ASSERT_EQ(run(command).status, 0);
  }
  ShellRun r = run("cd ~ && ~/gn/GN_TREES ./-h p_n=0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Descendants of Aldwin Corvanne QUENSTAD-1\n"), std::string::npos);
  r = run("cd ~ && ~/gn/GN_TREES -h");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("usage: GN_TREES"), 0u);
  EXPECT_EQ(r.out.find("Descendants"), std::string::npos);
}

}  // namespace
