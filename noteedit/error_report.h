// The error-report form: a message, a colon, a blank, the system's text for
// the last failure and a line end, on the standard error stream.
#ifndef GN_NOTEEDIT_ERROR_REPORT_H_
#define GN_NOTEEDIT_ERROR_REPORT_H_

void report_error(const char* message);

// report_error, then "\nHit any key to terminate program.\n", a key, and the
// end of the program with status 1.
[[noreturn]] void report_error_and_terminate(const char* message);

// A line said before the Rin prompt, which clears the screen: at a terminal
// "Hit any key to continue.\n" and a key follow, so it can be read; from a
// pipe or a file nothing is read for it.
void say_before_the_rin_prompt(const char* line);

// The data lock's wait, said on its own line where the cursor is.
void say_waiting_for_the_notes_file();

#endif  // GN_NOTEEDIT_ERROR_REPORT_H_
