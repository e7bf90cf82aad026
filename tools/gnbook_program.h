// gnbook: the book of GN_TREES in one command, from a GEDCOM file or a
// database folder (docs/book.md; the request in book_request.h). Linux only:
// it runs GN_TREES and gnpdf, found beside gnbook or on PATH.
//
// Status 0 the book was made, 1 it was not (nothing written), 2 bad usage.
#ifndef GN_TOOLS_GNBOOK_PROGRAM_H_
#define GN_TOOLS_GNBOOK_PROGRAM_H_

#include <string>
#include <vector>

// The exit status of one run (the arguments without the program name). It
// catches the ending signals itself: one that came ends the process, by
// that signal, once the temporary folder is removed.
int run_gnbook(const std::vector<std::string>& args);

#endif  // GN_TOOLS_GNBOOK_PROGRAM_H_
