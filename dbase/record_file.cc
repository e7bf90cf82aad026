// The open database files: record reads from disk or from a memory copy,
// record writes, the header's record count, and the memory copies.
#include "dbase/record_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "dbase/notes_journal.h"
#include "dbase/record_layout.h"

Database database;

void reset_database() { database = Database(); }

uint64_t forget_memory_copies() {
  uint64_t bytes = 0;
  for (DatabaseFile* db : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    if (db->copy != nullptr) bytes += db->copy_size;
    db->copy = nullptr;
    db->copy_size = 0;
  }
  database.copy_blocks.clear();
  return bytes;
}

size_t read_at(HostFile* f, int64_t offset, void* dest, size_t n) {
  uint8_t* out = static_cast<uint8_t*>(dest);
  size_t got = 0;
  if (f != nullptr && n > 0 && host.seek(f, offset)) {
    while (got < n) {
      size_t r = host.read(f, out + got, n - got);
      if (r == 0) break;
      got += r;
    }
  }
  if (n > got) std::memset(out + got, 0, n - got);
  return got;
}

namespace {

// read_at of the file's memory copy when it has one, else of the file.
size_t read_database_at(DatabaseFile* db, uint64_t offset, void* dest, size_t n) {
  if (db->copy == nullptr) return read_at(db->file, static_cast<int64_t>(offset), dest, n);
  size_t got = 0;
  if (offset < db->copy_size) {
    uint64_t left = db->copy_size - offset;
    got = left < n ? static_cast<size_t>(left) : n;
    std::memcpy(dest, db->copy + offset, got);
  }
  if (got < n) std::memset(static_cast<uint8_t*>(dest) + got, 0, n - got);
  return got;
}

}  // namespace

size_t read_record_outside_copy(DatabaseFile* db, uint32_t n, void* dest, size_t record_size) {
  // The record number is unsigned here: 32768..65535 address past 32767.
  uint64_t offset = static_cast<uint64_t>(n) * record_size;
  return read_database_at(db, offset, dest, record_size);
}

bool write_record(DatabaseFile* db, uint16_t n, const void* src, size_t record_size) {
  if (db->file == nullptr) return false;
  uint64_t offset = static_cast<uint64_t>(n) * record_size;
  return host.seek(db->file, static_cast<int64_t>(offset)) &&
         host.write(db->file, src, record_size);
}

// HeaderRecord, bytes 0..11 of record 0 (the rest of record 0 is not used):
//   off  width  field
//   0    1      a blank; skipped when read, kept as read when rewritten
//   1    11     record_count: decimal digits, left-aligned, then blanks
//                through byte 11 (1234 is " 1234       ")
uint16_t parse_record_count(const uint8_t* header, size_t n) {
  // Byte 0 is skipped unless it is a digit (a header written without its
  // blank): the rewrite keeps byte 0 as read, so a header whose byte 0 holds
  // some other mark must still read back as the count written after it.
  size_t i = (n > 0 && !(header[0] >= '0' && header[0] <= '9')) ? 1 : 0;
  while (i < n && header[i] == ' ') ++i;
  uint16_t count = 0;  // more than five digits wrap, as a 16-bit count would
  for (; i < n && header[i] >= '0' && header[i] <= '9'; ++i) {
    count = static_cast<uint16_t>(count * 10 + (header[i] - '0'));
  }
  return count;
}

uint16_t read_record_count(DatabaseFile* db) {
  uint8_t header[12];
  read_database_at(db, 0, header, sizeof header);
  return parse_record_count(header, sizeof header);
}

void format_header_count(uint8_t header12[12], uint16_t count) {
  // Byte 0 is kept as read, except a digit there (a header written without
  // its blank): kept, it would read back as the first digit of the count.
  if (header12[0] >= '0' && header12[0] <= '9') header12[0] = ' ';
  char digits[8];
  int len = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(count));
  for (int i = 1; i < 12; ++i) {
    header12[i] = i - 1 < len ? static_cast<uint8_t>(digits[i - 1]) : ' ';
  }
}

bool write_header_count(DatabaseFile* db, uint16_t count) {
  if (db->file == nullptr) return false;
  uint8_t header[12];
  read_database_at(db, 0, header, sizeof header);
  format_header_count(header, count);
  return host.seek(db->file, 0) && host.write(db->file, header, sizeof header);
}

uint32_t whole_record_count(const DatabaseFile* db) {
  if (db->record_size == 0) return 0;
  // A memory copy holds every whole record of the file: its size gives the
  // same count without asking the file system at every chain walk.
  const bool from_copy = db->copy != nullptr || db->file == nullptr;
  const int64_t length = from_copy ? static_cast<int64_t>(db->copy_size) : host.length(db->file);
  return static_cast<uint32_t>(whole_records_in(length, db->record_size));
}

uint32_t record_count_with_partial(const DatabaseFile* db) {
  if (db->file == nullptr || db->record_size == 0) return 0;
  const uint64_t records = records_with_partial_in(host.length(db->file), db->record_size);
  return static_cast<uint32_t>(std::min<uint64_t>(records, 0x10000));
}

void open_database_file(DatabaseFile* db, const std::string& dir, HostOpenMode mode) {
  std::string path = dir + db->name;
  db->file = host.open(path.c_str(), mode, kBinary);
  if (db->file == nullptr) {
    std::string message = std::string("Open of ") + db->name + " failed.";
    host_fatal(kStdout, message.c_str());
  }
}

void guard_database_files(const std::string& data_dir) {
  host_guard_database(data_dir, {database.indiv.name, database.marr.name, database.name.name,
                                 database.notes.name, kNotesJournalName});
}

void open_database_files(const std::string& data_dir) {
  open_database_file(&database.indiv, data_dir, kOpenRead);
  open_database_file(&database.marr, data_dir, kOpenRead);
  open_database_file(&database.name, data_dir, kOpenRead);
  open_database_file(&database.notes, data_dir, kOpenRead);
}

namespace {

const size_t kCopyChunk = 32752;  // bytes per read call while copying

// Reads the file's whole records into `block` (block bytes) in chunks of
// kCopyChunk; false when a read came up short.
bool read_whole_records(DatabaseFile* db, uint8_t* at, uint64_t block) {
  bool whole = host.seek(db->file, 0);
  uint64_t left = block;
  while (left > 0) {
    size_t chunk = left > kCopyChunk ? kCopyChunk : static_cast<size_t>(left);
    size_t got = host.read(db->file, at, chunk);
    // A short read leaves zeros (the next read goes on where the chunk
    // should have ended); the caller hears of it.
    if (got < chunk) {
      std::memset(at + got, 0, chunk - got);
      host.seek(db->file, host.tell(db->file) + static_cast<int64_t>(chunk - got));
      whole = false;
    }
    at += chunk;
    left -= chunk;
  }
  return whole;
}

// A block of `block` bytes for a copy (never of none, so that `copy` is set
// even for a file of no whole record), kept in database.copy_blocks; nullptr
// when the memory cannot be had.
uint8_t* new_copy_block(uint64_t block) {
  try {
    database.copy_blocks.emplace_back(new uint8_t[block > 0 ? block : 1]);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return database.copy_blocks.back().get();
}

}  // namespace

MemoryCopy copy_to_memory(DatabaseFile* db) {
  const uint64_t block = uint64_t{whole_record_count(db)} * db->record_size;
  uint8_t* at = new_copy_block(block);
  if (at == nullptr) return kCopyNoMemory;
  const bool whole = read_whole_records(db, at, block);
  db->copy = at;
  db->copy_size = block;
  return whole ? kCopyWhole : kCopyShort;
}

bool load_file_to_memory(DatabaseFile* db) { return db->file != nullptr && copy_to_memory(db) == kCopyWhole; }

void close_database_files() {
  DatabaseFile* files[] = {&database.indiv, &database.marr, &database.name, &database.notes};
  for (DatabaseFile* db : files) {
    if (db->file != nullptr) host.close(db->file);
    db->file = nullptr;
  }
}
