// One run in a real terminal (tmux): a key read without echo, a function key
// as one key, the cursor placed and tracked across a typed line, Ctrl-D at a
// line and at a key, and the terminal back in its mode after Ctrl-C ends the
// program with status 130, its last line ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/host_fixture.h"

namespace {

class TerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    TempDirTest::SetUp();
    socket_ = "gn_platform_" + std::to_string(getpid());
  }
  void TearDown() override {
    if (socket_.empty()) return;
    tmux("kill-server");
    TempDirTest::TearDown();
  }

  int tmux(const std::string& args) {
    std::string cmd = tmux_ + socket_ + " " + args + " >/dev/null 2>&1";
    return system(cmd.c_str());
  }

  std::vector<std::string> screen() {
    std::string cmd = tmux_ + socket_ + " capture-pane -p 2>/dev/null";
    std::vector<std::string> rows;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) {
        std::string row = buf;
        if (!row.empty() && row.back() == '\n') row.pop_back();
        rows.push_back(row);
      }
      pclose(p);
    }
    return rows;
  }

  // Polls until row `row` (from 1) shows `text`; the screen is returned.
  std::vector<std::string> wait_for(int row, const std::string& text) {
    std::vector<std::string> rows;
    for (int i = 0; i < 500; ++i) {
      rows = screen();
      if (static_cast<int>(rows.size()) >= row && rows[row - 1].find(text) != std::string::npos)
        return rows;
      usleep(10000);
    }
    ADD_FAILURE() << "no \"" << text << "\" on row " << row;
    return rows;
  }

  // Once row `prompt_row` shows `prompt`, types `keys`; returns row
  // `reply_row` once it shows `reply`.
  std::string answer(int prompt_row, const std::string& prompt, const std::string& keys, int reply_row,
                     const std::string& reply) {
    wait_for(prompt_row, prompt);
    tmux("send-keys " + keys);
    std::vector<std::string> rows = wait_for(reply_row, reply);
    return static_cast<int>(rows.size()) >= reply_row ? rows[reply_row - 1] : "";
  }

  bool wait_for_file(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (access(path.c_str(), F_OK) == 0 && !read_whole_file(path).empty()) return true;
      usleep(10000);
    }
    return false;
  }

  std::string socket_;
  std::string tmux_ = "tmux -L ";  // with a UTF-8 locale for a terminal of today
};

TEST_F(TerminalTest, KeysCursorAndRestoreAfterCtrlC) {
  // The wrapper catches Ctrl-C itself (a caught signal is default again in
  // the probe), so it lives on to record the probe's status.
  write_file("run.sh",
             "trap 'true' INT\n"
             "stty -g > before.txt\n"
             "GN_CHARSET=cp437 '" GN_TERM_PROBE "' '" + at("hook.txt") + "'\n"
             "echo $? > status.tmp; stty -g > after.txt; echo ENDED; mv status.tmp status.txt\n"
             "sleep 30\n");
  ASSERT_EQ(tmux("new-session -d -x 80 -y 25 -c '" + dir_ + "' 'sh ./run.sh'"), 0);

  std::vector<std::string> rows = wait_for(5, "KEY?");
  EXPECT_EQ(rows[4], "         KEY?");  // column 10, row 5
  tmux("send-keys x");
  rows = wait_for(7, "GOT 120");
  EXPECT_EQ(rows[4], "         KEY?");  // the key was not echoed

  EXPECT_EQ(answer(8, "FN?", "Up", 9, "GOT"), "GOT 256");  // the whole escape sequence is one key

  wait_for(10, "LINE?");
  tmux("send-keys -l 'hello worx'");
  tmux("send-keys BSpace l d Enter");  // the terminal's own line editing
  rows = wait_for(13, "LINE [");
  EXPECT_EQ(rows[9], "LINE? hello world");
  EXPECT_EQ(rows[12], "LINE [hello world] 0 at 1,11");  // Enter: start of the next row

  EXPECT_EQ(answer(14, "EOF?", "ab C-d", 16, "EOF ["), "EOF [ab] 1");  // Ctrl-D ends the typed line: kLineEndTyped
  EXPECT_EQ(answer(17, "CTRL-D KEY?", "C-d", 18, "GOT"), "GOT 4");     // at a key it is a key

  wait_for(20, "WAIT");
  tmux("send-keys C-c");
  ASSERT_TRUE(wait_for_file(at("status.txt")));
  EXPECT_EQ(read_whole_file(at("status.txt")), "130\n");
  // The line the program left (on standard error) was ended at its end: the
  // shell writes on the next row, not after "WAIT".
  rows = wait_for(21, "ENDED");
  EXPECT_EQ(rows[19], "WAIT");
  EXPECT_EQ(rows[20], "ENDED");
  EXPECT_EQ(read_whole_file(at("hook.txt")), "hook ran\n");
  EXPECT_EQ(read_whole_file(at("after.txt")), read_whole_file(at("before.txt")));
  EXPECT_NE(read_whole_file(at("before.txt")), "");
}

// A terminal of today in utf-8 mode: a key typed as one UTF-8 sequence is
// one key (its PC byte, or 256 when the PC set lacks it); a typed line comes
// as PC text, and what the probe prints shows as UTF-8 again.
TEST_F(TerminalTest, Utf8KeysAndLinesAreOneCharacterEach) {
  socket_ += "_u";
  tmux_ = "LANG=C.UTF-8 LC_ALL= tmux -u -L ";
  write_file("run.sh",
             "trap 'true' INT\n"
             "GN_CHARSET=utf-8 '" GN_TERM_PROBE "' '" + at("hook.txt") + "'\n"
             "echo $? > status.txt\nsleep 30\n");
  ASSERT_EQ(tmux("new-session -d -x 80 -y 25 -c '" + dir_ + "' 'sh ./run.sh'"), 0);
  wait_for(5, "KEY?");
  tmux("send-keys -l '\xC3\xA9'");
  std::vector<std::string> rows = wait_for(7, "GOT");
  EXPECT_EQ(rows[6], "GOT 130");  // e acute, PC byte 0x82
  wait_for(8, "FN?");
  tmux("send-keys -l '\xE2\x82\xAC'");
  rows = wait_for(9, "GOT");
  EXPECT_EQ(rows[8], "GOT 256");  // the euro sign: one key, not three
  wait_for(10, "LINE?");
  tmux("send-keys -l 'K\xC3\xB6ln'");
  tmux("send-keys Enter");
  rows = wait_for(13, "LINE [");
  EXPECT_EQ(rows[12], "LINE [K\xC3\xB6ln] 0 at 1,11");
  wait_for(14, "EOF?");
  tmux("send-keys C-d");
  wait_for(17, "CTRL-D KEY?");
  tmux("send-keys C-d");
  wait_for(20, "WAIT");
  tmux("send-keys C-c");
  ASSERT_TRUE(wait_for_file(at("status.txt")));
  EXPECT_EQ(read_whole_file(at("status.txt")), "130\n");
}

}  // namespace
