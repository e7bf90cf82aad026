// The Rin prompt: "[1 to %d / Q]" at the top of a cleared screen, the typed
// line read at column 10 of row 6, and the range and deletion test.
#include "noteedit/rin_prompt.h"

#include "console/number_entry.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"

namespace {
const int kEntryColumn = 10;
const int kEntryRow = 6;
}  // namespace

RinAnswer read_rin_number(int16_t* value) {
  // Keys typed ahead are dropped before each line; a line needs a digit.
  const NumberEntry kRinEntry = {true, true};
  int typed = 0;
  if (!read_typed_number(kRinEntry, &typed)) return kRinQuit;
  *value = static_cast<int16_t>(typed);
  return kRinNumber;
}

RinAnswer ask_for_rin(int highest_rin, uint16_t* rin) {
  host.clear_screen(kStdout);
  host_printf(kStdout,
              "Enter the Rin number of the individual whose\n"
              "notes are to be edited or Q to quit. [1 to %d / Q]: ",
              highest_rin);
  host.move_cursor(kStdout, kEntryColumn, kEntryRow);
  for (;;) {
    int16_t value = 0;
    if (read_rin_number(&value) == kRinQuit) return kRinQuit;
    if (value >= 1 && value <= highest_rin) {
      // A Rin whose record is not wholly in INDIV2.DAT (the header counts
      // more than the file holds) is refused like a deleted one: its notes
      // could only be stored by writing past the end of the file.
      uint16_t n = static_cast<uint16_t>(value);
      if (n < whole_record_count(&database.indiv)) {
        IndividualRecord record;
        read_record(&database.indiv, n, &record, kIndividualSize);
        if (!individual_deleted(record)) {
          *rin = n;
          return kRinNumber;
        }
      }
    }
    host_puts(kStderr, "  Rin out of range or record deleted.");
    host.move_cursor(kStdout, kEntryColumn, kEntryRow);
    host.clear_to_eol(kStdout);
  }
}
