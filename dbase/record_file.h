// The open database files, record access from disk or from a memory copy,
// the header record count, and the memory copies themselves (when the report
// makes them, and what it says, is the report's: report/memory_copies.h).
#ifndef GN_DBASE_RECORD_FILE_H_
#define GN_DBASE_RECORD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "platform/host.h"

// One database file: its handle and, for the report, its memory copy.
struct DatabaseFile {
  const char* name = "";          // bare file name, e.g. "INDIV2.DAT"
  size_t record_size = 0;         // 92, 28, 21 or 256
  HostFile* file = nullptr;       // open from start-up to the end of the run
  const uint8_t* copy = nullptr;  // whole records from offset 0, or none
  uint64_t copy_size = 0;         // bytes in the copy (whole records only)
};

// The four files of the database, as both programs see them (GNMEMOS leaves
// `marr` closed), and the blocks behind their memory copies. One instance
// for the whole run.
struct Database {
  DatabaseFile indiv{"INDIV2.DAT", 92};
  DatabaseFile marr{"MARR2.DAT", 28};
  DatabaseFile name{"NAME2.DAT", 21};
  DatabaseFile notes{"NOTES2.DAT", 256};
  // Made by copy_to_memory, kept until forget_memory_copies (or the end of
  // the run). Left unfilled when made: the copy fills them, and clears what
  // a short read leaves.
  std::list<std::unique_ptr<uint8_t[]>> copy_blocks;
};
extern Database database;

// Forgets the handles and frees the copies (for tests; closes nothing).
void reset_database();

// Places up to n bytes from byte `offset` of the open file `f` in dest and
// clears the rest, so that what lies beyond the end never shows earlier
// bytes. Returns the bytes that came from the file: fewer than n only at its
// end or after a read error.
size_t read_at(HostFile* f, int64_t offset, void* dest, size_t n);

// Record n of `db` where it lies whole in the file's memory copy (the
// bytes read_record would place), else nullptr: a reader of a few bytes of
// it need not copy the record.
inline const uint8_t* record_in_copy(const DatabaseFile* db, uint32_t n, size_t record_size) {
  uint64_t offset = static_cast<uint64_t>(n) * record_size;
  if (db->copy == nullptr || offset + record_size > db->copy_size) return nullptr;
  return db->copy + offset;
}
// read_record of a record that the memory copy does not hold whole.
size_t read_record_outside_copy(DatabaseFile* db, uint32_t n, void* dest, size_t record_size);
// Places record n of `db` (record_size bytes) in dest, from the memory copy
// when there is one, else from disk. The part of the record that lies beyond
// the end of the file (or of the copy) reads as zero bytes. Returns the number
// of bytes that came from the file. (Links name records up to 65535; a tool
// that reads every record of a longer file passes larger numbers.) A whole
// record of the copy is one copy of the size the caller names (a tool reads
// every record several times).
inline size_t read_record(DatabaseFile* db, uint32_t n, void* dest, size_t record_size) {
  if (const uint8_t* in_copy = record_in_copy(db, n, record_size)) {
    std::memcpy(dest, in_copy, record_size);
    return record_size;
  }
  return read_record_outside_copy(db, n, dest, record_size);
}
// The bytes read_record would place, read where the memory copy holds the
// record whole, else placed in `scratch` (record_size bytes): a reader of a
// few fields need not copy the record. *from_file, when given, is
// read_record's count.
inline const uint8_t* record_bytes(DatabaseFile* db, uint32_t n, size_t record_size, void* scratch,
                                   size_t* from_file = nullptr) {
  const uint8_t* in_copy = record_in_copy(db, n, record_size);
  const size_t got = in_copy != nullptr ? record_size : read_record_outside_copy(db, n, scratch, record_size);
  if (from_file != nullptr) *from_file = got;
  return in_copy != nullptr ? in_copy : static_cast<const uint8_t*>(scratch);
}

// Writes record n whole at n * record size (GNMEMOS only). False on error.
bool write_record(DatabaseFile* db, uint16_t n, const void* src, size_t record_size);

// The header's record_count: leading blanks skipped, then decimal digits up
// to the first non-digit, taken as a 16-bit number; no digits give 0.
uint16_t read_record_count(DatabaseFile* db);
uint16_t parse_record_count(const uint8_t* header, size_t n);

// Rewrites bytes 0..11 of record 0: byte 0 kept, digits from byte 1, blanks
// through byte 11.
bool write_header_count(DatabaseFile* db, uint16_t count);
void format_header_count(uint8_t header12[12], uint16_t count);

// The records of the file, the header included, counted two ways:
// whole_record_count rounds down (whole records only: what a memory copy
// holds, what a chain walk may follow); record_count_with_partial rounds up
// (a trailing partial record counts, as the programs read it with zeros
// beyond the end), never more than the 65536 record numbers 16 bits name.
// An unopened file holds none.
uint32_t whole_record_count(const DatabaseFile* db);
uint32_t record_count_with_partial(const DatabaseFile* db);

// Opens one file as dir + name with the given access; on failure prints
// "Open of %s failed." (bare name, no line end) on standard output and ends
// the program with status 1.
void open_database_file(DatabaseFile* db, const std::string& dir, HostOpenMode mode);

// The database in `data_dir` (as its files are opened) guarded from now on:
// the one writer refuses its four files and its journal NOTES2.JNL under
// any name that reaches them. Every program that writes a file while it
// uses a database calls this before its first write.
void guard_database_files(const std::string& data_dir);

// The report's opening: all four, read only, in the order INDIV2, MARR2,
// NAME2, NOTES2.
void open_database_files(const std::string& data_dir);
// A memory copy of the open file `db`: its whole records read into a block
// kept until forget_memory_copies, and made its copy. Charges no budget (a
// caller that keeps one charges the block's bytes, whole_record_count times
// the record size, itself). kCopyShort: a read came up short, and the copy
// holds zeros for the bytes it missed; kCopyNoMemory: no block could be had,
// and the file has no copy.
enum MemoryCopy { kCopyWhole, kCopyShort, kCopyNoMemory };
MemoryCopy copy_to_memory(DatabaseFile* db);
// The tools' memory copy: false when the file is not open, the memory cannot
// be had or a read comes up short (a read error: the tool must not go on as
// if the missing bytes were zeros).
bool load_file_to_memory(DatabaseFile* db);
void close_database_files();  // INDIV2, MARR2, NAME2, NOTES2; those open
// Forgets every memory copy and frees its block, for a reader that must read
// the files again (a store came while it read them); the bytes the copies
// held, for the budget they were charged to.
uint64_t forget_memory_copies();

#endif  // GN_DBASE_RECORD_FILE_H_
