// Decodes a database folder back into plain values, for test assertions.
// Reads the files directly (not through the programs' layers).
#ifndef GN_TOOLS_DB_READER_H_
#define GN_TOOLS_DB_READER_H_

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct DecodedNotes {
  std::vector<uint16_t> records;     // the chain's record numbers, in order
  std::vector<std::string> lines;    // decoded lines ("" for a paragraph mark)
};

struct DecodedDatabase {
  uint16_t indiv_count = 0, marr_count = 0, notes_count = 0;  // header counts
  uint32_t indiv_records = 0, marr_records = 0, name_records = 0,
           notes_records = 0;  // whole records in each file
  std::vector<std::vector<uint8_t>> indiv, marr, name, notes;  // raw records
  std::vector<uint16_t> reuse_chain;            // from record 1, loop-bounded
  std::map<uint16_t, DecodedNotes> notes_of;   // Rin -> its chain, when first_note != 0
  std::string name_text(uint16_t name_record) const;  // NAME2 text, "" if none
};

// Returns false (with a message in *error) when a file is missing.
bool read_database(const std::string& dir, DecodedDatabase* out, std::string* error);

// The raw bytes of one file.
std::vector<uint8_t> read_file_bytes(const std::string& path);

#endif  // GN_TOOLS_DB_READER_H_
