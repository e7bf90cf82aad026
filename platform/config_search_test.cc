// The configuration search on Linux: the folders in their order for each
// setting of GN_CONFIG_DIR, XDG_CONFIG_HOME and HOME, then real files in
// each place (the executable's folder, the user's folder by either
// variable, GN_CONFIG_DIR alone), the first holder winning and the line
// that says where the file was looked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

std::string g_program = "/opt/gn/bin/GN_TREES";
std::string test_program_path() { return g_program; }

std::string joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& f : folders) text += (text.empty() ? "" : "|") + f;
  return text;
}

class ConfigSearch : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    host.program_path = test_program_path;
  }
  void TearDown() override {
    g_program = "/opt/gn/bin/GN_TREES";
    TempDirTest::TearDown();
  }
};

TEST_F(ConfigSearch, TheFoldersInTheirOrder) {
  struct Case {
    const char* gn_config_dir;
    const char* xdg_config_home;
    const char* home;
    const char* folders;
  } cases[] = {
      {nullptr, nullptr, "/home/ann", "/opt/gn/bin|/home/ann/.config/gn|/etc/gn"},
      {nullptr, "/home/ann/cfg", "/home/ann", "/opt/gn/bin|/home/ann/cfg/gn|/etc/gn"},
      // A relative XDG_CONFIG_HOME would hang on the current folder: HOME's.
      {nullptr, "cfg", "/home/ann", "/opt/gn/bin|/home/ann/.config/gn|/etc/gn"},
      {nullptr, "", "/home/ann", "/opt/gn/bin|/home/ann/.config/gn|/etc/gn"},
      {nullptr, "/x", nullptr, "/opt/gn/bin|/x/gn|/etc/gn"},
      {nullptr, nullptr, nullptr, "/opt/gn/bin|/etc/gn"},  // no user folder at all
      {nullptr, nullptr, "", "/opt/gn/bin|/etc/gn"},
      // GN_CONFIG_DIR alone, as given, whatever else is set; empty is unset.
      {"/srv/gn-config", "/home/ann/cfg", "/home/ann", "/srv/gn-config"},
      {"relative/cfg", nullptr, "/home/ann", "relative/cfg"},
      {"", nullptr, "/home/ann", "/opt/gn/bin|/home/ann/.config/gn|/etc/gn"},
  };
  for (const Case& c : cases) {
    ScopedEnv only("GN_CONFIG_DIR", c.gn_config_dir);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg_config_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(joined(host_config_folders()), c.folders)
        << (c.gn_config_dir ? c.gn_config_dir : "-") << " " << (c.xdg_config_home ? c.xdg_config_home : "-")
        << " " << (c.home ? c.home : "-");
  }
  ScopedEnv home("HOME", "/home/ann");
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  {
    ScopedEnv only("GN_CONFIG_DIR", nullptr);
    EXPECT_EQ(host_config_folder_list(), "/opt/gn/bin, /home/ann/.config/gn, /etc/gn");
    EXPECT_EQ(host_user_config_folder(), "/home/ann/.config/gn");
  }
  ScopedEnv only("GN_CONFIG_DIR", "/srv/gn-config");
  EXPECT_EQ(host_config_folder_list(), "/srv/gn-config (GN_CONFIG_DIR)");
}

// Each place, with a file of its own: what was read is what the place holds.
TEST_F(ConfigSearch, EachPlaceIsReadWhenTheOnesBeforeItHoldNoFile) {
  g_program = at("bin/GN_TREES");
  make_dirs("bin");
  const std::string beside = at("bin/GN_TREES.CFG"), xdg_file = at("xdg/gn/GN_TREES.CFG"),
                    home_file = at("home/.config/gn/GN_TREES.CFG"), only_file = at("only/GN_TREES.CFG");
  for (const std::string& f : {beside, xdg_file, home_file, only_file}) {
    write_file(f.substr(dir_.size() + 1), "from " + f + "\n");
  }
  auto read_first_line = [](std::string* looked_in) {
    HostFile* f = host_open_config("GN_TREES.CFG", looked_in);
    if (f == nullptr) return std::string("(none)");
    std::string line;
    host_read_line(f, &line);
    host.close(f);
    return line;
  };
  ScopedEnv home("HOME", at("home").c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", at("xdg").c_str());
  ScopedEnv none("GN_CONFIG_DIR", nullptr);
  std::string looked_in;
  EXPECT_EQ(read_first_line(&looked_in), "from " + beside);  // a copy reads the file beside it
  EXPECT_EQ(looked_in, "Looked in: " + at("bin"));
  EXPECT_EQ(host_config_file_found("GN_TREES.CFG"), beside);

  std::remove(beside.c_str());
  EXPECT_EQ(read_first_line(&looked_in), "from " + xdg_file);
  EXPECT_EQ(looked_in, "Looked in: " + at("bin") + ", " + at("xdg/gn"));

  std::remove(xdg_file.c_str());  // an XDG folder without the file: on to /etc/gn, not HOME's
  EXPECT_NE(read_first_line(&looked_in), "from " + home_file);
  {
    ScopedEnv no_xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(read_first_line(&looked_in), "from " + home_file);
    EXPECT_EQ(looked_in, "Looked in: " + at("bin") + ", " + at("home/.config/gn"));
    // GN_CONFIG_DIR alone: the file of the user's folder is not read.
    ScopedEnv only("GN_CONFIG_DIR", at("only").c_str());
    EXPECT_EQ(read_first_line(&looked_in), "from " + only_file);
    EXPECT_EQ(looked_in, "Looked in: " + at("only") + " (GN_CONFIG_DIR)");
    std::remove(only_file.c_str());
    EXPECT_EQ(read_first_line(&looked_in), "(none)");
    EXPECT_EQ(looked_in, "Looked in: " + at("only") + " (GN_CONFIG_DIR)");
    EXPECT_EQ(host_config_file_found("GN_TREES.CFG"), "");
  }
}

TEST_F(ConfigSearch, TheFirstFolderHoldingTheNameIsTheOneRead) {
  g_program = at("bin/GNMEMOS");
  ScopedEnv home("HOME", at("home").c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv none("GN_CONFIG_DIR", nullptr);
  write_file("home/.config/gn/GNMEMOS.CFG", "the user's\n");
  // The name is found case-blind, in every folder.
  write_file("bin/GnMemos.cfg", "beside\n");
  std::string looked_in;
  HostFile* f = host_open_config("gnmemos.CFG", &looked_in);
  ASSERT_NE(f, nullptr);
  std::string line;
  host_read_line(f, &line);
  host.close(f);
  EXPECT_EQ(line, "beside");
  // A folder of that name beside the program cannot be read, and the search
  // stops there: the user's file further on is not read in its place.
  std::remove(at("bin/GnMemos.cfg").c_str());
  make_dirs("bin/GNMEMOS.CFG");
  EXPECT_EQ(host_open_config("gnmemos.CFG", &looked_in), nullptr);
  EXPECT_EQ(looked_in, "Looked in: " + at("bin"));
}

}  // namespace
