// The start dialogue in a real terminal: tmux runs GN_TREES in an 80x25
// pane; each key is sent once its prompt is on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/shell_run.h"
#include "testing/trees_process.h"
#include "testing/wait_for.h"

namespace {

class Tmux {
 public:
  explicit Tmux(const std::string& dir) : socket_("gn_trees_" + std::to_string(getpid())), dir_(dir) {}
  ~Tmux() { tmux("kill-server"); }
  // What the command writes to standard output (standard error is left in
  // the folder's tmux.err).
  std::string tmux(const std::string& args) {
    return run_shell("tmux -L " + socket_ + " -f /dev/null " + args, dir_ + "/tmux.out", dir_ + "/tmux.err").out;
  }
  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    std::string text = tmux("capture-pane -p -t gn");
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      rows.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    rows.resize(25);
    return rows;
  }
  // Row `row` (from 1) once it holds `text`; "" on time-out.
  std::string wait_row(int row, const std::string& text) {
    std::string r;
    bool shown = wait_for([&] {
      r = screen()[static_cast<size_t>(row - 1)];
      return r.find(text) != std::string::npos;
    });
    return shown ? r : "";
  }
  bool wait_file(const std::string& path, const std::string& text) {
    return wait_for([&] { return read_whole_file(path).find(text) != std::string::npos; });
  }
  void keys(const std::string& k) { tmux("send-keys -t gn " + k); }

 private:
  std::string socket_, dir_;
};

TEST(GnTreesTerminal, PromptsMessagesBellAndQuit) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TreesFolder f;
  f.write_config(false, false);
  Tmux t(f.dir);
  t.tmux("new-session -d -s gn -x 80 -y 25 \"cd '" + f.dir +
         "' && GN_CHARSET=cp437 GN_TODAY=2024-03-05 GN_FREE_MEMORY=600000 bin/GN_TREES; echo $? > status; sleep 5\"");
  t.tmux("pipe-pane -t gn -o \"cat >> '" + f.dir + "/raw'\"");

  const std::string col10(9, ' ');
  EXPECT_EQ(t.wait_row(7, "M/R/Q :"), col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");

  t.keys("x");  // a wrong key: only the bell, the question stays
  EXPECT_TRUE(t.wait_file(f.dir + "/raw", "\a"));
  EXPECT_EQ(t.screen()[6], col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");

  t.keys("r");
  EXPECT_EQ(t.wait_row(7, "Enter starting Rin"), col10 + "Enter starting Rin Number (1 to 51) :");
  t.keys("0 Enter");
  EXPECT_EQ(t.wait_row(9, "out of range"), col10 + "Entered Rin is out of range.");
  EXPECT_EQ(t.wait_row(11, "Hit any key"), col10 + "Hit any key to continue.");

  t.keys("z");  // any key: the messages go, the question comes back
  EXPECT_EQ(t.wait_row(7, "M/R/Q :"), col10 + "Start with Mrin, Rin, or Quit?  M/R/Q :");
  EXPECT_EQ(t.screen()[8], "");
  EXPECT_EQ(t.screen()[10], "");

  t.keys("Q");
  EXPECT_TRUE(t.wait_file(f.dir + "/status", "\n"));
  EXPECT_EQ(read_whole_file(f.dir + "/status"), "0\n");
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));
}

}  // namespace
