// Readable lines for the notes, made of the GEDCOM structures the four
// files cannot hold: so that what a person's record leaves out is still in
// the book.
//
//   1 OCCU Farmer / 2 DATE 1850 / 2 PLAC Ostry      Occupation: Farmer, 1850, Ostry
//   1 EVEN / 2 TYPE Emigration / 2 DATE ABT 1880    Event (Emigration): about 1880
//   1 DEAT / 2 CAUS Fever / 2 SOUR @S1@ / 3 PAGE 4  Death: cause Fever
//                                                   Death, source: Parish book, page 4
//   1 SOUR @S1@                                     Source: Parish book (its TITL, AUTH, PUBL)
//   1 OBJE / 2 FILE photo.jpg / 3 TITL Portrait     Media: Portrait (photo.jpg)
//   1 _MILT / 2 DATE 1914                           _MILT: 1914
//
// A structure's label is the tag in words (the table in import_facts.cc),
// or the tag itself for one not known (user tags); its details follow its
// value, each "label value"; its notes, sources and media are lines of their
// own. Pointers read as what they lead to (a note's text, a source's title,
// a person's name). Change dates and other programs' record ids are left
// out and counted; so is an event description that only names the event
// and its people ("Birth of Anna Hansdotter", "Birth of Boucher, William", as
// Gramps makes them up).
// The text stays UTF-8 here; it is made PC text with the rest of the notes.
#ifndef GN_TOOLS_IMPORT_FACTS_H_
#define GN_TOOLS_IMPORT_FACTS_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gedcom_reader.h"
#include "tools/import_links.h"
#include "tools/import_log.h"

struct FactContext {
  const GedcomTree* tree = nullptr;
  const ImportRecords* records = nullptr;
  const ImportLinks* links = nullptr;
  ImportLog* log = nullptr;
  std::string record;                  // the log's name of the record being mapped
  std::vector<std::string> names;      // the names a made-up description would name
  std::set<uint32_t>* cited = nullptr; // the NOTE, SOUR, OBJE records read so far
};

// The tag in words ("Occupation"), or the tag itself.
std::string tag_label(std::string_view tag);

// What the record holds already, not repeated in the notes: the structure
// itself (an event of the record: no line when nothing else is left), its
// date, its place.
// (kFactValueStored: the structure's value, such as a NAME's.)
enum : unsigned { kFactMapped = 1, kFactDateStored = 2, kFactPlaceStored = 4, kFactValueStored = 8 };

// The lines of one structure (each may hold '\n' where its text has line
// ends); none when nothing is left that the record does not hold. The
// substructures in `skip` are left to the caller.
std::vector<std::string> fact_lines(FactContext* ctx, uint32_t node, const std::string& label,
                                    unsigned stored = 0, const std::vector<uint32_t>& skip = {});

// The text of a NOTE (or 7.0's SNOTE) structure: its value, or the text of
// the note record it points to.
std::string note_text(FactContext* ctx, uint32_t node);

// True for the tags that are counted and left out wherever they stand:
// change dates and record ids (the count is made here).
bool left_out_tag(FactContext* ctx, uint32_t node);

// A date as the notes give it: as written when the database could hold it,
// else in words ("about 1850").
std::string date_in_words(std::string_view value);

// The forms of a person's name a made-up description names.
std::vector<std::string> name_forms(const GedcomTree& tree, uint32_t indi);

#endif  // GN_TOOLS_IMPORT_FACTS_H_
