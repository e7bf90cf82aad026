// What a database description (tools/db_text_format.md) says, gathered line
// by line before any file is laid out, and the builder's parser that gathers
// it. The layout (tools/db_layout.h) makes the four files' bytes of it.
#ifndef GN_TOOLS_DB_DESCRIPTION_H_
#define GN_TOOLS_DB_DESCRIPTION_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dbase/record_layout.h"

enum FileId { kIndiv, kMarr, kName, kNotes, kFileCount };
const size_t kRecordSizes[kFileCount] = {kIndividualSize, kMarriageSize, kNameSize, kNoteSize};

// Record numbers are 16-bit on disk; the builder lets a description use the
// whole unsigned range so that numbers above kHighestLinkedRecord can be
// tested.
const int64_t kMaxRecord = 65535;

struct PersonEntry {
  int line = 0;
  uint16_t rin = 0;
  std::array<uint8_t, kIndividualSize> rec{};
  bool parents_set = false, own_set = false, sibling_set = false, first_note_set = false;
  bool events_set[4] = {false, false, false, false};
  bool has_note = false;
  int note_line = 0;
  std::vector<std::string> note_lines;
};

struct FamilyEntry {
  int line = 0;
  uint16_t mrin = 0;
  std::array<uint8_t, kMarriageSize> rec{};
  std::vector<uint16_t> children;
  bool marriage_set = false;
};

struct ChainEntry {
  int line = 0;
  uint16_t rin = 0;
  std::vector<uint16_t> records;
};

struct NoteRecordEntry {
  int line = 0;
  uint16_t record = 0;
  bool has_next = false;
  uint16_t next = 0;
  bool has_body = false;
  std::vector<uint8_t> body;
};

struct HeaderEntry {
  bool set = false;
  std::vector<uint8_t> bytes;  // from offset 0 of record 0
};

struct RawEntry {
  int line = 0;
  FileId file = kIndiv;
  uint32_t record = 0;
  size_t offset = 0;
  std::vector<uint8_t> bytes;
};

struct SizeEntry {
  bool set = false;
  uint64_t bytes = 0;
};

// Everything a description says, gathered before any file is laid out.
struct Description {
  std::vector<PersonEntry> persons;
  std::map<uint16_t, size_t> person_at;  // Rin -> index in persons
  std::vector<FamilyEntry> families;
  std::map<uint16_t, size_t> family_at;
  std::vector<std::string> names;  // NAME2.DAT records 1.. in first-use order
  std::map<std::string, uint16_t> name_number;
  std::vector<ChainEntry> chains;
  bool reuse_set = false;
  int reuse_line = 0;
  std::vector<uint16_t> reuse;
  std::vector<NoteRecordEntry> note_records;
  HeaderEntry headers[kFileCount];
  std::vector<RawEntry> raws;
  uint32_t min_records[kFileCount] = {0, 0, 0, 0};
  SizeEntry sizes[kFileCount];
  // The person and family that event and note lines apply to.
  PersonEntry* last_person() { return last_person_at < 0 ? nullptr : &persons[size_t(last_person_at)]; }
  FamilyEntry* last_family() { return last_family_at < 0 ? nullptr : &families[size_t(last_family_at)]; }
  long last_person_at = -1, last_family_at = -1;
};

// Reads the description `text` into *d. "" when every line was taken, else
// the first refusal ("line N: ...").
std::string parse_description(const std::string& text, Description* d);

// "line N: message".
std::string at_line(int line, const std::string& message);

#endif  // GN_TOOLS_DB_DESCRIPTION_H_
