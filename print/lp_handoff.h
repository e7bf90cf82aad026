// Handing the PDF to the print spooler's `lp`, so that a failure of either
// the rendering or lp shows in the status (/bin/sh has no pipefail, and
// `gnpdf | lp` would hide a failed rendering).
#ifndef GN_PRINT_LP_HANDOFF_H_
#define GN_PRINT_LP_HANDOFF_H_

#include <string>
#include <vector>

// Runs `lp OPTIONS...` (found on PATH) with the document on its standard
// input. True when lp took all of it and ended with status 0; otherwise
// `error` says what failed.
bool hand_to_lp(const std::vector<std::string>& options, const std::string& document, std::string* error);

#endif  // GN_PRINT_LP_HANDOFF_H_
