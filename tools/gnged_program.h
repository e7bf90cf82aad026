// gnged: the whole database as one GEDCOM 5.5.1 file (docs/gedcom.md), for
// today's genealogy programs to import.
//
//   gnged DATADIR [-o FILE]
//
// Status 0 written (with or without warnings), 1 the database could not be
// read or FILE not written, 2 bad usage.
#ifndef GN_TOOLS_GNGED_PROGRAM_H_
#define GN_TOOLS_GNGED_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name).
int run_gnged(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNGED_PROGRAM_H_
