// Decodes a database folder back into plain values, for test assertions.
// Reads the files directly (not through the programs' layers).
#ifndef GN_TESTING_DATABASE_READER_H_
#define GN_TESTING_DATABASE_READER_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/whole_file.h"  // read_whole_file and the like, used beside the reader

struct DecodedNotes {
  std::vector<uint16_t> records;     // the chain's record numbers, in order
  std::vector<std::string> lines;    // decoded lines ("" for a paragraph mark)
  bool looped = false;               // the walk stopped at a repeated record
};

// One event: the four date bytes as stored and the texts of its places.
struct DecodedEvent {
  std::array<uint8_t, 4> date{};
  std::array<uint16_t, 4> place_records{};
  std::array<std::string, 4> places;  // "" for an empty level
  std::string place_text() const;     // "level1,level2,level3,level4"
};

struct DecodedPerson {
  uint16_t rin = 0;
  bool in_file = false;  // the whole record lies inside INDIV2.DAT
  uint16_t given1 = 0, given2 = 0, given3 = 0, surname = 0;  // name records
  std::string name;      // "Given1 Given2 Given3 /Surname/" of the parts present
  uint8_t sex = 0;
  DecodedEvent birth, christening, death, burial;
  uint16_t next_sibling = 0, own_mrin = 0, parents_mrin = 0, first_note = 0;
};

struct DecodedFamily {
  uint16_t mrin = 0;
  bool in_file = false;
  uint16_t husband = 0, wife = 0, first_child = 0;
  DecodedEvent marriage;
  uint16_t husband_next = 0, wife_next = 0;
  uint8_t status = 0;
  std::vector<uint16_t> children;  // first_child then next_sibling, loop-bounded
};

struct DecodedDatabase {
  uint16_t indiv_count = 0, marr_count = 0, notes_count = 0;  // header counts
  uint32_t indiv_records = 0, marr_records = 0, name_records = 0,
           notes_records = 0;  // whole records in each file
  uint64_t indiv_bytes = 0, marr_bytes = 0, name_bytes = 0, notes_bytes = 0;  // file lengths
  // Raw records, whole ones only, from record 0 (the header) on.
  std::vector<std::vector<uint8_t>> indiv, marr, name, notes;
  std::vector<uint16_t> reuse_chain;            // from record 1, loop-bounded
  bool reuse_looped = false;
  std::map<uint16_t, DecodedNotes> notes_of;   // Rin -> its chain, when first_note != 0
  std::string name_text(uint16_t name_record) const;  // NAME2 text, "" if none
  DecodedPerson person(uint16_t rin) const;    // zeros for a record not in the file
  DecodedFamily family(uint16_t mrin) const;
};

// Returns false (with a message in *error) when a file is missing.
bool read_database(const std::string& dir, DecodedDatabase* out, std::string* error);

// The lines of the note chain that starts at `first` in a NOTES2.DAT image,
// decoded as the programs do: a record beyond the end reads as zeros, the
// walk stops at a repeated record or after as many records as the file holds.
DecodedNotes decode_note_chain(const std::vector<uint8_t>& notes_file, uint16_t first);

// The 16-bit record count of a header, read as the programs read it.
uint16_t header_count(const std::vector<uint8_t>& file);

#endif  // GN_TESTING_DATABASE_READER_H_
