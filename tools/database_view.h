// What gnshow prints of a database: a summary, one individual or family whole,
// one note chain record by record, and a name search, all decoded by the
// programs' own routines and printed through the host's console, so the
// console's character set applies as it does for GN_TREES and GNMEMOS.
//
// One fixed shape per view, for a terminal and for scripts: "label: value"
// lines, an individual or family named as "Rin N, NAME" / "Mrin N", note text
// as "| line" ("|" alone for a paragraph mark), as in tools/db_text_format.md.
// The shapes, with examples, are in docs/database-builder.md.
#ifndef GN_TOOLS_DATABASE_VIEW_H_
#define GN_TOOLS_DATABASE_VIEW_H_

#include <cstdint>
#include <string>

// Opens the four files of `dir` (a folder as the host spells it) for
// reading, under the notes file's data lock; false with *error naming the
// file that cannot be opened (or a notes file that stayed busy).
bool open_view_database(const std::string& dir, std::string* error);
// Closes them; false where lock files stand in for the data lock and a
// store came while they were read (what was shown may mix old and new).
bool close_view_database();

// The number of individual and family records the files held when they were
// opened (record 0, the header, not counted): the range of Rins and Mrins the
// views accept.
uint16_t individual_records();
uint16_t family_records();

void show_summary(const std::string& dir);
void show_individual(uint16_t rin);
void show_family(uint16_t mrin);
void show_note_records(uint16_t rin);
// Every individual record whose full name holds `text` (PC bytes),
// case-blind (cp437_capital: a to z and the accented pairs of the PC set);
// returns the number found.
int show_names_holding(const std::string& text);

#endif  // GN_TOOLS_DATABASE_VIEW_H_
