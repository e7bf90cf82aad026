// The Rin prompt: "[1 to %d / Q]" at the top of a cleared screen, the typed
// line read at column 10 of row 6, and the range and deletion test.
#include "noteedit/rin_prompt.h"

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"

namespace {
const int kEntryColumn = 10;
const int kEntryRow = 6;
}  // namespace

bool parse_rin_line(const std::string& line, RinAnswer* answer, int16_t* value) {
  if (!line.empty() && (line[0] == 'Q' || line[0] == 'q')) {
    *answer = kRinQuit;
    return true;
  }
  int v = 0;
  bool minus = false, sign_seen = false, digit_seen = false, error = false;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',') continue;
    if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
      sign_seen = true;
      minus = c == '-';
    } else if (c >= '0' && c <= '9') {
      int d = c - '0';
      digit_seen = true;
      // C division cuts toward zero, as the bound for negative values needs.
      if (!minus && v <= (32767 - d) / 10) {
        v = v * 10 + d;
      } else if (minus && v >= (d - 32768) / 10) {
        v = v * 10 - d;
      } else {
        error = true;
      }
    } else {
      error = true;  // another character, a sign out of place, a late Q
    }
  }
  if (error || !digit_seen) return false;
  *answer = kRinNumber;
  *value = static_cast<int16_t>(v);
  return true;
}

RinAnswer read_rin_number(int16_t* value) {
  int column = 1, row = 1;
  host.cursor(&column, &row);
  host.discard_typeahead();
  for (;;) {
    host.discard_typeahead();
    std::string line;
    HostLineResult got = host.read_line(&line);
    if (got == kLineEndForGood) return kRinQuit;  // the input never comes back
    RinAnswer answer = kRinQuit;
    // A Ctrl-D line end is an error of the line, unless a Q began it.
    bool ok = parse_rin_line(line, &answer, value);
    if (ok && (got == kLineRead || answer == kRinQuit)) return answer;
    host_puts(kStdout, "\a");
    host.move_cursor(kStdout, column, row);
    host.clear_to_eol(kStdout);
  }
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
      if (n < file_record_total(&database.indiv)) {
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
