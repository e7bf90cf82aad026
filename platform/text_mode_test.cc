// Text-mode files: CR LF on write, the stored offsets, raw reads, line reads
// and the editor's end-of-file mark (Ctrl-Z).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

class TextModeTest : public TempDirTest {
 protected:
  std::vector<std::string> lines_of(const std::string& stored) {
    write_file("in.txt", stored);
    HostFile* f = host.open("IN.TXT", kOpenRead, kText);
    std::vector<std::string> lines;
    std::string line;
    while (host_read_line(f, &line)) lines.push_back(line);
    EXPECT_FALSE(host_read_line(f, &line));  // the end stays the end
    host.close(f);
    // Read ahead in blocks of any size, whatever falls at a block's edge
    // (a CR and its LF, a Ctrl-Z and what follows it), the same lines.
    for (size_t block : {1, 2, 3, 5, 8, 64, 65536}) {
      f = host.open("IN.TXT", kOpenRead, kText);
      HostLineReader reader = host_line_reader(f, block);
      std::vector<std::string> read;
      while (host_read_line(&reader, &line)) read.push_back(line);
      EXPECT_FALSE(host_read_line(&reader, &line));
      host.close(f);
      EXPECT_EQ(read, lines) << "blocks of " << block;
    }
    return lines;
  }
};

TEST_F(TextModeTest, WritesStoreCrLfAndOffsetsCountStoredBytes) {
  struct Case {
    std::vector<std::string> writes;
    std::string stored;
    std::vector<int64_t> tells;  // after each write
  } cases[] = {
      {{"ab\n", "c\n"}, "ab\r\nc\r\n", {4, 7}},
      {{"\n\n"}, "\r\n\r\n", {4}},
      {{"x\ry\n"}, "x\ry\r\n", {5}},            // a CR alone stays
      {{"p\r\n"}, "p\r\r\n", {4}},              // a CR LF written: its LF gets a CR
      {{"no end"}, "no end", {6}},
      {{std::string("\x1a\0z", 3)}, std::string("\x1a\0z", 3), {3}},
  };
  for (const Case& c : cases) {
    HostFile* f = host.open("out.txt", kOpenCreate, kText);
    ASSERT_NE(f, nullptr);
    for (size_t i = 0; i < c.writes.size(); ++i) {
      ASSERT_TRUE(host.write(f, c.writes[i].data(), c.writes[i].size()));
      EXPECT_EQ(host.tell(f), c.tells[i]);
    }
    EXPECT_EQ(host.length(f), static_cast<int64_t>(c.stored.size()));
    host.close(f);
    EXPECT_EQ(read_whole_file(at("out.txt")), c.stored);
  }
}

TEST_F(TextModeTest, ReadsGiveStoredBytesAndPatchesLandAtStoredOffsets) {
  HostFile* f = host.open("page.txt", kOpenCreate, kText);
  host_fprintf(f, "line one\nSPOUSE %s\n", "....");
  int64_t spouse = 10;  // "line one" CR LF
  ASSERT_TRUE(host.seek(f, spouse + 7));
  ASSERT_TRUE(host.write(f, "1234", 4));
  ASSERT_TRUE(host.seek(f, 0));
  char buf[64];
  size_t n = host.read(f, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), "line one\r\nSPOUSE 1234\r\n");
  // a write after reading goes where the reading stopped
  ASSERT_TRUE(host.seek(f, 4));
  ASSERT_EQ(host.read(f, buf, 1), 1u);
  ASSERT_TRUE(host.write(f, "\n", 1));
  host.close(f);
  EXPECT_EQ(read_whole_file(at("page.txt")), "line \r\ne\r\nSPOUSE 1234\r\n");
}

TEST_F(TextModeTest, TruncateCutsAndExtendsAndLaterWritesLandWhereSought) {
  HostFile* f = host.open("db.dat", kOpenCreate, kBinary);
  ASSERT_TRUE(host.write(f, "0123456789", 10));
  ASSERT_TRUE(host.truncate(f, 4));
  EXPECT_EQ(host.length(f), 4);
  ASSERT_TRUE(host.truncate(f, 6));  // extended with zeros
  ASSERT_TRUE(host.seek(f, 6));
  ASSERT_TRUE(host.write(f, "x", 1));
  host.close(f);
  EXPECT_EQ(read_whole_file(at("db.dat")), std::string("0123\0\0x", 7));
}

TEST_F(TextModeTest, LinesEndAtCrLfOrLfAndCtrlZOnlyAtTheEnd) {
  const std::string z = "\x1a";
  struct Case {
    std::string stored;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nlast", {"a", "last"}},  // a last line without a line end
      {"", {}},
      {"\r\n\r\n", {"", ""}},
      {"x\r\r\n", {"x\r"}},  // only the CR right before LF is the line end's
      {"a\r\n" + z, {"a"}},
      {"a\r\n" + z + "\r\n" + z + z + "\n", {"a"}},
      {"a" + z, {"a"}},
      {"a" + z + "b\r\n", {"a" + z + "b"}},  // Ctrl-Z inside a note survives
      {"a\r\n" + z + "b\r\n", {"a", z + "b"}},
      {z + "\r\n", {}},
      {"a\r\n" + z + "\r\n x", {"a", z, " x"}},
      {z + z + "\r\n" + z + "\n\nx" + z + "\r\n\r\n", {z + z, z, "", "x"}},
      {std::string("nul\0inside\r\n", 12), {std::string("nul\0inside", 10)}},
      {"\r", {"\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.stored), c.lines) << c.stored;
}

TEST_F(TextModeTest, WrittenLinesReadBackUnchanged) {
  const std::vector<std::string> lines = {"plain", "", "tab\there", "cr\rinside",
                                          std::string("z\x1a mid"), "\x1a"};
  HostFile* f = host.open("NOTES.TXT", kOpenCreate, kText);
  for (const std::string& l : lines) host_fprintf(f, "%s\n", l.c_str());
  host.close(f);
  f = host.open("notes.txt", kOpenRead, kText);
  std::vector<std::string> back;
  std::string line;
  while (host_read_line(f, &line)) back.push_back(line);
  host.close(f);
  // The last line is a Ctrl-Z followed only by a line end: the end mark.
  std::vector<std::string> expected(lines.begin(), lines.end() - 1);
  EXPECT_EQ(back, expected);
}

}  // namespace
