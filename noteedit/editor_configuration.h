// Reading GNMEMOS.CFG and the command line into editor_settings.
#ifndef GN_NOTEEDIT_EDITOR_CONFIGURATION_H_
#define GN_NOTEEDIT_EDITOR_CONFIGURATION_H_

#include <string>
#include <vector>

// Fills editor_settings from GNMEMOS.CFG, found by the configuration search
// (host_open_config: beside the executable first; the file name is found
// case-blind). Ends the program with its message, and a line naming where
// the file was looked for, when it cannot be opened (or is a folder).
// Returns the number of warnings written on the error stream (a short file,
// lines without a colon); the run goes on after them.
int read_editor_configuration();

// The configuration's text itself, line by line (for tests and the reader);
// returns the number of warnings, as above.
int apply_editor_configuration_lines(const std::vector<std::string>& lines);

// wp_dir for a command: up to and including its last backslash; without one,
// up to the last '/' of the program the command layer finds for it.
std::string wp_dir_of(const std::string& wp_command);

// Applies the arguments (argv[1..]) to editor_settings. More than three end
// the program before any is applied.
void read_editor_command_line(const std::vector<std::string>& args);

#endif  // GN_NOTEEDIT_EDITOR_CONFIGURATION_H_
