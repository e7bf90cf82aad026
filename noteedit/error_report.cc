// The error-report form shared by the editor's command steps.
#include "noteedit/error_report.h"

#include <string>

#include "platform/host.h"

void report_error(const char* message) {
  host_printf(kStderr, "%s: %s\n", message, host.error_text());
}

void report_error_and_terminate(const char* message) {
  report_error(message);
  host_puts(kStdout, "\nHit any key to terminate program.\n");
  host.read_key();  // the end of input counts as a key
  host_exit(1);
}

void say_before_the_rin_prompt(const char* line) {
  host_puts(kStdout, line);
  if (host_is_terminal()) {
    host_puts(kStdout, "Hit any key to continue.\n");
    host.read_key();
  }
}

void say_waiting_for_the_notes_file() {
  host_puts(kStdout, (std::string("\n") + kDataLockWaitText + "\n").c_str());
}
