// gnimport: a GEDCOM file made the four database files (docs/gnimport.md).
//
//   gnimport FILE.ged OUTDIR [--branch XREF] [--log FILE]
//
// Status 0 written (with or without warnings), 1 not written, 2 bad usage.
#ifndef GN_TOOLS_GNIMPORT_PROGRAM_H_
#define GN_TOOLS_GNIMPORT_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name).
int run_gnimport(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNIMPORT_PROGRAM_H_
