// GNMEMOS's pointer check of the notes file: clears the screen and reports
// every damage the database layer's check finds (dbase/pointer_findings.h),
// the counts and the reuse chain; changes nothing.
#ifndef GN_NOTEEDIT_POINTER_CHECK_H_
#define GN_NOTEEDIT_POINTER_CHECK_H_

// Writes the report to standard output (after clearing the screen).
void check_note_pointers();

#endif  // GN_NOTEEDIT_POINTER_CHECK_H_
