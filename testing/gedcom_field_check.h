// For the tests: a database gnimport wrote, read back field by field
// against what the GEDCOM file it read says. The mapping of
// docs/gnimport.md is written out here again on its own, over the tests'
// own reader of the file (gedcom_test_reader.h) and of the four files
// (testing/database_reader.h):
//
//   numbers    @I<n>@ / @F<n>@ kept when all are of that form, unique, 1 to
//              32767; else file order
//   name       the first NAME: GIVN (else the text before the slashes) as
//              given1..3 (a fourth and later words in given3), SPFX SURN
//              (else the text between the slashes) as the surname; compared
//              exactly where every part fits 19 characters and every letter
//              is a PC letter
//   sex        M or F, else the blank
//   events     BIRT, CHR else BAPM, DEAT, BURI else CREM, the family's first
//              MARR: a date of the forms D MON YYYY, MON YYYY, YYYY (YYYY
//              16 to 4095) stored as it is, any other as SEE NOTES (month
//              13) with the event in the notes; a place of at most four
//              levels of at most 19 characters stored level by level, a
//              longer one whole in the notes
//   links      the first FAMC (else the first family listing the person as
//              CHIL) the parents' family; FAMS order the marriage chain, then
//              the other families naming the person; CHIL order the child
//              chain of the children whose parents' family it is, then those
//              whose first FAMC names it; the first HUSB and WIFE; DIV
//              (not DIV N) the status Y
//   notes      each NOTE of a person (inline or a NOTE record) and of the
//              person's families in the person's notes, where its letters
//              are PC letters
// (A file gnged wrote, with its role notes and special forms, is checked by
// the round trips instead.)
#ifndef GN_TESTING_GEDCOM_FIELD_CHECK_H_
#define GN_TESTING_GEDCOM_FIELD_CHECK_H_

#include <cstddef>
#include <string>
#include <vector>

#include "testing/database_reader.h"
#include "testing/gedcom_test_reader.h"

struct FieldCheck {
  std::vector<std::string> differences;  // "@I3@: birth date ..." (at most 50)
  // What was compared: exactly, and in all.
  size_t names = 0, names_exact = 0, dates = 0, dates_exact = 0, places = 0, places_exact = 0;
  size_t links = 0, notes = 0;
};

FieldCheck check_imported_fields(const GedcomFile& file, const DecodedDatabase& db);

// Every field of every record of two databases, the notes by their lines:
// the differences (at most 50).
std::vector<std::string> record_differences(const DecodedDatabase& a, const DecodedDatabase& b);

#endif  // GN_TESTING_GEDCOM_FIELD_CHECK_H_
