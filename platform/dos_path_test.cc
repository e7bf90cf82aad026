// DOS paths on the host: separators, drives, and the case-blind lookup with
// its tie rule.
#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

class DosPathTest : public TempDirTest {};

TEST_F(DosPathTest, RelativePathsResolveCaseBlindFromTheCurrentFolder) {
  write_file("Family/indiv2.dat", "");
  write_file("Family/Notes2.DAT", "");
  // Several spellings of one name: exact wins, else the first in byte order.
  write_file("ties/Abc.txt", "");
  write_file("ties/aBC.txt", "");
  write_file("ties/abc.TXT", "");
  write_file("exact/README", "");
  write_file("exact/readme", "");
  write_file("exact/ReadMe", "");
  make_dirs("Deep/Er");

  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"FAMILY\\INDIV2.DAT", "Family/indiv2.dat"},
      {"family/notes2.dat", "Family/Notes2.DAT"},
      {"FAMILY\\\\/INDIV2.DAT", "Family/indiv2.dat"},  // empty components collapse
      {"Family\\", "Family"},
      {"TIES\\ABC.TXT", "ties/Abc.txt"},  // 'A' < 'a' in byte order
      {"ties\\abc.txt", "ties/Abc.txt"},
      {"ties\\aBC.txt", "ties/aBC.txt"},  // spelled as it exists
      {"EXACT\\readme", "exact/readme"},
      {"EXACT\\README.", "exact/README."},   // no such entry: kept as spelled
      {"FAMILY\\NEW.TXT", "Family/NEW.TXT"},  // a new file keeps its spelling
      {"NEWDIR\\FAMILY\\x", "NEWDIR/FAMILY/x"},
      {"DEEP\\ER\\..\\ER", "Deep/Er/../Er"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(host_resolve(c.dos), c.host) << c.dos;
}

TEST_F(DosPathTest, RootedPathsStartAtTheHostRoot) {
  write_file("Data/File.txt", "");
  std::string upper = dir_;
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  std::string backslashed = upper;
  for (char& ch : backslashed)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(host_resolve((upper + "/DATA/FILE.TXT").c_str()), at("Data/File.txt"));
  EXPECT_EQ(host_resolve((backslashed + "\\DATA\\FILE.TXT").c_str()), at("Data/File.txt"));
  EXPECT_EQ(host_resolve("\\"), "/");
  EXPECT_EQ(host_resolve("/"), "/");
}

TEST_F(DosPathTest, DrivesMapThroughTheirVariableOrAreDropped) {
  write_file("drive_c/WP51/wp", "");
  write_file("Data/File.txt", "");
  std::string upper = dir_;
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  ScopedEnv c("GN_DRIVE_C", at("drive_c").c_str());
  ScopedEnv d("GN_DRIVE_D", nullptr);
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"C:\\WP51\\WP", at("drive_c/WP51/wp")},
      {"c:\\wp51\\wp", at("drive_c/WP51/wp")},  // either case of the letter
      {"C:WP51\\WP", at("drive_c/WP51/wp")},    // X:FOO is X:\FOO
      {"C:", at("drive_c")},
      {"C:\\", at("drive_c")},
      {"D:" + upper + "\\DATA\\FILE.TXT", at("Data/File.txt")},  // unset: dropped
      {"d:" + upper + "/data/file.txt", at("Data/File.txt")},
      {"D:", "/"},
  };
  for (const Case& k : cases) EXPECT_EQ(host_resolve(k.dos.c_str()), k.host) << k.dos;
}

TEST_F(DosPathTest, FilesOpenAndAreCreatedThroughDosPaths) {
  write_file("Data/Indiv2.dat", "abc");
  EXPECT_TRUE(host.exists("DATA\\INDIV2.DAT"));
  EXPECT_FALSE(host.exists("DATA\\MARR2.DAT"));
  HostFile* f = host.open("data\\INDIV2.DAT", kOpenRead, kBinary);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(host.length(f), 3);
  host.close(f);

  ASSERT_TRUE(host.make_dir("DATA\\Pages"));
  f = host.open("DATA\\PAGES\\GN_TREE1.TMP", kOpenCreate, kText);
  ASSERT_NE(f, nullptr);
  host.close(f);
  EXPECT_EQ(read_whole_file(at("Data/Pages/GN_TREE1.TMP")), "");
  EXPECT_TRUE(host.sync_dir_of("DATA\\PAGES\\GN_TREE1.TMP"));
  EXPECT_TRUE(host.remove("data\\pages\\gn_tree1.tmp"));
  EXPECT_FALSE(host.exists("DATA\\PAGES\\GN_TREE1.TMP"));

  EXPECT_EQ(host.open("DATA\\NONE.DAT", kOpenRead, kBinary), nullptr);
  EXPECT_STRNE(host.error_text(), "");
  EXPECT_EQ(host.open("DATA", kOpenRead, kBinary), nullptr);  // a folder is no file

  std::string before = host.current_dir();
  ASSERT_TRUE(host.change_dir("DATA\\PAGES"));
  EXPECT_EQ(host.current_dir(), at("Data/Pages"));
  EXPECT_FALSE(host.change_dir("NOWHERE"));
  EXPECT_EQ(host.current_dir(), at("Data/Pages"));
  ASSERT_TRUE(host.change_dir(before.c_str()));
}

}  // namespace
