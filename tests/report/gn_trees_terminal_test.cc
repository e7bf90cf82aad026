// The start dialogue in a real terminal: tmux runs GN_TREES in an 80x25
// pane; each key is sent once its prompt is on the screen and the program
// waits for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tmux_session.h"
#include "testing/trees_process.h"
#include "testing/wait_for.h"

namespace {

bool wait_file(const std::string& path, const std::string& text) {
  return wait_for([&] { return read_whole_file(path).find(text) != std::string::npos; });
}

TEST(GnTreesTerminal, PromptsMessagesBellAndQuit) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TreesFolder f;
  f.write_config(false, false);
  TmuxSession t;
  ASSERT_TRUE(t.start("cd '" + f.dir +
                      "' && GN_CHARSET=cp437 GN_TODAY=2024-03-05 GN_FREE_MEMORY=600000 bin/GN_TREES; echo $? > status; "
                      "sleep 5"));
  t.tmux("pipe-pane -t gn -o \"cat >> '" + f.dir + "/raw'\"");

  const std::string col10(9, ' ');
  EXPECT_EQ(t.wait_row(7, "M/R/Q :"), col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");

  t.keys_when_waiting("x");  // a wrong key: only the bell, the question stays
  EXPECT_TRUE(wait_file(f.dir + "/raw", "\a"));
  EXPECT_EQ(t.rows()[6], col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");

  t.keys_when_waiting("r");
  EXPECT_EQ(t.wait_row(7, "Enter starting Rin"), col10 + "Enter starting Rin Number (1 to 51) :");
  t.keys_when_waiting("0 Enter");
  EXPECT_EQ(t.wait_row(9, "out of range"), col10 + "Entered Rin is out of range.");
  EXPECT_EQ(t.wait_row(11, "Hit any key"), col10 + "Hit any key to continue.");

  t.keys_when_waiting("z");  // any key: the messages go, the question comes back
  EXPECT_EQ(t.wait_row(7, "M/R/Q :"), col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");
  EXPECT_EQ(t.rows()[8], "");
  EXPECT_EQ(t.rows()[10], "");

  t.keys_when_waiting("Q");
  EXPECT_TRUE(wait_file(f.dir + "/status", "\n"));
  EXPECT_EQ(read_whole_file(f.dir + "/status"), "0\n");
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));
}

// GN_TREES started in the pane with the folder's configuration; the shell
// says "ended STATUS" when it is over, wherever the cursor was left.
bool start_trees(TmuxSession* t, const TreesFolder& f, const std::string& env = "") {
  return t->start("cd '" + f.dir + "' && GN_CHARSET=cp437 GN_TODAY=2024-03-05 GN_FREE_MEMORY=600000 GN_PRN='" +
                  f.dir + "/prn.txt' " + env + " bin/GN_TREES; echo ended $?; sleep 30");
}

// The configuration without printer strings: on a terminal ESC E would move
// the cursor itself and hide where the pages start.
void write_plain_config(TreesFolder* f, bool t_p) {
  f->write_config(false, t_p);
  std::string cfg = read_whole_file(f->dir + "/bin/GN_TREES.CFG"), plain;
  size_t start = 0;
  while (start < cfg.size()) {
    size_t end = cfg.find("\r\n", start);
    std::string line = cfg.substr(start, end - start);
    size_t colon = line.find(':');
    if (line.rfind("Printer", 0) == 0 || line.rfind("Normal", 0) == 0 || line.rfind("Notes print", 0) == 0)
      line = line.substr(0, colon + 1);
    plain += line + "\r\n";
    start = end + 2;
  }
  write_whole_file(f->dir + "/bin/GN_TREES.CFG", plain);
}

const std::string kQuestion = std::string(9, ' ') + "Start with Mrin, Rin, or Quit?  M/R/Q :";

// Family 1 and `generations`, each answer once its prompt shows (a line's
// type-ahead is dropped).
void answer_dialogue(TmuxSession* t, const char* generations) {
  t->keys_when_waiting("M");
  t->wait_row(7, "Enter starting Mrin");
  t->keys_when_waiting("1 Enter");
  t->wait_row(7, "generations");
  t->keys_when_waiting(std::string(generations) + " Enter");
}

// Every end at a terminal leaves the shell a row of its own: the last text
// of the program keeps its row, and the shell's line starts the next one.
TEST(GnTreesTerminal, EveryEndLeavesTheShellARowOfItsOwn) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    const char* keys;  // sent once the question shows, "" for none; "dialogue":
                       // family 1 and one generation answered
    bool missing_database, to_printer;
    int row;           // of the program's last text
    std::string last;  // that row
    std::string ended;
  } cases[] = {
      {"Q at the question", "Q", false, false, 7, kQuestion, "ended 0"},
      {"Ctrl-C at the question", "C-c", false, false, 7, kQuestion, "ended 130"},
      {"a fatal message", "", true, false, 1, "Open of INDIV2.DAT failed.", "ended 1"},
      {"the pages printed", "dialogue", false, true, 7,
       std::string(9, ' ') + "Printing all pages in numerical order", "ended 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreesFolder f;
    if (c.missing_database) f.data_dir = f.dir + "/no-database";
    f.write_config(false, c.to_printer);
    TmuxSession t;
    ASSERT_TRUE(start_trees(&t, f));
    if (*c.keys) {
      ASSERT_EQ(t.wait_row(7, "M/R/Q :"), kQuestion);
      if (std::string(c.keys) == "dialogue") {
        answer_dialogue(&t, "1");
      } else {
        t.keys_when_waiting(c.keys);
      }
    }
    EXPECT_EQ(t.wait_row(c.row + 1, "ended"), c.ended);
    EXPECT_EQ(t.rows()[static_cast<size_t>(c.row - 1)], c.last);
  }
}

// What the print command writes at the terminal (lp's answer, its errors)
// starts on a row of its own below the progress line, which keeps its row;
// the shell's line follows the command's.
TEST(GnTreesTerminal, APrintCommandsAnswerHasARowOfItsOwn) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TreesFolder f;
  f.write_config(false, true);  // the printer strings go to the command alone
  TmuxSession t;
  ASSERT_TRUE(start_trees(&t, f, "GN_PRN='|cat >/dev/null; echo request id is q-1; echo lp: warning >&2'"));
  ASSERT_EQ(t.wait_row(7, "M/R/Q :"), kQuestion);
  answer_dialogue(&t, "2");
  EXPECT_EQ(t.wait_row(10, "ended"), "ended 0");
  std::vector<std::string> rows = t.rows();
  EXPECT_EQ(rows[6], std::string(9, ' ') + "Printing all pages in numerical order");
  EXPECT_EQ(rows[7], "request id is q-1");
  EXPECT_EQ(rows[8], "lp: warning");
}

// The pages shown on the console start on a row of their own below the
// dialogue, their heading whole, never after "SORTING INDEX".
TEST(GnTreesTerminal, ThePagesStartOnARowOfTheirOwn) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TreesFolder f;
  write_plain_config(&f, false);
  TmuxSession t;
  ASSERT_TRUE(start_trees(&t, f));
  ASSERT_EQ(t.wait_row(7, "M/R/Q :"), kQuestion);
  answer_dialogue(&t, "2");
  ASSERT_TRUE(wait_for([&] {
    for (const std::string& row : t.rows())
      if (row == "ended 0") return true;
    return false;
  }));
  std::vector<std::string> rows = t.history();
  size_t sorting = 0;
  while (sorting < rows.size() && rows[sorting].find("SORTING INDEX") == std::string::npos) ++sorting;
  ASSERT_LT(sorting + 1, rows.size());
  EXPECT_EQ(rows[sorting], std::string(17, ' ') + "SORTING INDEX");
  EXPECT_EQ(rows[sorting + 1], std::string(18, ' ') + "Descendants of Aldwin Corvanne QUENSTAD-1");
}

}  // namespace
