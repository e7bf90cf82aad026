// gncheck's run: its command line (the tools' rules of tool_args.h, and "/F"
// and "/?" as GNVFY took them), the database opened for the check or the
// repair, and the exit status.
//
//   gncheck [--quiet] DATADIR            the check; 0 no error, 1 errors or a
//                                        file that cannot be read, 2 bad usage
//   gncheck --fix-notes DATADIR          the notes repair (also "/F", as
//                                        GNVFY/F); 0 the notes file is sound
//                                        afterwards, 1 otherwise
// DATADIR is a DOS path as GNMEMOS passes it, with or without its final
// backslash (host paths are DOS paths too).
#ifndef GN_TOOLS_GNCHECK_PROGRAM_H_
#define GN_TOOLS_GNCHECK_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name).
int run_gncheck(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNCHECK_PROGRAM_H_
