// The pointer check of NOTES2.DAT: the chains of every individual and the
// reuse chain read, every damage found named, nothing changed. GNMEMOS
// prints the findings as its pointer check (noteedit/pointer_check.h),
// gncheck as its own errors.
#ifndef GN_DBASE_POINTER_FINDINGS_H_
#define GN_DBASE_POINTER_FINDINGS_H_

#include <cstdint>

// Each "Pointer error: ..." or "File header record number error." line
// (without its line end) goes to `sink` as the check meets it. Reads the open
// database (database.indiv and database.notes). False when the owner table
// cannot be had from the memory budget: the walks are not made (only the
// header line may have come).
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

#endif  // GN_DBASE_POINTER_FINDINGS_H_
