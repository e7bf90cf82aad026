// The Debian package as a user gets it, made by CPack from this build once
// (the test PackageIsMade): its name and control fields, its files against the
// installed targets (and against what `make install` puts in place),
// lintian on it, its binaries stripped; then unpacked with dpkg -x into a
// scratch root and run from there: every program's --version and --help,
// gnsetup writing both configurations, GN_TREES printing through the
// packaged gnpdf and GNMEMOS storing a note, each from another folder; and
// every manual page rendered by man and checked by groff.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/whole_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The programs the build installs (cmake/install.cmake writes the list).
std::vector<std::string> installed_programs() {
  return lines_of(read_whole_file(std::string(GN_BINARY_DIR) + "/installed-programs.txt"));
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchFolder("package");
    const std::string root = scratch_->path();
    // Made by the test PackageIsMade (tests/package/CMakeLists.txt).
    if (fs::is_directory(GN_PACKAGE_DIR "/cpack")) {
      for (const auto& entry : fs::directory_iterator(GN_PACKAGE_DIR "/cpack")) {
        if (entry.path().extension() == ".deb") deb_ = entry.path().string();
      }
    }
    run_shell("dpkg -x '" + deb_ + "' '" + root + "/unpacked'", root + "/x.out", root + "/x.err");
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(deb_.empty()) << "no package in " GN_PACKAGE_DIR "/cpack"; }

  static std::string root() { return scratch_->path(); }
  // A command through the shell; standard input from `input`.
  static ShellRun sh(const std::string& command, const std::string& input = "") {
    write_whole_file(root() + "/input", input);
    return run_shell(command + " <'" + root() + "/input'", root() + "/sh.out", root() + "/sh.err");
  }
  // The files and links of a tree below `top`, as "/usr/bin/GN_TREES" (links
  // as "PATH -> TARGET"), folders left out.
  static std::set<std::string> tree(const std::string& top) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
      std::string path = e.path().string().substr(top.size());
      if (e.is_symlink()) {
        files.insert(path + " -> " + fs::read_symlink(e.path()).string());
      } else if (!e.is_directory()) {
        files.insert(path);
      }
    }
    return files;
  }

  static ScratchFolder* scratch_;
  static std::string deb_;
};
ScratchFolder* Package::scratch_ = nullptr;
std::string Package::deb_;

TEST_F(Package, NameAndControlFields) {
  std::string arch = sh("dpkg --print-architecture").out;
  arch.erase(arch.find_last_not_of('\n') + 1);
  EXPECT_EQ(fs::path(deb_).filename().string(), "gn-trees_" GN_PROJECT_VERSION "_" + arch + ".deb");
  auto field = [&](const std::string& name) {
    std::string value = sh("dpkg-deb -f '" + deb_ + "' " + name).out;
    return value.erase(value.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), "gn-trees");
  EXPECT_EQ(field("Version"), GN_PROJECT_VERSION);
  EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
  // A summary and an extended description under it.
  std::vector<std::string> description = lines_of(field("Description"));
  ASSERT_GE(description.size(), 4u);
  EXPECT_EQ(description[1].compare(0, 10, " GN_TREES "), 0) << description[1];
  // The libraries from dpkg-shlibdeps, the renderer's font, and lp.
  std::string depends = field("Depends");
  for (const char* dep : {"fonts-dejavu-core", "libc6", "libcairo2", "libqpdf"})
    EXPECT_NE(depends.find(dep), std::string::npos) << depends;
  EXPECT_EQ(field("Recommends"), "cups-client");
  // The changelog's entry is this version.
  std::string changelog = sh("zcat '" + root() + "/unpacked/usr/share/doc/gn-trees/changelog.gz'").out;
  EXPECT_EQ(changelog.compare(0, std::string("gn-trees (" GN_PROJECT_VERSION ")").size(),
                              "gn-trees (" GN_PROJECT_VERSION ")"),
            0)
      << changelog;
}

TEST_F(Package, ItsFilesAreTheInstalledTargetsWithTheirPagesAndGuides) {
  std::set<std::string> expected;
  for (const std::string& p : installed_programs()) {
    expected.insert("/usr/bin/" + p);
    expected.insert("/usr/share/man/man1/" + p + ".1.gz");
  }
  expected.insert("/usr/bin/gnvfy -> gncheck");
  expected.insert("/usr/share/man/man1/gnvfy.1.gz -> gncheck.1.gz");
  for (const std::string& d : lines_of(read_whole_file(std::string(GN_BINARY_DIR) + "/installed-docs.txt")))
    expected.insert("/usr/share/doc/gn-trees/" + d);
  std::set<std::string> packaged = tree(root() + "/unpacked");
  EXPECT_EQ(packaged, expected);
  // Every program and tool of the project that this build makes.
  for (const char* p : {"GN_TREES", "GNMEMOS", "gnsetup", "gnbuild", "gngen", "gnshow", "gncheck", "gnged", "gnimport",
                        "gnbook", "gnpdf"})
    EXPECT_EQ(packaged.count(std::string("/usr/bin/") + p), 1u) << p;
  for (const char* d : {"copyright", "changelog.gz", "GN_TREES.CFG.screen", "GN_TREES.CFG.escp", "GN_TREES.CFG.pcl",
                        "GNMEMOS.CFG.example", "walkthrough.md", "README.md"})
    EXPECT_EQ(packaged.count(std::string("/usr/share/doc/gn-trees/") + d), 1u) << d;
  // make install puts the same set in place.
  EXPECT_EQ(tree(GN_PACKAGE_DIR "/installed"), expected);
  // The binaries are stripped: no symbol table, no debugging sections.
  for (const std::string& p : installed_programs()) {
    ShellRun sections = sh("readelf -S '" + root() + "/unpacked/usr/bin/" + p + "'");
    EXPECT_EQ(sections.status, 0) << p;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << p;
    EXPECT_EQ(sections.out.find(".debug_"), std::string::npos) << p;
  }
}

TEST_F(Package, LintianFindsNoError) {
  ShellRun r = sh("lintian '" + deb_ + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const std::string& line : lines_of(r.out)) EXPECT_NE(line.compare(0, 3, "E: "), 0) << line;
}

TEST_F(Package, EveryProgramAnswersVersionAndHelpFromTheUnpackedRoot) {
  const std::string bin = root() + "/unpacked/usr/bin/";
  for (const std::string& p : installed_programs()) {
    SCOPED_TRACE(p);
    ShellRun r = sh("'" + bin + p + "' --version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, p + " " GN_PROJECT_VERSION "\n");
    r = sh("'" + bin + p + "' --help");
    EXPECT_EQ(r.status, 0) << r.err;
    // The last line names the manual page.
    std::string last = "More: man " + p + "\n";
    EXPECT_GE(r.out.size(), last.size());
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), last.size())), last);
  }
  // gnvfy is gncheck.
  EXPECT_EQ(sh("'" + bin + "gnvfy' --version").out, "gncheck " GN_PROJECT_VERSION "\n");
}

// As a user after `apt install`: gnsetup writes both configurations, and
// the programs run from any folder, GN_TREES printing through the packaged
// gnpdf, GNMEMOS running the packaged gnvfy at its end.
TEST_F(Package, GnsetupThenBothProgramsFromTheUnpackedRoot) {
  const std::string home = root() + "/home", cfg = root() + "/cfg", elsewhere = root() + "/elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  fs::create_directories(root() + "/stand-in");
  write_whole_file(root() + "/stand-in/vi",
                   "#!/bin/sh\n"
                   "{ head -n 2 \"$1\"; printf 'Stored from the package.\\r\\n'; } > \"$1.new\" && mv \"$1.new\" \"$1\"\n");
  fs::permissions(root() + "/stand-in/vi", fs::perms::owner_all);
  const std::string env = "cd '" + elsewhere + "' && unset XDG_CONFIG_HOME VISUAL EDITOR && export HOME='" + home +
                          "' GN_CONFIG_DIR='" + cfg + "' PATH='" + root() + "/stand-in:" + root() +
                          "/unpacked/usr/bin:'\"$PATH\" GN_TODAY=2026-12-22 GN_CHARSET=cp437 && ";
  ShellRun r = sh(env + "gnsetup --data ~/family --sample --printer pcl");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(read_whole_file(cfg + "/GNMEMOS.CFG").find("\nGNVFY directory: " + root() + "/unpacked/usr/bin\n"),
            std::string::npos);
  r = sh(env + "GN_PRN=\"|gnpdf -o '" + root() + "/report.pdf'\" GN_TREES", "M1\n5\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  ShellRun text = sh("pdftotext '" + root() + "/report.pdf' -");
  EXPECT_NE(text.out.find("Descendants of Aldwin Corvanne QUENSTAD-1"), std::string::npos) << text.err;
  r = sh(env + "GNMEMOS ~/family C", "\n12\nq\n\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("RUNNING GNVFY"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("No errors found in the database"), std::string::npos) << r.out;
  r = sh(env + "gnshow ~/family rin 12");
  EXPECT_NE(r.out.find("| Stored from the package.\n"), std::string::npos) << r.out;
}

// A page for every program: man renders it (from the installed tree too, by
// name), groff finds nothing to warn of; the pages of tools that this build
// leaves out as well.
TEST_F(Package, EveryManualPageRendersWithoutAWarning) {
  const std::string man1 = root() + "/unpacked/usr/share/man/man1/";
  std::vector<std::string> pages = installed_programs();
  pages.push_back("gnvfy");
  for (const std::string& p : pages) {
    SCOPED_TRACE(p);
    ShellRun r = sh("MANWIDTH=80 man --warnings -l '" + man1 + p + ".1.gz'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string name = p == "gnvfy" ? "gncheck" : p;
    EXPECT_NE(r.out.find("NAME\n       " + name), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("SYNOPSIS\n"), std::string::npos);
  }
  ShellRun by_name = sh("MANWIDTH=80 man -M '" + root() + "/unpacked/usr/share/man' GN_TREES");
  EXPECT_EQ(by_name.status, 0) << by_name.err;
  EXPECT_NE(by_name.out.find("GN_TREES - print the descendants report"), std::string::npos);
  size_t sources = 0;
  for (const auto& e : fs::directory_iterator(GN_SOURCE_DIR "/man")) {
    SCOPED_TRACE(e.path().string());
    ++sources;
    ShellRun r = sh("groff -man -ww -z '" + e.path().string() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_GE(sources, pages.size() - 1);
}

}  // namespace
