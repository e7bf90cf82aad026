// The notes editor's settings, filled from GNMEMOS.CFG and the command line at
// start and read by every stage afterwards. One instance for the whole run.
#ifndef GN_NOTEEDIT_EDITOR_SETTINGS_H_
#define GN_NOTEEDIT_EDITOR_SETTINGS_H_

#include <string>

struct EditorSettings {
  std::string wp_name;        // line 1; "WP51" / "WP50" start the set-up swap
  std::string data_dir;       // line 2 or the first argument; ends in '\'
  std::string gnvfy_command;  // line 4 + '\' + "gnvfy"
  std::string edit_dir;       // line 6; ends in '\', or "" when line 6 is empty
  std::string wp_options;     // line 8
  bool check_pointers = false;  // line 9, option C
  bool run_gnvfy = false;       // line 10, option C
  std::string wp_command;     // line 11 (+ wp_options for names beginning WP)
  std::string wp_dir;         // wp_command up to its last '\' (see wp_dir_of)
  std::string start_dir;      // current directory at start (host path)
};
extern EditorSettings editor_settings;

// Everything the editor keeps between stages back to its start values (the
// settings, the written files' lengths, the edit-line table, the set-up
// swap's state, the database guard); for tests. The database files
// themselves are the database layer's (reset_database).
void reset_editor_state();

#endif  // GN_NOTEEDIT_EDITOR_SETTINGS_H_
