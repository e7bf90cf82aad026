// The one writer against the real file system (and the fake's fault plan):
// what each kind of destination becomes, and that a failure leaves it as it
// was. Pipes and device nodes are made in the test's own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/host_fake.h"
#include "testing/host_fixture.h"
#include "testing/special_files.h"

namespace {

namespace fs = std::filesystem;

class WriterTest : public TempDirTest {
 protected:
  void TearDown() override {
    host_unguard_databases();
    TempDirTest::TearDown();
  }
  std::vector<std::string> entries(const std::string& rel = ".") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(at(rel))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool write(const std::string& path, HostNameOrigin origin, const std::string& bytes,
                    std::string* message) {
    return host_write_file(path, origin, bytes.data(), bytes.size(), message);
  }
};

mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(WriterTest, AFileOrANewNameIsReplacedWholeItsModeKept) {
  std::string message;
  ASSERT_TRUE(write(at("new.txt"), kNameGiven, "new", &message)) << message;
  EXPECT_EQ(read_whole_file(at("new.txt")), "new");

  write_file("old.txt", "old");
  chmod(at("old.txt").c_str(), 0640);
  ASSERT_TRUE(write(at("old.txt"), kNameGiven, "replaced", &message)) << message;
  EXPECT_EQ(read_whole_file(at("old.txt")), "replaced");
  EXPECT_EQ(mode_of(at("old.txt")), 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"new.txt", "old.txt"}));  // no temporary file left
}

// A name the user gave is followed to the file it names, which is replaced
// (the link stays a link); a name of the program's own is never followed:
// the link is replaced, its target untouched.
TEST_F(WriterTest, LinksAreFollowedForGivenNamesAndReplacedForOwnNames) {
  write_file("target.txt", "the user's file");
  fs::create_symlink(at("target.txt"), at("given"));
  fs::create_symlink("target.txt", at("OWN.TXT"));
  std::string message;
  ASSERT_TRUE(write("given", kNameGiven, "through the link", &message)) << message;
  EXPECT_TRUE(fs::is_symlink(at("given")));
  EXPECT_EQ(read_whole_file(at("target.txt")), "through the link");

  ASSERT_TRUE(write("OWN.TXT", kNameOwn, "own", &message)) << message;
  EXPECT_FALSE(fs::is_symlink(at("OWN.TXT")));
  EXPECT_EQ(read_whole_file(at("OWN.TXT")), "own");
  EXPECT_EQ(read_whole_file(at("target.txt")), "through the link");

  // The database layer's own file made in place: the same for a link.
  fs::create_symlink("target.txt", at("NOTES2.JNL"));
  HostFile* f = host_open_own("NOTES2.JNL", kOpenCreate, kBinary);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(host.write(f, "j", 1));
  EXPECT_TRUE(host.close(f));
  EXPECT_FALSE(fs::is_symlink(at("NOTES2.JNL")));
  EXPECT_EQ(read_whole_file(at("target.txt")), "through the link");
}

// A name of the program's own is made exactly as spelled: a notes.txt of
// another case is never written nor read in its place, and is named.
TEST_F(WriterTest, AnOwnNameIsNeverADifferentlyCasedEntry) {
  write_file("notes.txt", "a file from DOS");
  EXPECT_EQ(host_case_twin("NOTES.TXT"), "notes.txt");
  EXPECT_EQ(host_open_own("NOTES.TXT", kOpenRead, kText), nullptr);
  std::string message;
  ASSERT_TRUE(write("NOTES.TXT", kNameOwn, "exported", &message)) << message;
  EXPECT_EQ(read_whole_file(at("NOTES.TXT")), "exported");
  EXPECT_EQ(read_whole_file(at("notes.txt")), "a file from DOS");
  HostFile* f = host_open_own("NOTES.TXT", kOpenRead, kText);
  ASSERT_NE(f, nullptr);
  char buf[16];
  EXPECT_EQ(host.read(f, buf, sizeof buf), 8u);
  host.close(f);
  EXPECT_EQ(host_case_twin("OTHER.TXT"), "");
}

// Other hard links of the destination keep the earlier contents; the
// caller is given a notice to say so.
TEST_F(WriterTest, OtherHardLinksKeepTheEarlierContents) {
  write_file("family.ged", "earlier");
  ASSERT_EQ(link(at("family.ged").c_str(), at("backup.ged").c_str()), 0);
  std::string message;
  ASSERT_TRUE(write("family.ged", kNameGiven, "new", &message));
  EXPECT_EQ(message,
            "family.ged has 1 other hard link, which keeps the earlier contents; family.ged itself gets the new ones.");
  EXPECT_EQ(read_whole_file(at("family.ged")), "new");
  EXPECT_EQ(read_whole_file(at("backup.ged")), "earlier");
}

// The fake's fault plan: the k-th write fails (a full disk), or the sync;
// an existing destination keeps its bytes, a new name is never made, and no
// temporary file stays.
TEST_F(WriterTest, AWriteOrSyncThatFailsLeavesTheDestinationAsItWas) {
  for (bool existing : {true, false}) {
    for (int fault = 1; fault <= 4; ++fault) {
      SCOPED_TRACE(std::string(existing ? "existing" : "new") + ", fault " + std::to_string(fault));
      fake_install();
      if (existing) write_file("out.txt", "as it was");
      if (fault <= 3) {
        fake.fail_at = fault;
        fake.fail_errno = ENOSPC;
      } else {
        fake.sync_fail_at = 1;
      }
      std::string message;
      HostOutput* out = host_output_open("out.txt", kNameGiven, kBinary, &message);
      ASSERT_NE(out, nullptr) << message;
      bool ok = true;
      for (int i = 0; i < 3 && ok; ++i) ok = host.write(host_output_file(out), "piece", 5);
      if (ok) {
        EXPECT_FALSE(host_output_finish(out, &message));
      } else {
        host_output_abandon(out, &message);
      }
      const char* as_it_was = existing ? "out.txt is as it was." : "nothing was written.";
      EXPECT_NE(message.find(as_it_was), std::string::npos) << message;
      EXPECT_EQ(host_output_fault(), fault <= 3 ? kFaultDiskFull : kFaultOther);
      if (existing) {
        EXPECT_EQ(read_whole_file(at("out.txt")), "as it was");
        EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
      } else {
        EXPECT_TRUE(entries().empty());
      }
      fake_uninstall();
      fs::remove(at("out.txt"));
    }
  }
}

// An output still open when the program ends (a fatal message, a signal):
// the destination as it was, no temporary file.
TEST_F(WriterTest, AnOutputLeftOpenAtTheEndIsAbandoned) {
  fake_install();
  write_file("page.txt", "the old page");
  std::string message;
  HostOutput* out = host_output_open("page.txt", kNameOwn, kText, &message);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(host.write(host_output_file(out), "half a page", 11));
  EXPECT_THROW(host_exit(1), FakeExit);
  EXPECT_EQ(read_whole_file(at("page.txt")), "the old page");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.txt"});
  fake_uninstall();
}

// A pipe or a device the user named is written in place and stays; under a
// name of the program's own it is refused and never opened.
TEST_F(WriterTest, PipesAndDevicesAreWrittenInPlaceNeverReplaced) {
  ASSERT_TRUE(make_named_pipe(at("pipe")));
  std::string got;
  std::thread reader([&] { got = read_whole_file(at("pipe")); });
  std::string message;
  EXPECT_TRUE(write(at("pipe"), kNameGiven, "through the pipe", &message)) << message;
  reader.join();
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(is_named_pipe(at("pipe")));
  EXPECT_FALSE(write("pipe", kNameOwn, "x", &message));
  EXPECT_EQ(message, "pipe is not a regular file; nothing was written.");
  EXPECT_EQ(host_output_fault(), kFaultRefused);
  EXPECT_TRUE(is_named_pipe(at("pipe")));

  if (!make_device_node(at("full"), kFullDeviceNode)) {
    std::printf("skipped: a device node needs root\n");
    return;
  }
  EXPECT_FALSE(write("full", kNameGiven, "x", &message));
  EXPECT_EQ(message, "cannot write full: No space left on device.");
  EXPECT_TRUE(is_character_device(at("full")));
}

TEST_F(WriterTest, AFolderOrAFolderWithoutRoomForATemporaryFileIsNamed) {
  make_dirs("folder");
  std::string message;
  EXPECT_FALSE(write("folder", kNameGiven, "x", &message));
  EXPECT_EQ(message, "folder is a folder; nothing was written.");
  // Every temporary name taken (by files that are not ours to remove).
  make_dirs("full");
  for (int k = 0; k < 100; ++k) write_file("full/out.txt.~gn" + std::to_string(k), "someone's");
  write_file("full/out.txt", "as it was");
  EXPECT_FALSE(write("full/out.txt", kNameGiven, "x", &message));
  EXPECT_EQ(message, "cannot write full/out.txt: no temporary file can be made in full: File exists; nothing was written.");
  EXPECT_EQ(read_whole_file(at("full/out.txt")), "as it was");
  EXPECT_EQ(entries("full").size(), 101u);
  EXPECT_FALSE(write("no/such/out.txt", kNameGiven, "x", &message));
  EXPECT_EQ(message, "cannot write no/such/out.txt: No such file or directory; nothing was written.");
}

// The database in use: its files and journal are refused under every name
// that reaches them; a file beside them is written as usual.
TEST_F(WriterTest, FilesOfAGuardedDatabaseAreRefusedUnderEveryName) {
  write_file("db/INDIV2.DAT", "indiv");
  write_file("db/notes2.dat", "notes");  // found case-blind, as the programs open it
  host_guard_database("DB\\", {"INDIV2.DAT", "NOTES2.DAT", "NOTES2.JNL"});
  fs::create_symlink(at("db/INDIV2.DAT"), at("link"));
  ASSERT_EQ(link(at("db/notes2.dat").c_str(), at("hard").c_str()), 0);
  struct Case {
    std::string path;
    HostNameOrigin origin;
  } refused[] = {
      {"db/INDIV2.DAT", kNameGiven},   {"db/../db/INDIV2.DAT", kNameGiven}, {"./db/notes2.dat", kNameGiven},
      {"link", kNameGiven},            {"hard", kNameGiven},                {"db/NOTES2.JNL", kNameGiven},
      {"db/Notes2.Jnl", kNameGiven},   {"DB\\NOTES2.DAT", kNameGivenDos},   {"DB\\NOTES2.JNL", kNameOwn},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.path);
    std::string message;
    EXPECT_FALSE(write(c.path, c.origin, "x", &message));
    EXPECT_EQ(message, c.path + " is a file of the database in DB; nothing was written.");
  }
  EXPECT_EQ(read_whole_file(at("db/INDIV2.DAT")), "indiv");
  EXPECT_EQ(read_whole_file(at("db/notes2.dat")), "notes");
  EXPECT_EQ(entries("db"), (std::vector<std::string>{"INDIV2.DAT", "notes2.dat"}));
  std::string message;
  EXPECT_TRUE(write("db/family.ged", kNameGiven, "x", &message)) << message;
}

}  // namespace
