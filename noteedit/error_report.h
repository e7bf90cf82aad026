// The error-report form: a message, a colon, a blank, the system's text for
// the last failure and a line end, on the standard error stream.
#ifndef GN_NOTEEDIT_ERROR_REPORT_H_
#define GN_NOTEEDIT_ERROR_REPORT_H_

void report_error(const char* message);

// report_error, then "\nHit any key to terminate program.\n", a key, and the
// end of the program with status 1.
[[noreturn]] void report_error_and_terminate(const char* message);

#endif  // GN_NOTEEDIT_ERROR_REPORT_H_
