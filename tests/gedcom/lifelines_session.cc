// LifeLines in a terminal (lifelines_session.h).
#include "tests/gedcom/lifelines_session.h"

namespace {

// What LifeLines may take to show a screen, and the end of a long import or
// export.
const int kWait = 60, kLongWait = 180;

}  // namespace

LifeLines::LifeLines(const std::string& dir) : dir_(dir) {}

bool LifeLines::start(std::string* why) {
  // The sleep keeps the terminal open for two seconds after llines ends, so that its last screen
  // can still be read for *why.
  if (!terminal_.start("cd '" + dir_ + "' && HOME='" + dir_ + "' TERM=xterm llines '" + dir_ + "/db'; sleep 2",
                       100, 40)) {
    *why = "tmux did not start";
    return false;
  }
  // Both texts must appear in this order: a start that goes straight to the main menu without the
  // question counts as failed.
  if (!terminal_.answer("Do you want to create a database there?", "y", kWait) ||
      !terminal_.wait_for_text("Please choose an operation:", kWait)) {
    *why = screen();
    return false;
  }
  return true;
}

std::string LifeLines::import_gedcom(const std::string& path) {
  // Unlike the export, this does not look for the main menu's text first, so start() must have
  // succeeded.
  if (!terminal_.keys_when_waiting("u") || !terminal_.answer("What utility do you want to perform?", "r", kWait) ||
      !terminal_.answer("enter file name", "'" + path + "' Enter", kWait) ||
      !terminal_.wait_for_text("Strike any key to continue.", kLongWait))
    return "";
  // Copied before the key is sent, since Space dismisses this screen.
  std::string shown = screen();
  terminal_.keys_when_waiting("Space");
  return shown;
}

bool LifeLines::export_gedcom(const std::string& path, std::string* why) {
  // Waiting for the menu's text lets this follow import_gedcom(), whose closing Space may still be
  // taking effect.
  if (!terminal_.answer("Please choose an operation:", "u", kWait) ||
      !terminal_.answer("What utility do you want to perform?", "s", kWait) ||
      !terminal_.answer("enter file name", "'" + path + "' Enter", kWait) ||
      !terminal_.wait_for_text("has been saved in", kLongWait)) {
    *why = screen();
    return false;
  }
  return true;
}
