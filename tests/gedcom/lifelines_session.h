// LifeLines driven as a user drives it: in a terminal (the tests' tmux
// driver), with a folder as HOME, key by key (its GEDCOM import and export).
#ifndef GN_TESTS_GEDCOM_LIFELINES_SESSION_H_
#define GN_TESTS_GEDCOM_LIFELINES_SESSION_H_

#include <string>

#include "testing/tmux_session.h"

class LifeLines {
 public:
  // The database in dir/db, made anew by start().
  explicit LifeLines(const std::string& dir);

  // llines on a new database, at its main menu; false (the screen in
  // *why) when it does not get there.
  bool start(std::string* why);
  // Utilities, read in data from a GEDCOM file: the screen at its end
  // ("Strike any key to continue."), "" when it does not end.
  std::string import_gedcom(const std::string& path);
  // Utilities, save the database in a GEDCOM file: true once LifeLines
  // says the file is written.
  bool export_gedcom(const std::string& path, std::string* why);

  std::string screen() { return terminal_.screen(); }

 private:
  std::string dir_;
  TmuxSession terminal_;
};

#endif  // GN_TESTS_GEDCOM_LIFELINES_SESSION_H_
