// gnsetup: writes GN_TREES.CFG and GNMEMOS.CFG where the programs find them
// from any folder (GN_CONFIG_DIR, else the user's configuration folder),
// from plain questions with defaults or from options for scripts; builds the
// bundled sample database where the user asks.
//
//   gnsetup [--data DIR [--sample]] [--pages DIR] [--printer screen|escp|pcl]
//           [--notes y|n] [--editor CMD] [--edit DIR] [--force]
//
// Status 0 written, 1 not written, 2 bad usage.
#ifndef GN_TOOLS_GNSETUP_PROGRAM_H_
#define GN_TOOLS_GNSETUP_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name): the
// questions on standard output, the answers from standard input.
int run_gnsetup(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNSETUP_PROGRAM_H_
