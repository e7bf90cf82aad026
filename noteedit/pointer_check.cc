// The pointer check of NOTES2.DAT.
//
// The report, in order (all on standard output):
//   The working directory is <data_dir>.
//   File header record number error.                      (count != size)
//   Pointer error: ... one line per finding, as the walks meet them
//   Pointer error: Note record %d is not assigned.          (records 2..count)
//   NO POINTER ERRORS DETECTED.   or   POINTER ERRORS DETECTED, RUN GNVFY ...
//   Number of records from file header = %d
//   Number of records from file size = %d
//   (blank line) Reuse list record numbers are:
//   the reuse chain, "%10d" each, six on the first line, seven on later ones
//   Reuse list length = %d
//
// Owner table: one entry per note record 0..count: 0 not reached yet, the Rin
// whose chain reached it first, or -1 for the reuse chain.
#include "noteedit/pointer_check.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "noteedit/editor_settings.h"
#include "noteedit/note_owners.h"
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
void report(const PointerCheck& check, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void report(const PointerCheck& check, const char* fmt, ...) {
  char line[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  check.sink(line, check.context);
}

void to_stdout(const char* line, void*) {
  host_puts(kStdout, line);
  host_puts(kStdout, "\n");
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
