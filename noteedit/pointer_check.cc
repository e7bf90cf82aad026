// The pointer check of NOTES2.DAT as GNMEMOS reports it.
//
// The report, in order (all on standard output):
//   The working directory is <data_dir>.
//   the findings (dbase/pointer_findings.h), one line each
//   NO POINTER ERRORS DETECTED.   or   POINTER ERRORS DETECTED, RUN GNVFY ...
//   Number of records from file header = %d
//   Number of records from file size = %d
//   (blank line) Reuse list record numbers are:
//   the reuse chain, "%10d" each, six on the first line, seven on later ones
//   Reuse list length = %d
#include "noteedit/pointer_check.h"

#include "dbase/note_owners.h"
#include "dbase/pointer_findings.h"
#include "dbase/visited_records.h"
#include "noteedit/editor_settings.h"
#include "platform/host.h"

namespace {

void to_stdout(const char* line, void*) {
  host_puts(kStdout, line);
  host_puts(kStdout, "\n");
}

void print_reuse_list(uint16_t reuse_head) {
  host_puts(kStdout, "\nReuse list record numbers are:\n");
  VisitedRecords printed;
  int count = 0;
  int r = static_cast<int16_t>(reuse_head);
  while (r != 0 && printed.mark(static_cast<uint16_t>(r))) {
    ++count;
    if (count % 7 == 0) host_puts(kStdout, "\n");
    host_printf(kStdout, "%10d", r);
    r = static_cast<int16_t>(read_note_link(static_cast<uint16_t>(r)));
  }
  host_printf(kStdout, "\nReuse list length = %d\n", count);
}

}  // namespace

void check_note_pointers() {
  host.clear_screen(kStdout);
  host_printf(kStdout, "The working directory is %s.\n", editor_settings.data_dir.c_str());
  // Without room for the owner table the check is skipped with a note and
  // the run goes on (it changes nothing anyway).
  PointerFindings found;
  if (!find_pointer_errors(to_stdout, nullptr, &found)) {
    host_puts(kStdout, "Not enough memory for the pointer check; it was not run.\n");
    return;
  }
  if (found.total() == 0) {
    host_puts(kStdout, "NO POINTER ERRORS DETECTED.\n");
  } else {
    host_puts(kStdout, "POINTER ERRORS DETECTED, RUN GNVFY and/or GNVFY/F.\n");
  }
  host_printf(kStdout, "Number of records from file header = %d\n", found.note_count);
  host_printf(kStdout, "Number of records from file size = %d\n", found.size_count);
  print_reuse_list(found.reuse_head);
}
