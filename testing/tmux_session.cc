// The tmux driver of the terminal tests (tmux_session.h).
#include "testing/tmux_session.h"

#include <filesystem>

#include "testing/shell_run.h"
#include "testing/wait_for.h"
#include "testing/whole_file.h"

namespace {

const char kSession[] = "gn";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool have_tmux() { return have_program("tmux"); }

TmuxSession::TmuxSession(bool utf8)
    : tmux_(std::string(utf8 ? "LANG=C.UTF-8 LC_ALL= tmux -u" : "tmux") + " -f /dev/null -S " +
            shell_quoted(folder_.at("socket"))) {}

TmuxSession::~TmuxSession() { tmux("kill-server"); }

bool TmuxSession::start(const std::string& command, int columns, int rows) {
  rows_ = rows;
  return tmux("new-session -d -s " + std::string(kSession) + " -x " + std::to_string(columns) + " -y " +
              std::to_string(rows) + " " + shell_quoted(command)) == 0;
}

int TmuxSession::tmux(const std::string& args) {
  return run_shell(tmux_ + " " + args, folder_.at("out"), folder_.at("err")).status;
}

std::string TmuxSession::output(const std::string& args) {
  return run_shell(tmux_ + " " + args, folder_.at("out"), folder_.at("err")).out;
}

std::string TmuxSession::screen() { return output("capture-pane -p -t " + std::string(kSession)); }

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> rows = lines_of(screen());
  rows.resize(static_cast<size_t>(rows_));
  return rows;
}

std::vector<std::string> TmuxSession::history() {
  return lines_of(output("capture-pane -p -S - -t " + std::string(kSession)));
}

bool TmuxSession::wait_for_text(const std::string& text, int seconds) {
  for (int waited = 0; waited < seconds; waited += 10) {
    if (wait_for([&] { return screen().find(text) != std::string::npos; })) return true;
  }
  return false;
}

std::string TmuxSession::wait_row(int row, const std::string& text) {
  std::string shown;
  bool came = wait_for([&] {
    shown = rows()[static_cast<size_t>(row - 1)];
    return shown.find(text) != std::string::npos;
  });
  return came ? shown : "";
}

void TmuxSession::keys(const std::string& args) { tmux("send-keys -t " + std::string(kSession) + " " + args); }

bool TmuxSession::keys_when_waiting(const std::string& args) {
  int asleep = 0;
  bool waiting = wait_for([&] {
    asleep = pane_waits() ? asleep + 1 : 0;
    return asleep >= 3;
  });
  keys(args);
  return waiting;
}

bool TmuxSession::answer(const std::string& prompt, const std::string& args, int seconds) {
  return wait_for_text(prompt, seconds) && keys_when_waiting(args);
}

// The pane's process leads a session of its own (tmux starts it so): every
// process of that session, the pane's shell and what it runs, sleeping.
bool TmuxSession::pane_waits() {
  std::string pane = output("display -p -t " + std::string(kSession) + " '#{pane_pid}'");
  while (!pane.empty() && pane.back() == '\n') pane.pop_back();
  if (pane.empty()) return false;
  bool any = false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
    const std::string stat = read_whole_file(entry.path().string() + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size()) continue;
    // After the name: state, parent, process group, session.
    char state = stat[paren + 2];
    std::vector<std::string> fields;
    size_t at = paren + 2;
    while (fields.size() < 4 && at < stat.size()) {
      size_t end = stat.find(' ', at);
      if (end == std::string::npos) end = stat.size();
      fields.push_back(stat.substr(at, end - at));
      at = end + 1;
    }
    if (fields.size() < 4 || fields[3] != pane) continue;
    if (state != 'S') return false;
    any = true;
  }
  return any;
}
