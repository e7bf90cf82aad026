// Handing the PDF to the print spooler's `lp`, so that a failure of either
// the rendering or lp shows in the status (/bin/sh has no pipefail, and
// `gnpdf | lp` would hide a failed rendering).
#ifndef GN_PRINT_LP_HANDOFF_H_
#define GN_PRINT_LP_HANDOFF_H_

#include <string>
#include <vector>

// Runs `lp -t TITLE OPTIONS... -- DOCUMENT` (lp found along PATH, started by
// the host layer with those words as its argument vector): the job is
// named after the report (no -t when `title` is empty; an OPTIONS -t comes
// later and wins), and lp reads the document as a file, so that it says
// "(1 file(s))". True when lp ended with status 0; otherwise `error` says
// what failed.
bool hand_to_lp(const std::vector<std::string>& options, const std::string& document_path,
                const std::string& title, std::string* error);

#endif  // GN_PRINT_LP_HANDOFF_H_
