// LifeLines driven as a user drives it: in a tmux pane of its own server,
// with a folder as HOME, key by key (its GEDCOM import and export).
#ifndef GN_TESTS_GEDCOM_LIFELINES_SESSION_H_
#define GN_TESTS_GEDCOM_LIFELINES_SESSION_H_

#include <string>

class LifeLines {
 public:
  // A tmux server of its own for each `name` (one ending never races the
  // next starting); the database in dir/db, made anew by start().
  LifeLines(const std::string& dir, const std::string& name);
  ~LifeLines();
  LifeLines(const LifeLines&) = delete;
  LifeLines& operator=(const LifeLines&) = delete;

  // llines on a new database, at its main menu; false (the screen in
  // *why) when it does not get there.
  bool start(std::string* why);
  // Utilities, read in data from a GEDCOM file: the screen at its end
  // ("Strike any key to continue."), "" when it does not end.
  std::string import_gedcom(const std::string& path);
  // Utilities, save the database in a GEDCOM file: true once LifeLines
  // says the file is written.
  bool export_gedcom(const std::string& path, std::string* why);

  std::string tmux(const std::string& args);
  std::string screen();
  // Waits up to `seconds` for `text` on the screen.
  bool wait(const std::string& text, int seconds = 60);
  void keys(const std::string& k);

 private:
  std::string dir_, socket_;
};

#endif  // GN_TESTS_GEDCOM_LIFELINES_SESSION_H_
