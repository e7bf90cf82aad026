// Typed numbers at the prompts of both programs (the report's starting
// family and generation count, the editor's Rin): one grammar for a typed
// line, one loop that rings the bell and reads the line again.
#ifndef GN_CONSOLE_NUMBER_ENTRY_H_
#define GN_CONSOLE_NUMBER_ENTRY_H_

#include <string>

enum NumberParse { kNumberOk, kNumberError, kNumberQuit };

// Where the two prompts differ.
struct NumberEntry {
  // A line without any digit (empty, blanks, a lone sign) is a typing error;
  // otherwise it gives 0 (the report's questions).
  bool digit_required;
  // Keys typed ahead are discarded before every line is read (the editor's
  // Rin prompt); otherwise lines typed ahead answer the questions in turn.
  bool discard_typeahead;
};

// The rules of one typed line: Q or q as its very first character (not even
// a blank before it) is a quit request; blanks, tabs and commas are ignored
// wherever they stand; one sign before any digit; digits within
// -32768..32767 (a digit that would leave that range is an error and leaves
// the value as it was); every other character is an error, and so is every
// character after an error judged in turn.
NumberParse parse_number_line(const std::string& line, const NumberEntry& entry, int* value);

// Reads typed lines at the cursor until one is a number (true) or a quit
// request (false); the end of input for good is a quit request. An
// erroneous line, or one ended by the console's end of input (Ctrl-D for
// DOS's Ctrl-Z) that is not a quit request, rings the bell and clears the
// field, and the next line is read at the same place.
bool read_typed_number(const NumberEntry& entry, int* value);

#endif  // GN_CONSOLE_NUMBER_ENTRY_H_
