// The start dialogue: Mrin, Rin or Quit, the starting number, and the number
// of generations. Questions stand at column 10 of row 7, messages at rows 9
// and 11; a wrong key or a mistyped number only rings the bell.
#include "report/start_dialogue.h"

#include <cstdint>

#include "console/number_entry.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/code_page.h"
#include "platform/host.h"

namespace {

const int kColumn = 10;
const int kQuestionRow = 7;

const char* const kStartMessages[] = {
    "Entered Rin is out of range.",
    "Record identified by Rin has been deleted.",
    "Individual identified by Rin is not married.",
    "Marriage record identified by Rin has been deleted.",
    "Entered Mrin is out of range.",
    "Selected marriage record has been deleted.",
    "Generation numbers must be greater than 0.",
};

void write_out(const char* text) { host_puts(kStdout, text); }

// The user's quit request: the program ends at once, nothing more printed.
[[noreturn]] void quit() { host_exit(0); }

// The number typed at a starting question, or 0 after message
// `out_of_range` for a number outside 1..highest.
int ask_starting_number(const char* question, int highest, int out_of_range) {
  host_printf(kStdout, question, highest);
  int number = 0;
  if (!read_number(&number)) quit();
  if (number >= 1 && number <= highest) return number;
  show_start_error(out_of_range);
  return 0;
}

// mrin when its family is not marked deleted, else 0 after `message`.
int undeleted_family(uint16_t mrin, int message) {
  MarriageRecord family;
  read_record(&database.marr, mrin, family.bytes, kMarriageSize);
  if (!marriage_deleted(family)) return mrin;
  show_start_error(message);
  return 0;
}

// The Mrin typed, or 0 after a message.
int starting_mrin(int highest_mrin) {
  int mrin = ask_starting_number("Enter starting Mrin number (1 to %d) :", highest_mrin, 5);
  return mrin == 0 ? 0 : undeleted_family(static_cast<uint16_t>(mrin), 6);
}

// The first family of the individual whose Rin is typed, or 0 after a
// message. Its Mrin is not compared with the highest Mrin.
int family_of_starting_rin(int highest_rin) {
  int rin = ask_starting_number("Enter starting Rin Number (1 to %d) :", highest_rin, 1);
  if (rin == 0) return 0;
  IndividualRecord person;
  read_record(&database.indiv, static_cast<uint16_t>(rin), person.bytes, kIndividualSize);
  if (individual_deleted(person)) {
    show_start_error(2);
    return 0;
  }
  uint16_t own = ind_own_mrin(person);
  if (own == 0) {
    show_start_error(3);
    return 0;
  }
  return undeleted_family(own, 4);
}

}  // namespace

bool read_number(int* value) {
  // Lines typed ahead answer the questions in turn; a line with no digit is 0.
  const NumberEntry kStartNumbers = {false, false};
  return read_typed_number(kStartNumbers, value);
}

void show_start_error(int message) {
  host.move_cursor(kStdout, kColumn, 9);
  write_out(kStartMessages[message - 1]);
  host.move_cursor(kStdout, kColumn, 11);
  write_out("Hit any key to continue.\a");
  host.read_key();  // any key, the end of input included
  host.move_cursor(kStdout, kColumn, 9);
  host.clear_to_eol(kStdout);
  host.move_cursor(kStdout, kColumn, 11);
  host.clear_to_eol(kStdout);
}

int choose_starting_family() {
  int highest_rin = read_record_count(&database.indiv);
  int highest_mrin = read_record_count(&database.marr);
  for (;;) {
    host.move_cursor(kStdout, kColumn, kQuestionRow);
    host.clear_to_eol(kStdout);
    write_out("Start with Mrin, Rin, or Quit?  M/R/Q :");
    host.clear_to_eol(kStdout);
    int column, row;
    host.cursor(&column, &row);
    int key = host.read_key();
    if (key == kKeyEnd) quit();
    if (key >= 'a' && key <= 'z') key = ascii_upper(static_cast<char>(key));
    if (key != 'M' && key != 'R' && key != 'Q') {
      host.discard_typeahead();
      write_out("\a");
      host.move_cursor(kStdout, column, row);
      host.clear_to_eol(kStdout);
      continue;
    }
    if (key == 'Q') quit();
    host.move_cursor(kStdout, kColumn, kQuestionRow);
    host.clear_to_eol(kStdout);
    int mrin = key == 'R' ? family_of_starting_rin(highest_rin) : starting_mrin(highest_mrin);
    if (mrin != 0) return mrin;
  }
}

int ask_generation_count() {
  host.move_cursor(kStdout, kColumn, kQuestionRow);
  write_out("Enter the number of generations to be printed ( >0 ) :");
  int column, row;
  host.cursor(&column, &row);
  for (;;) {
    int number = 0;
    if (!read_number(&number)) quit();
    if (number > 0) {
      host.move_cursor(kStdout, kColumn, kQuestionRow);
      host.clear_to_eol(kStdout);
      return number;
    }
    show_start_error(7);
    host.move_cursor(kStdout, column, row);
    host.clear_to_eol(kStdout);
  }
}
