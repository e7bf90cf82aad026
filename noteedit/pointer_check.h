// The notes-file pointer check: reads the chains of every individual and the
// reuse chain, reports every damage it finds, and changes nothing.
#ifndef GN_NOTEEDIT_POINTER_CHECK_H_
#define GN_NOTEEDIT_POINTER_CHECK_H_

// Writes the report to standard output (after clearing the screen).
void check_note_pointers();

#endif  // GN_NOTEEDIT_POINTER_CHECK_H_
