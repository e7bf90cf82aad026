// The notes-file pointer check: reads the chains of every individual and the
// reuse chain, reports every damage it finds, and changes nothing.
#ifndef GN_NOTEEDIT_POINTER_CHECK_H_
#define GN_NOTEEDIT_POINTER_CHECK_H_

#include <cstdint>

// Writes the report to standard output (after clearing the screen).
void check_note_pointers();

// The findings alone, for the database checker: each "Pointer error: ..." or
// "File header record number error." line (without its line end) goes to
// `sink` as the check meets it. Reads the open database (database.indiv and
// database.notes). False when the owner table cannot be had from the memory
// budget: the walks are not made (only the header line may have come).
struct PointerFindings {
  int note_count = 0;   // NOTES2.DAT's header count
  int size_count = 0;   // (file length / 256) - 1
  int header_error = 0;
  int chain_errors = 0;
  int unassigned = 0;
  uint16_t reuse_head = 0;
  int total() const { return header_error + chain_errors + unassigned; }
};
using PointerSink = void (*)(const char* line, void* context);
bool find_pointer_errors(PointerSink sink, void* context, PointerFindings* findings);

#endif  // GN_NOTEEDIT_POINTER_CHECK_H_
