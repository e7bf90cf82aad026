// gnbuild: the four database files of a text description
// (tools/db_text_format.md).
//
//   gnbuild DESCRIPTION OUTDIR
//
// Status 0 done, 1 a bad line (nothing written), 2 bad usage.
#ifndef GN_TOOLS_GNBUILD_PROGRAM_H_
#define GN_TOOLS_GNBUILD_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name).
int run_gnbuild(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNBUILD_PROGRAM_H_
