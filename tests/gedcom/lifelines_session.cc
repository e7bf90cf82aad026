// LifeLines in tmux (lifelines_session.h).
#include "tests/gedcom/lifelines_session.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "testing/shell_run.h"

LifeLines::LifeLines(const std::string& dir, const std::string& name)
    : dir_(dir), socket_("gn_ll_" + std::to_string(getpid()) + "_" + name) {}

LifeLines::~LifeLines() { tmux("kill-server"); }

std::string LifeLines::tmux(const std::string& args) {
  return run_shell("tmux -L " + socket_ + " -f /dev/null " + args, dir_ + "/tmux.out", dir_ + "/tmux.err").out;
}

std::string LifeLines::screen() { return tmux("capture-pane -p -t ll"); }

bool LifeLines::wait(const std::string& text, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void LifeLines::keys(const std::string& k) { tmux("send-keys -t ll " + k); }

bool LifeLines::start(std::string* why) {
  tmux("new-session -d -s ll -x 100 -y 40 \"cd '" + dir_ + "' && HOME='" + dir_ + "' TERM=xterm llines '" + dir_ +
       "/db'; sleep 2\"");
  if (tmux("list-sessions").empty()) {
    *why = "tmux did not start";
    return false;
  }
  if (!wait("Do you want to create a database there?")) {
    *why = screen();
    return false;
  }
  keys("y");
  if (!wait("Please choose an operation:")) {
    *why = screen();
    return false;
  }
  return true;
}

std::string LifeLines::import_gedcom(const std::string& path) {
  keys("u");
  if (!wait("What utility do you want to perform?")) return "";
  keys("r");
  if (!wait("enter file name")) return "";
  keys("'" + path + "' Enter");
  if (!wait("Strike any key to continue.", 180)) return "";
  std::string shown = screen();
  keys("Space");
  return shown;
}

bool LifeLines::export_gedcom(const std::string& path, std::string* why) {
  if (!wait("Please choose an operation:")) {
    *why = screen();
    return false;
  }
  keys("u");
  if (!wait("What utility do you want to perform?")) return false;
  keys("s");
  if (!wait("enter file name")) {
    *why = screen();
    return false;
  }
  keys("'" + path + "' Enter");
  if (!wait("has been saved in", 180)) {
    *why = screen();
    return false;
  }
  return true;
}
