// gngen: writes the description of a large synthetic database (for the
// benchmarks), or builds it straight into a folder.
//
//   gngen [--preset max|wide|deep] [options] (OUTFILE | - | --build DIR)
//
// Status 0 done, 1 the output could not be written, 2 bad usage.
#ifndef GN_TOOLS_GNGEN_PROGRAM_H_
#define GN_TOOLS_GNGEN_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name).
int run_gngen(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNGEN_PROGRAM_H_
