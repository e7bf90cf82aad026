// Where gnbook's book starts, and the answers GN_TREES is given for it.
//
//   from a GEDCOM file   --family XREF: that family's Mrin; --person XREF:
//                        that person's Rin (GN_TREES starts with the
//                        person's first marriage); else the first family of
//                        the file. An XREF is given as @F3@ or F3.
//   from a data folder   --family MRIN, --person RIN; else the first family
//                        record in use (not deleted, not a record of zeros)
//
// The start is checked against the database as GN_TREES checks it, so that
// the report never stops at one of its own messages (a number beyond the
// file, a deleted record, a person without a family), and a record of
// zeros, which would print an empty family, is refused too.
#ifndef GN_TOOLS_BOOK_START_H_
#define GN_TOOLS_BOOK_START_H_

#include <cstdint>
#include <string>

#include "tools/book_request.h"
#include "tools/gedcom_import.h"

struct BookStart {
  char key = 'M';        // 'M': a family's Mrin; 'R': a person's Rin
  uint32_t number = 0;   // 0: the first family, found by check_book_start
  std::string named;     // as messages name it: "@F3@ (Mrin 3)", "Rin 12"
};

// The start from the records an import wrote; "" or why not (a sentence).
std::string book_start_in_import(const ImportResult& import, const BookRequest& request, const std::string& file,
                                 BookStart* start);
// The start from the numbers given for a data folder; "" or why not (a
// usage error: a value that is not a number).
std::string book_start_in_folder(const BookRequest& request, BookStart* start);
// Checks the start against INDIV2.DAT and MARR2.DAT of `data_dir` (a DOS
// path as GN_TREES reads its configuration line; the first family found
// when number is 0); "" or why not (a sentence).
std::string check_book_start(const std::string& data_dir, BookStart* start);

// GN_TREES' answers: the key, the number, the generations.
std::string book_answers(const BookStart& start, int generations);

#endif  // GN_TOOLS_BOOK_START_H_
