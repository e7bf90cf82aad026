// One run in a real terminal (tmux): a key read without echo, a function key
// as one key, the cursor placed and tracked across a typed line, Ctrl-D at a
// line and at a key, and the terminal back in its mode after Ctrl-C ends the
// program with status 130, its last line ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/host_fixture.h"
#include "testing/tmux_session.h"

namespace {

class TerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    if (!have_tmux()) GTEST_SKIP() << "tmux is missing";
    TempDirTest::SetUp();
    set_up_ = true;
  }
  void TearDown() override {
    t.reset();  // the server ended first
    if (set_up_) TempDirTest::TearDown();
  }

  // run.sh of the folder, in a terminal of today when `utf8`.
  bool start(bool utf8 = false) {
    t = std::make_unique<TmuxSession>(utf8);
    return t->start("cd '" + dir_ + "' && sh ./run.sh");
  }

  // Waits until row `row` (from 1) shows `text`; the screen is returned.
  std::vector<std::string> wait_for(int row, const std::string& text) {
    EXPECT_NE(t->wait_row(row, text), "") << "no \"" << text << "\" on row " << row << "\n" << t->screen();
    return t->rows();
  }

  // Once row `prompt_row` shows `prompt` and the probe waits, types `keys`;
  // returns row `reply_row` once it shows `reply`.
  std::string answer(int prompt_row, const std::string& prompt, const std::string& keys, int reply_row,
                     const std::string& reply) {
    wait_for(prompt_row, prompt);
    t->keys_when_waiting(keys);
    return wait_for(reply_row, reply)[static_cast<size_t>(reply_row - 1)];
  }

  bool wait_for_file(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
      if (access(path.c_str(), F_OK) == 0 && !read_whole_file(path).empty()) return true;
      usleep(10000);
    }
    return false;
  }

  std::unique_ptr<TmuxSession> t;
  bool set_up_ = false;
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
  ASSERT_TRUE(start());

  std::vector<std::string> rows = wait_for(5, "KEY?");
  EXPECT_EQ(rows[4], "         KEY?");  // column 10, row 5
  t->keys_when_waiting("x");
  rows = wait_for(7, "GOT 120");
  EXPECT_EQ(rows[4], "         KEY?");  // the key was not echoed

  EXPECT_EQ(answer(8, "FN?", "Up", 9, "GOT"), "GOT 256");  // the whole escape sequence is one key

  wait_for(10, "LINE?");
  t->keys_when_waiting("-l 'hello worx'");
  t->keys("BSpace l d Enter");  // the terminal's own line editing
  rows = wait_for(13, "LINE [");
  EXPECT_EQ(rows[9], "LINE? hello world");
  EXPECT_EQ(rows[12], "LINE [hello world] 0 at 1,11");  // Enter: start of the next row

  EXPECT_EQ(answer(14, "EOF?", "ab C-d", 16, "EOF ["), "EOF [ab] 1");  // Ctrl-D ends the typed line: kLineEndTyped
  EXPECT_EQ(answer(17, "CTRL-D KEY?", "C-d", 18, "GOT"), "GOT 4");     // at a key it is a key

  wait_for(20, "WAIT");
  t->keys_when_waiting("C-c");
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
  write_file("run.sh",
             "trap 'true' INT\n"
             "GN_CHARSET=utf-8 '" GN_TERM_PROBE "' '" + at("hook.txt") + "'\n"
             "echo $? > status.txt\nsleep 30\n");
  ASSERT_TRUE(start(true));
  wait_for(5, "KEY?");
  t->keys_when_waiting("-l '\xC3\xA9'");
  std::vector<std::string> rows = wait_for(7, "GOT");
  EXPECT_EQ(rows[6], "GOT 130");  // e acute, PC byte 0x82
  wait_for(8, "FN?");
  t->keys_when_waiting("-l '\xE2\x82\xAC'");
  rows = wait_for(9, "GOT");
  EXPECT_EQ(rows[8], "GOT 256");  // the euro sign: one key, not three
  wait_for(10, "LINE?");
  t->keys_when_waiting("-l 'K\xC3\xB6ln'");
  t->keys("Enter");
  rows = wait_for(13, "LINE [");
  EXPECT_EQ(rows[12], "LINE [K\xC3\xB6ln] 0 at 1,11");
  wait_for(14, "EOF?");
  t->keys_when_waiting("C-d");
  wait_for(17, "CTRL-D KEY?");
  t->keys_when_waiting("C-d");
  wait_for(20, "WAIT");
  t->keys_when_waiting("C-c");
  ASSERT_TRUE(wait_for_file(at("status.txt")));
  EXPECT_EQ(read_whole_file(at("status.txt")), "130\n");
}

}  // namespace
