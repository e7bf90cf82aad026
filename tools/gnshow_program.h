// gnshow: a window into a database folder, decoded by the programs' own
// routines (database_view.h): a summary, one individual, one family, one
// note chain record by record, or the individuals whose name holds a text.
//
//   gnshow DIR [rin N | mrin N | notes N | find TEXT]
//
// Status 0 done, 1 a file that cannot be opened, a number out of range or
// no name found, 2 bad usage.
#ifndef GN_TOOLS_GNSHOW_PROGRAM_H_
#define GN_TOOLS_GNSHOW_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name); the
// views are written through the host's console, so main ends by host_exit.
int run_gnshow(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNSHOW_PROGRAM_H_
