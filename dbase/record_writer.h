// The record writers: the records of INDIV2.DAT, MARR2.DAT and NAME2.DAT and
// the header of every file composed from their fields, and a file's bytes
// made of them. What a whole database written anew needs (the GEDCOM import;
// the builder's default headers, names and dates). The byte layouts are in
// dbase/record_layout.h; NOTES2.DAT is composed by dbase/notes_image.h.
//
// Record numbers 1 to kHighestLinkedRecord are the ones every link can name;
// the writers take what they are given and leave that limit to their callers.
// (A PackedDate is composed beside its decoder, in record_layout.h.)
#ifndef GN_DBASE_RECORD_WRITER_H_
#define GN_DBASE_RECORD_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbase/record_layout.h"

// Record 0 of a file: a blank, the decimal digits of `count` from byte 1,
// blanks through byte 11, zeros in the rest of the record. The digits are
// written as given (up to 11), so a count beyond 16 bits can be stored too.
void compose_header(uint64_t count, uint8_t* record, size_t record_size);

// An Event: its date's four bytes and the name records of its four place
// levels, smallest first.
struct EventFields {
  uint8_t date[kDateSize] = {0, 0, 0, 0};
  uint16_t place[4] = {0, 0, 0, 0};
};
void compose_event(const EventFields& fields, uint8_t event[kEventSize]);

struct IndividualFields {
  uint16_t surname = 0, given1 = 0, given2 = 0, given3 = 0;  // name records
  uint8_t sex = 0;
  EventFields birth, christening, death, burial;
  uint16_t next_sibling = 0, own_mrin = 0, parents_mrin = 0, first_note = 0;
};
// The whole record; the bytes this system does not use are 0.
void compose_individual(const IndividualFields& fields, IndividualRecord* record);

struct MarriageFields {
  uint16_t husband = 0, wife = 0, first_child = 0;
  EventFields marriage;
  uint16_t husband_next_mrin = 0, wife_next_mrin = 0;
  uint8_t status = 0;  // 'Y' divorced, 'D' deleted, 0 neither
};
void compose_marriage(const MarriageFields& fields, MarriageRecord* record);

// A name record of `text` (PC bytes): up to 19 bytes, ended by a 0 byte when
// shorter; a longer text is cut to 19 (callers cut it where they choose).
void compose_name(const char* text, size_t n, uint8_t record[kNameSize]);
inline void compose_name(const std::string& text, NameRecord* record) {
  compose_name(text.data(), text.size(), record->bytes);
}

// The bytes of a file of `records` records (the header included), zeros but
// for the header, counted as header_count_for (record_layout.h) says. Records are then
// composed in place at record_at.
std::vector<uint8_t> record_file_image(size_t record_size, uint32_t records);
inline uint8_t* record_at(std::vector<uint8_t>* image, size_t record_size, uint32_t n) {
  return image->data() + static_cast<size_t>(n) * record_size;
}

// The four files of a new or rebuilt database, their bytes in the order
// INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT, written into the existing
// folder `host_dir` (a host path) through the host layer's one writer: each
// to a temporary file first, and only when all four are written whole are
// they put in place, so a failure leaves the folder as it was. "" when
// done, else the failure (the writer's message).
std::string write_database_images(const std::string& host_dir, const std::vector<uint8_t> files[4]);

#endif  // GN_DBASE_RECORD_WRITER_H_
