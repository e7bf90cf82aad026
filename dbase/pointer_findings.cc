// The pointer check's walks over NOTES2.DAT.
//
// Findings, in the order the walks meet them:
//   File header record number error.                      (count != size)
//   Pointer error: ... one line per chain finding
//   Pointer error: Note record %d is not assigned.          (records 2..count)
//
// Owner table: one entry per note record 0..count: 0 not reached yet, the Rin
// whose chain reached it first, or -1 for the reuse chain.
#include "dbase/pointer_findings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "dbase/note_owners.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "platform/host.h"

namespace {

const int kReuseOwner = -1;

struct PointerCheck {
  int note_count = 0;
  std::vector<int> owner;
  int chain_errors = 0;
  PointerSink sink = nullptr;
  void* context = nullptr;
};

// One finding, formatted, to the check's sink.
void report(const PointerCheck& check, const char* fmt, ...) GN_PRINTF_FORMAT(2, 3);
void report(const PointerCheck& check, const char* fmt, ...) {
  char line[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  check.sink(line, check.context);
}

// One walk (an individual's chain, or the reuse chain with owner -1).
void walk_chain(PointerCheck* check, uint16_t start, int walk_owner) {
  int current = static_cast<int16_t>(start);  // record numbers are signed
  int previous = walk_owner == kReuseOwner ? 1 : 0;  // record 1 holds reuse_head
  int first_owned = 0;
  VisitedRecords reported;  // records this walk met as owned
  bool stop = false;
  int errors = 0;
  while (current != 0 && !stop) {
    // A link outside 1..count has no owner entry: the walk ends there.
    if (current < 1 || current > check->note_count) {
      if (previous == 0) {
        report(*check, "Pointer error: Rin %d points outside the file to record %d.", walk_owner,
               current);
      } else {
        report(*check, "Pointer error: Record %d points outside the file to record %d.", previous,
               current);
      }
      ++errors;
      break;
    }
    int& entry = check->owner[current];
    if (entry == 0) {
      entry = walk_owner;
    } else {
      if (first_owned == 0) first_owned = current;
      if (entry == walk_owner) {
        report(*check, "Pointer error: Record %d loops back to record %d.", previous, current);
        ++errors;
        stop = true;
      } else if (walk_owner != kReuseOwner) {
        report(*check, "Pointer error: Rin %d and Rin %d both use record %d.", walk_owner, entry,
               current);
        ++errors;
      } else {
        report(*check, "Pointer error: Note record %d is used by Rin %d and is in reuse chain.",
               current, entry);
        ++errors;
      }
      reported.mark(static_cast<uint16_t>(current));
    }
    previous = current;
    current = static_cast<int16_t>(read_note_link(static_cast<uint16_t>(current)));
    // Back at a record this walk has already met as owned: it would report
    // the same records again, so it ends (counted once).
    if (!stop && current != 0 && (current == first_owned || reported.seen(static_cast<uint16_t>(current)))) {
      ++errors;
      stop = true;
    }
  }
  check->chain_errors += errors;
}

}  // namespace

bool find_pointer_errors(PointerSink sink, void* context, PointerFindings* found) {
  *found = PointerFindings{};
  int individual_count = read_record_count(&database.indiv);
  PointerCheck check;
  check.sink = sink;
  check.context = context;
  check.note_count = found->note_count = read_record_count(&database.notes);
  found->reuse_head = read_note_link(1);
  found->size_count = static_cast<int>(whole_record_count(&database.notes)) - 1;

  if (check.note_count != found->size_count) {
    report(check, "File header record number error.");
    found->header_error = 1;
  }
  // The owner table is charged against the memory budget like the DOS
  // allocation; without room the walks are not made.
  uint64_t table_bytes = 2ull * (check.note_count + 1);
  if (!host.budget_charge(table_bytes)) return false;
  check.owner.assign(check.note_count + 1, 0);

  for (int rin = 1; rin <= individual_count - 1; ++rin) {
    IndividualRecord ind;
    read_record(&database.indiv, static_cast<uint16_t>(rin), &ind, kIndividualSize);
    walk_chain(&check, ind_first_note(ind), rin);
  }
  walk_chain(&check, found->reuse_head, kReuseOwner);

  for (int r = 2; r <= check.note_count; ++r) {
    if (check.owner[r] == 0) {
      report(check, "Pointer error: Note record %d is not assigned.", r);
      ++found->unassigned;
    }
  }
  found->chain_errors = check.chain_errors;
  host.budget_release(table_bytes);
  return true;
}
