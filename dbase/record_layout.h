// Byte layouts of the records of INDIV2.DAT, MARR2.DAT, NAME2.DAT and
// NOTES2.DAT. Records are held as their raw bytes, so bytes this system does
// not use survive a rewrite; fields are read and patched by offset with the
// little-endian helpers below (some 16-bit fields lie at odd offsets).
//
// Record n of a file starts at byte n * record size. Record 0 is the header.
//
// HeaderRecord (record 0 of every file; only bytes 0..11 are used)
//   off  width  field
//   0    1      a blank; kept as read when the header is rewritten
//   1    11     record_count: ASCII decimal digits, left-aligned, blank-filled
//                (what each file counts: header_count_for below)
//
// IndividualRecord (INDIV2.DAT, 92 bytes; record number = Rin)
//   off  width  field
//   0    u16    surname        name record number
//   2    u16    given1
//   4    u16    given2
//   6    u16    given3
//   8    2      (unused)
//   10   char   sex            'M', 'F'; 'D' = deleted; other bytes printed as is
//   11   12     birth          Event
//   23   12     christening    Event
//   35   12     death          Event
//   47   12     burial         Event
//   59   15     (unused)
//   74   u16    next_sibling   Rin of the next child of the same family
//   76   u16    own_mrin       Mrin of the first marriage
//   78   u16    parents_mrin   Mrin of the family this person is a child of
//   80   10     (unused)
//   90   u16    first_note     first NoteRecord of the person's notes
//
// Event (12 bytes, inside IndividualRecord and MarriageRecord)
//   0    4      date           PackedDate; present when byte 0 is not 0
//   4    u16    place1 .. 10 u16 place4   name record numbers of place levels
//
// PackedDate (4 bytes b0 b1 b2 b3): v = b0<<16 | b1<<8 | b2
//   bits 0-1 unused, 2-6 day, 7-11 month (13 = "SEE NOTES"), 12-23 year;
//   b3 = offset of a second year (year + b3) when above 0.
//
// MarriageRecord (MARR2.DAT, 28 bytes; record number = Mrin)
//   0    u16    husband
//   2    u16    wife
//   4    u16    first_child
//   6    12     marriage           Event
//   18   5      (unused)
//   23   u16    husband_next_mrin  (odd offset)
//   25   u16    wife_next_mrin     (odd offset)
//   27   char   status             'Y' divorced, 'D' deleted
//
// NameRecord (NAME2.DAT, 21 bytes)
//   0    2      (unused)
//   2    19     text, ended by a 0 byte when shorter than 19
//
// NoteRecord (NOTES2.DAT, 256 bytes; record 1 holds reuse_head in its first
// word): 0 u16 next_record, 2..255 body (254 bytes of note text).
//
// Links are 16 bits, but the owning program's record numbers stop at
// kHighestLinkedRecord (32767): a record above it may lie in a file, and no
// link names it.
#ifndef GN_DBASE_RECORD_LAYOUT_H_
#define GN_DBASE_RECORD_LAYOUT_H_

#include <cstddef>
#include <cstdint>

// Little-endian integers of `width` bytes (1 to 8) at `offset`: the fields of
// the four files and of the notes journal alike.
inline uint64_t get_le(const uint8_t* bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t i = width; i > 0; --i) value = value << 8 | bytes[offset + i - 1];
  return value;
}
inline void put_le(uint8_t* bytes, size_t offset, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint16_t get_u16(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(get_le(bytes, offset, 2));
}
inline void put_u16(uint8_t* bytes, size_t offset, uint16_t value) { put_le(bytes, offset, value, 2); }

enum : size_t {
  kIndividualSize = 92,
  kMarriageSize = 28,
  kNameSize = 21,
  kNoteSize = 256,
  kEventSize = 12,
  kDateSize = 4,
  kNoteBodySize = 254,
  kNameTextSize = 19,
};

// The largest record number a link can name, in every file.
enum : uint32_t { kHighestLinkedRecord = 32767 };

// The header counts as the owning program writes them: INDIV2.DAT, MARR2.DAT
// and NAME2.DAT count their records with the header (the highest record
// number + 1), NOTES2.DAT its highest record number (length / 256 - 1).
inline uint64_t header_count_for(size_t record_size, uint64_t records_in_file) {
  return record_size == kNoteSize ? records_in_file - 1 : records_in_file;
}

// The records in `length` bytes of a file (a negative length, a failed
// query, holds none): whole ones only, rounded down; or with a trailing
// partial one, rounded up, which the programs read with zeros beyond the end.
inline uint64_t whole_records_in(int64_t length, size_t record_size) {
  return length > 0 ? static_cast<uint64_t>(length) / record_size : 0;
}
inline uint64_t records_with_partial_in(int64_t length, size_t record_size) {
  return length > 0 ? (static_cast<uint64_t>(length) + record_size - 1) / record_size : 0;
}

// IndividualRecord offsets.
enum : size_t {
  kIndSurname = 0,
  kIndGiven1 = 2,
  kIndGiven2 = 4,
  kIndGiven3 = 6,
  kIndSex = 10,
  kIndBirth = 11,
  kIndChristening = 23,
  kIndDeath = 35,
  kIndBurial = 47,
  kIndNextSibling = 74,
  kIndOwnMrin = 76,
  kIndParentsMrin = 78,
  kIndFirstNote = 90,
};
static_assert(kIndBirth + kEventSize == kIndChristening, "event layout");
static_assert(kIndBurial + kEventSize + 15 == kIndNextSibling, "individual layout");
static_assert(kIndFirstNote + 2 == kIndividualSize, "individual is 92 bytes");

// Event offsets (relative to the start of the Event).
enum : size_t {
  kEvtDate = 0,
  kEvtPlace1 = 4,
  kEvtPlace2 = 6,
  kEvtPlace3 = 8,
  kEvtPlace4 = 10,
};
static_assert(kEvtPlace4 + 2 == kEventSize, "event is 12 bytes");

// MarriageRecord offsets.
enum : size_t {
  kMarHusband = 0,
  kMarWife = 2,
  kMarFirstChild = 4,
  kMarMarriage = 6,
  kMarHusbandNextMrin = 23,
  kMarWifeNextMrin = 25,
  kMarStatus = 27,
};
static_assert(kMarMarriage + kEventSize + 5 == kMarHusbandNextMrin, "marriage layout");
static_assert(kMarStatus + 1 == kMarriageSize, "marriage is 28 bytes");

// NameRecord and NoteRecord offsets.
enum : size_t {
  kNameText = 2,
  kNoteNext = 0,
  kNoteBody = 2,
};
static_assert(kNameText + kNameTextSize == kNameSize, "name is 21 bytes");
static_assert(kNoteBody + kNoteBodySize == kNoteSize, "note is 256 bytes");

struct IndividualRecord { uint8_t bytes[kIndividualSize]; };
struct MarriageRecord { uint8_t bytes[kMarriageSize]; };
struct NameRecord { uint8_t bytes[kNameSize]; };
struct NoteRecord { uint8_t bytes[kNoteSize]; };
static_assert(sizeof(IndividualRecord) == 92, "raw record");
static_assert(sizeof(MarriageRecord) == 28, "raw record");
static_assert(sizeof(NameRecord) == 21, "raw record");
static_assert(sizeof(NoteRecord) == 256, "raw record");

// Field access by name. Events are returned as a pointer to their 12 bytes.
inline uint16_t ind_u16(const IndividualRecord& r, size_t off) { return get_u16(r.bytes, off); }
inline uint16_t ind_surname(const IndividualRecord& r) { return get_u16(r.bytes, kIndSurname); }
inline uint16_t ind_given1(const IndividualRecord& r) { return get_u16(r.bytes, kIndGiven1); }
inline uint16_t ind_given2(const IndividualRecord& r) { return get_u16(r.bytes, kIndGiven2); }
inline uint16_t ind_given3(const IndividualRecord& r) { return get_u16(r.bytes, kIndGiven3); }
inline uint8_t ind_sex(const IndividualRecord& r) { return r.bytes[kIndSex]; }
inline const uint8_t* ind_event(const IndividualRecord& r, size_t off) { return r.bytes + off; }
inline uint16_t ind_next_sibling(const IndividualRecord& r) { return get_u16(r.bytes, kIndNextSibling); }
inline uint16_t ind_own_mrin(const IndividualRecord& r) { return get_u16(r.bytes, kIndOwnMrin); }
inline uint16_t ind_parents_mrin(const IndividualRecord& r) { return get_u16(r.bytes, kIndParentsMrin); }
inline uint16_t ind_first_note(const IndividualRecord& r) { return get_u16(r.bytes, kIndFirstNote); }
inline void ind_set_first_note(IndividualRecord* r, uint16_t v) { put_u16(r->bytes, kIndFirstNote, v); }

inline uint16_t mar_husband(const MarriageRecord& r) { return get_u16(r.bytes, kMarHusband); }
inline uint16_t mar_wife(const MarriageRecord& r) { return get_u16(r.bytes, kMarWife); }
inline uint16_t mar_first_child(const MarriageRecord& r) { return get_u16(r.bytes, kMarFirstChild); }
inline const uint8_t* mar_marriage(const MarriageRecord& r) { return r.bytes + kMarMarriage; }
inline uint16_t mar_husband_next_mrin(const MarriageRecord& r) { return get_u16(r.bytes, kMarHusbandNextMrin); }
inline uint16_t mar_wife_next_mrin(const MarriageRecord& r) { return get_u16(r.bytes, kMarWifeNextMrin); }
inline uint8_t mar_status(const MarriageRecord& r) { return r.bytes[kMarStatus]; }

inline uint16_t note_next(const NoteRecord& r) { return get_u16(r.bytes, kNoteNext); }
inline void note_set_next(NoteRecord* r, uint16_t v) { put_u16(r->bytes, kNoteNext, v); }
inline const uint8_t* note_body(const NoteRecord& r) { return r.bytes + kNoteBody; }
inline uint8_t* note_body(NoteRecord* r) { return r->bytes + kNoteBody; }

// Event helpers.
inline uint16_t event_place(const uint8_t* event, int level /*1..4*/) {
  return get_u16(event, kEvtPlace1 + 2 * (level - 1));
}
inline bool date_present(const uint8_t* date) { return date[0] != 0; }
// The fields of a PackedDate.
struct DateFields {
  unsigned day, month, year;
  unsigned second_year_offset;  // b3: the second year is year + b3, when above 0
};
inline DateFields date_fields(const uint8_t* date) {
  const uint32_t v = (static_cast<uint32_t>(date[0]) << 16) | (date[1] << 8) | date[2];
  return DateFields{(v >> 2) & 31, (v >> 7) & 31, (v >> 12) & 4095, date[3]};
}
// A PackedDate from its fields: day 0-31, month 0-31 (kSeeNotesMonth: "SEE
// NOTES"), year 0-4095, the second year's offset 0-255 (each cut to its
// bits; the two lowest bits of the value are 0). A year below 16 leaves the
// first byte 0: such a date counts as absent.
enum : unsigned { kSeeNotesMonth = 13 };
inline void compose_date(const DateFields& fields, uint8_t date[kDateSize]) {
  const uint32_t v = ((fields.year & 4095u) << 12) | ((fields.month & 31u) << 7) | ((fields.day & 31u) << 2);
  date[0] = static_cast<uint8_t>(v >> 16);
  date[1] = static_cast<uint8_t>(v >> 8);
  date[2] = static_cast<uint8_t>(v);
  date[3] = static_cast<uint8_t>(fields.second_year_offset);
}
// One of the four place levels set.
inline bool event_has_place(const uint8_t* event) {
  return event_place(event, 1) || event_place(event, 2) || event_place(event, 3) || event_place(event, 4);
}
// Present: a date (first byte not 0) or one of the four places.
inline bool event_present(const uint8_t* event) { return date_present(event) || event_has_place(event); }

// Deletion and divorce tests.
inline bool individual_deleted(const IndividualRecord& r) { return ind_sex(r) == 'D'; }
inline bool marriage_deleted(const MarriageRecord& r) { return mar_status(r) == 'D'; }
inline bool marriage_divorced(const MarriageRecord& r) { return mar_status(r) == 'Y'; }
inline bool has_name(const IndividualRecord& r) {
  return ind_given1(r) || ind_given2(r) || ind_given3(r) || ind_surname(r);
}

#endif  // GN_DBASE_RECORD_LAYOUT_H_
