// Typed numbers at the prompts of both programs.
#include "console/number_entry.h"

#include "platform/host.h"

NumberParse parse_number_line(const std::string& line, const NumberEntry& entry, int* value) {
  if (!line.empty() && (line[0] == 'q' || line[0] == 'Q')) return kNumberQuit;
  int v = 0;
  bool minus = false, sign_seen = false, digit_seen = false, error = false;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == ',') continue;
    if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
      sign_seen = true;
      minus = c == '-';
    } else if (c >= '0' && c <= '9') {
      digit_seen = true;
      int next = minus ? v * 10 - (c - '0') : v * 10 + (c - '0');
      if (next < -32768 || next > 32767) {
        error = true;  // the value stays as it was
      } else {
        v = next;
      }
    } else {
      error = true;  // another character, a sign out of place, a later q
    }
  }
  if (error || (entry.digit_required && !digit_seen)) return kNumberError;
  *value = v;
  return kNumberOk;
}

bool read_typed_number(const NumberEntry& entry, int* value) {
  int column = 1, row = 1;
  host.cursor(&column, &row);
  for (;;) {
    if (entry.discard_typeahead) host.discard_typeahead();
    std::string line;
    HostLineResult got = host.read_line(&line);
    if (got == kLineEndForGood) return false;  // the input never comes back
    NumberParse p = parse_number_line(line, entry, value);
    if (p == kNumberQuit) return false;
    if (p == kNumberOk && got == kLineRead) return true;
    host_puts(kStdout, "\a");
    host.move_cursor(kStdout, column, row);
    host.clear_to_eol(kStdout);
  }
}
