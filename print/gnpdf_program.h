// gnpdf: renders the printer stream of GN_TREES (what it sends to PRN) as a
// PDF, to a file, standard output or the print spooler (docs/gnpdf.md).
//
//   gnpdf [--printer escp|pcl] [--paper letter|a4] [-o FILE [--no-follow]]
//         [STREAM | -] [--lp [LP OPTIONS]]
//
// Status 0 done, 1 the rendering, the output or lp failed, 2 bad usage.
#ifndef GN_PRINT_GNPDF_PROGRAM_H_
#define GN_PRINT_GNPDF_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name);
// GN_PRN_PASS names the pass of a two-sided run.
int run_gnpdf(const std::vector<std::string>& args);

#endif  // GN_PRINT_GNPDF_PROGRAM_H_
