// One run of GNMEMOS, stage by stage; ends through host.exit.
#ifndef GN_NOTEEDIT_EDITOR_PROGRAM_H_
#define GN_NOTEEDIT_EDITOR_PROGRAM_H_

#include <string>
#include <vector>

// `args` are the command-line arguments after the program name.
[[noreturn]] void run_gnmemos(const std::vector<std::string>& args);

#endif  // GN_NOTEEDIT_EDITOR_PROGRAM_H_
