// The file entries of the POSIX table: text mode, positions, and the window
// each open file keeps over its descriptor, which must never serve or store
// a byte other than the file would without it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/host.h"
#include "platform/host_fake.h"
#include "testing/host_fixture.h"

namespace {

class FileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    host_install_system();
  }
  std::string read_back(HostFile* f, int64_t offset, size_t n) {
    std::string got(n, '?');
    EXPECT_TRUE(host.seek(f, offset));
    got.resize(host.read(f, &got[0], n));
    return got;
  }
};

TEST_F(FileTest, TextModeStoresCrLfAndPositionsCountStoredBytes) {
  struct Case {
    std::string written, stored;
  } cases[] = {
      {"", ""},
      {"a", "a"},
      {"\n", "\r\n"},
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"\n\nx\r\n", "\r\n\r\nx\r\r\n"},  // a CR already there stays
      {std::string(70000, 'x') + "\n", std::string(70000, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    HostFile* f = host.open("T.TXT", kOpenCreate, kText);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(host.write(f, c.written.data(), c.written.size()));
    EXPECT_EQ(host.tell(f), static_cast<int64_t>(c.stored.size()));
    EXPECT_EQ(host.length(f), static_cast<int64_t>(c.stored.size()));
    EXPECT_EQ(read_back(f, 0, c.stored.size() + 5), c.stored);  // stored bytes
    EXPECT_TRUE(host.close(f));
    EXPECT_EQ(read_whole_file(at("T.TXT")), c.stored);
  }
}

// Random seeks, reads, writes, truncations and flushes against a string that
// models the file: every read and the final file must match the model. The
// lengths straddle a read's fill of the window and the small reads and
// writes beside it; in
// text mode the written text holds line ends (the model's own letters hold
// none, so they are stored as they are).
TEST_F(FileTest, ReadsAndWritesAgreeWithAPlainModelOfTheFile) {
  const size_t kLengths[] = {1, 7, 73, 256, 513, 4096, 32768, 65535, 65536, 70000};
  std::mt19937 rng(20240101);
  for (int round = 0; round < 24; ++round) {
    HostFileKind kind = round % 2 == 0 ? kBinary : kText;
    std::string model(static_cast<size_t>(rng() % 150000), '\0');
    for (char& c : model) c = static_cast<char>('a' + rng() % 26);
    // Half the rounds on a file the program creates, its first bytes written
    // through its window.
    bool created = round % 4 >= 2;
    if (!created) write_file("M.BIN", model);
    HostFile* f = host.open("M.BIN", created ? kOpenCreate : kOpenReadWrite, kind);
    ASSERT_NE(f, nullptr);
    if (created) {
      ASSERT_TRUE(host.write(f, model.data(), model.size()) && host.seek(f, 0));
    }
    int64_t pos = 0;
    for (int step = 0; step < 300; ++step) {
      size_t n = kLengths[rng() % (sizeof kLengths / sizeof kLengths[0])];
      int op = static_cast<int>(rng() % 10);
      if (op < 3) {  // seek, often near the end or beyond it
        pos = static_cast<int64_t>(rng() % (model.size() + 80000));
        ASSERT_TRUE(host.seek(f, pos));
      } else if (op < 6) {
        std::string got(n, '?');
        got.resize(host.read(f, &got[0], n));
        std::string want = static_cast<size_t>(pos) < model.size()
                               ? model.substr(static_cast<size_t>(pos), n)
                               : std::string();
        ASSERT_EQ(got, want) << "round " << round << " step " << step << " read at " << pos;
        pos += static_cast<int64_t>(want.size());
      } else if (op < 9) {
        std::string bytes(n, static_cast<char>('A' + step % 26));
        if (kind == kText) {
          for (size_t i = rng() % 80; i < n; i += 1 + rng() % 80) bytes[i] = '\n';
        }
        ASSERT_TRUE(host.write(f, bytes.data(), n));
        std::string stored;
        stored.reserve(2 * n);
        for (char c : bytes) {
          if (c == '\n' && kind == kText) stored.push_back('\r');
          stored.push_back(c);
        }
        size_t m = stored.size();
        if (model.size() < static_cast<size_t>(pos) + m) model.resize(static_cast<size_t>(pos) + m, '\0');
        model.replace(static_cast<size_t>(pos), m, stored);
        pos += static_cast<int64_t>(m);
      } else if (rng() % 3 == 0) {
        int64_t length = static_cast<int64_t>(rng() % (model.size() + 1000));
        ASSERT_TRUE(host.truncate(f, length));
        model.resize(static_cast<size_t>(length), '\0');
      } else if (rng() % 2 == 0) {
        ASSERT_EQ(host.length(f), static_cast<int64_t>(model.size()));
      } else {
        ASSERT_TRUE(host.flush(f));
        ASSERT_EQ(read_whole_file(at("M.BIN")), model);
      }
      ASSERT_EQ(host.tell(f), pos);
    }
    ASSERT_TRUE(host.close(f));
    ASSERT_EQ(read_whole_file(at("M.BIN")), model) << "round " << round;
  }
}

TEST_F(FileTest, PendingBytesReachTheFileAtFlushSyncLengthAndClose) {
  struct Case {
    const char* name;
    bool (*reach)(HostFile* f);
  } cases[] = {
      {"flush", [](HostFile* f) { return host.flush(f); }},
      {"sync", [](HostFile* f) { return host.sync(f); }},
      {"length", [](HostFile* f) { return host.length(f) == 5; }},
      {"close", [](HostFile* f) { return host.close(f); }},
  };
  for (const Case& c : cases) {
    HostFile* f = host.open("P.BIN", kOpenCreate, kBinary);
    ASSERT_TRUE(host.write(f, "hello", 5));
    EXPECT_EQ(read_whole_file(at("P.BIN")), "") << c.name;  // still in the window
    EXPECT_TRUE(c.reach(f)) << c.name;
    EXPECT_EQ(read_whole_file(at("P.BIN")), "hello") << c.name;
    if (std::string(c.name) != "close") host.close(f);
  }
}

// The page-reference patch: a line read and rewritten far behind the
// pending end of the file, then writing goes on at the end.
TEST_F(FileTest, APatchBehindPendingWritesLandsAndTheWritesGoOn) {
  HostFile* f = host.open("PAGE.TMP", kOpenCreate, kText);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(60, '.') + "\n";
    ASSERT_TRUE(host.write(f, line.data(), line.size()));
    expected += line.substr(0, line.size() - 1) + "\r\n";
  }
  int64_t here = host.tell(f);
  EXPECT_EQ(read_back(f, 0, 9), "line 0...");
  ASSERT_TRUE(host.seek(f, 5) && host.write(f, "PATCH", 5));
  expected.replace(5, 5, "PATCH");
  EXPECT_EQ(read_back(f, 0, 12), expected.substr(0, 12));
  ASSERT_TRUE(host.seek(f, here) && host.write(f, "end\n", 4));
  expected += "end\r\n";
  EXPECT_EQ(read_back(f, 0, expected.size() + 10), expected);
  EXPECT_TRUE(host.close(f));
  EXPECT_EQ(read_whole_file(at("PAGE.TMP")), expected);
}

TEST_F(FileTest, AShortReadThatRunsIntoPendingBytesSeesThem) {
  std::string model(2000, 'o');
  write_file("N.BIN", model);
  HostFile* f = host.open("N.BIN", kOpenReadWrite, kBinary);
  ASSERT_TRUE(host.seek(f, 1000) && host.write(f, "NEW", 3));
  model.replace(1000, 3, "NEW");
  EXPECT_EQ(read_back(f, 995, 10), model.substr(995, 10));
  EXPECT_TRUE(host.close(f));
}

TEST_F(FileTest, AWriteBeyondTheEndLeavesZerosInBetween) {
  HostFile* f = host.open("Z.BIN", kOpenCreate, kBinary);
  ASSERT_TRUE(host.write(f, "ab", 2));
  ASSERT_TRUE(host.seek(f, 100000) && host.write(f, "z", 1));
  std::string want = "ab" + std::string(100000 - 2, '\0') + "z";
  EXPECT_EQ(read_back(f, 0, 200000), want);
  EXPECT_EQ(read_back(f, 500, 10), std::string(10, '\0'));  // before the pending byte
  EXPECT_TRUE(host.close(f));
  EXPECT_EQ(read_whole_file(at("Z.BIN")), want);
}

TEST_F(FileTest, TruncateCutsWhatTheWindowHolds) {
  write_file("C.BIN", "0123456789");
  HostFile* f = host.open("C.BIN", kOpenReadWrite, kBinary);
  EXPECT_EQ(read_back(f, 0, 10), "0123456789");  // the window holds it all
  ASSERT_TRUE(host.seek(f, 8) && host.write(f, "XY", 2));
  ASSERT_TRUE(host.truncate(f, 4));
  EXPECT_EQ(read_back(f, 0, 10), "0123");
  ASSERT_TRUE(host.truncate(f, 6));  // extended with zeros
  EXPECT_EQ(read_back(f, 0, 10), std::string("0123\0\0", 6));
  ASSERT_TRUE(host.seek(f, 6) && host.write(f, "!", 1));
  EXPECT_TRUE(host.close(f));
  EXPECT_EQ(read_whole_file(at("C.BIN")), std::string("0123\0\0!", 7));
}

TEST_F(FileTest, ErrorsAreReportedAtOnce) {
  write_file("R.BIN", "abc");
  HostFile* f = host.open("R.BIN", kOpenRead, kBinary);
  EXPECT_FALSE(host.write(f, "x", 1));  // opened for reading only
  EXPECT_FALSE(host.seek(f, -1));
  EXPECT_EQ(host.tell(f), 0);
  EXPECT_TRUE(host.close(f));
  EXPECT_EQ(read_whole_file(at("R.BIN")), "abc");
  EXPECT_EQ(host.open("MISSING.BIN", kOpenRead, kBinary), nullptr);
  make_dirs("SUB");
  EXPECT_EQ(host.open("SUB", kOpenRead, kBinary), nullptr);
}

// Another program may change a file while it is open: the window is written
// back before it runs and read afresh after.
TEST_F(FileTest, AnotherProgramSeesPendingWritesAndIsSeenAfter) {
  write_file("S.BIN", "old text");
  HostFile* f = host.open("S.BIN", kOpenReadWrite, kBinary);
  EXPECT_EQ(read_back(f, 0, 8), "old text");
  ASSERT_TRUE(host.seek(f, 0) && host.write(f, "new", 3));
  ASSERT_TRUE(host.run_command("cat S.BIN > SEEN.BIN && printf changed > S.BIN", {}));
  EXPECT_EQ(read_whole_file(at("SEEN.BIN")), "new text");
  EXPECT_EQ(read_back(f, 0, 20), "changed");
  host.close(f);
}

// A write stopped by the fake's fault plan has reached the file exactly as
// far as the plan says, though the file is never closed.
TEST_F(FileTest, AStoppedWriteLeavesTheFileAsFarAsItGot) {
  fake_install();
  fake.stop_at = 3;
  fake.torn_bytes = 2;
  HostFile* f = host.open("J.BIN", kOpenCreate, kText);
  bool stopped = false;
  try {
    for (const char* w : {"aa\n", "bb\n", "cc\n", "dd\n"}) host.write(f, w, 3);
  } catch (const FakeStop&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(read_whole_file(at("J.BIN")), "aa\r\nbb\r\ncc");
  fake_uninstall();
  host.close(f);
  EXPECT_EQ(read_whole_file(at("J.BIN")), "aa\r\nbb\r\ncc");
}

// The process's end writes back what is still pending in files left open,
// also what an exit hook wrote, and also when the program ends without
// host_exit (as a return from main does).
TEST_F(FileTest, FilesLeftOpenAreStoredWhenTheProgramEnds) {
  struct Case {
    const char* name;
    bool through_host_exit;
    const char* hook_file;  // written by an exit hook, or not
  } cases[] = {{"host_exit", true, "hook"}, {"std::exit", false, ""}};
  for (const Case& c : cases) {
    std::remove(at("E.BIN").c_str());
    std::remove(at("H.BIN").c_str());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      host_install_system();
      host_clear_exit_hooks();
      HostFile* f = host.open("E.BIN", kOpenCreate, kBinary);
      host.write(f, "left open", 9);
      if (!c.through_host_exit) std::exit(0);
      host_at_exit([] {
        HostFile* h = host.open("H.BIN", kOpenCreate, kBinary);
        host.write(h, "hook", 4);
      });
      host_exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    EXPECT_EQ(read_whole_file(at("E.BIN")), "left open") << c.name;
    EXPECT_EQ(read_whole_file(at("H.BIN")), c.hook_file) << c.name;
  }
}

}  // namespace
