// Record access: header counts, odd-offset fields, reads from disk and from
// memory copies, the part of a record beyond the end of a file, opening the
// files.
#include "dbase/record_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "dbase/record_layout.h"
#include "platform/host_fake.h"
#include "testing/database_fixture.h"
#include "testing/whole_file.h"

namespace {

TEST(RecordCount, Parse) {
  struct Case {
    const char* header;  // bytes 0..11
    uint16_t count;
  } cases[] = {
      {" 1234       ", 1234},
      {"1234        ", 1234},  // no blank in byte 0
      {"*1234       ", 1234},  // another mark in byte 0 is skipped too
      {"     42     ", 42},     // leading blanks skipped
      {" 12 abc     ", 12},     // digits up to the first non-digit
      {" 12x34      ", 12},
      {" 32767      ", 32767},
      {" 65535      ", 65535},
      {" 65536      ", 0},      // taken as a 16-bit number
      {"            ", 0},
      {" abc        ", 0},
      {" -5         ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_record_count(reinterpret_cast<const uint8_t*>(c.header), 12), c.count)
        << '"' << c.header << '"';
  }
}

TEST(RecordCount, Format) {
  struct Case {
    uint16_t count;
    const char* header;  // from a header that held "*" and eleven 'x'
  } cases[] = {
      {0, "*0          "}, {1234, "*1234       "}, {999, "*999        "}, {65535, "*65535      "},
  };
  for (const Case& c : cases) {
    uint8_t header[12];
    std::memcpy(header, "*xxxxxxxxxxx", 12);
    format_header_count(header, c.count);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 12), c.header) << c.count;
    EXPECT_EQ(parse_record_count(header, 12), c.count);  // byte 0 skipped
  }
}

TEST(RecordCount, RewriteOfAHeaderWithoutItsBlankReadsBack) {
  uint8_t header[12];
  std::memcpy(header, "1000        ", 12);  // byte 0 holds the first digit
  ASSERT_EQ(parse_record_count(header, 12), 1000);
  format_header_count(header, 999);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 12), " 999        ");
  EXPECT_EQ(parse_record_count(header, 12), 999);
}

using RecordFileTest = DatabaseTest;

TEST_F(RecordFileTest, HeaderRewriteKeepsByteZeroAndTheRestOfRecordZero) {
  std::string dir = build(
      "header notes 1000\n"
      "raw notes 0 0 u8=0x2A\n"           // byte 0 is kept as read
      "raw notes 0 12 bytes=DEADBEEF\n");  // bytes beyond 11 are not touched
  open_database_file(&database.notes, dir, kOpenReadWrite);
  EXPECT_EQ(read_record_count(&database.notes), 1000);  // "*1000": byte 0 skipped
  EXPECT_TRUE(write_header_count(&database.notes, 999));
  EXPECT_EQ(read_record_count(&database.notes), 999);  // and the rewrite reads back
  close_database_files();

  std::vector<uint8_t> bytes = read_file_bytes(dir + "NOTES2.DAT");
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "*999        ");
  EXPECT_EQ(bytes[12], 0xDE);
  EXPECT_EQ(bytes[15], 0xEF);
  EXPECT_EQ(bytes.size(), 512u);
}

TEST_F(RecordFileTest, FewerDigitsReadBack) {
  std::string dir = build("header notes 1000\n");
  open_database_file(&database.notes, dir, kOpenReadWrite);
  EXPECT_EQ(read_record_count(&database.notes), 1000);
  EXPECT_TRUE(write_header_count(&database.notes, 999));
  EXPECT_EQ(read_record_count(&database.notes), 999);
  EXPECT_TRUE(write_header_count(&database.notes, 7));
  EXPECT_EQ(read_record_count(&database.notes), 7);
}

TEST_F(RecordFileTest, OddOffsetFields) {
  std::string dir = build(
      "family 3 husband=1 wife=2 status=Y\n"
      "raw marr 3 23 u16=0x1234\n"
      "raw marr 3 25 u16=0x5678\n");
  open_database_files(dir);
  MarriageRecord m;
  EXPECT_EQ(read_record(&database.marr, 3, m.bytes, kMarriageSize), kMarriageSize);
  EXPECT_EQ(mar_husband(m), 1);
  EXPECT_EQ(mar_wife(m), 2);
  EXPECT_EQ(mar_husband_next_mrin(m), 0x1234);
  EXPECT_EQ(mar_wife_next_mrin(m), 0x5678);
  EXPECT_TRUE(marriage_divorced(m));
  EXPECT_FALSE(marriage_deleted(m));
}

// A description whose records all differ: every record r of the file gets
// its number in its first two bytes and its last two bytes, so a record read
// from the wrong offset shows.
std::string numbered_records(const char* file, uint32_t records, size_t size) {
  std::ostringstream text;
  text << "records " << file << " " << records << "\n";
  for (uint32_t r = 1; r < records; ++r) {
    text << "raw " << file << " " << r << " 0 u16=" << r << "\n";
    text << "raw " << file << " " << r << " " << size - 2 << " u16=" << (r ^ 0xA5A5) << "\n";
  }
  return text.str();
}

struct LargeFile {
  const char* keyword;
  DatabaseFile* (*db)();
  size_t record_size;
  uint32_t records;  // more than 64 KB; some straddle 65536
  size_t tail;       // bytes of a trailing partial record
};

TEST_F(RecordFileTest, MemoryCopyGivesTheDiskBytesAndZerosBeyondTheEnd) {
  const LargeFile files[] = {
      {"indiv", [] { return &database.indiv; }, kIndividualSize, 800, 50},   // record 712 straddles
      {"marr", [] { return &database.marr; }, kMarriageSize, 2600, 27},      // record 2340 straddles
      {"notes", [] { return &database.notes; }, kNoteSize, 300, 0},
  };
  for (const LargeFile& f : files) {
    SCOPED_TRACE(f.keyword);
    uint64_t length = uint64_t{f.records} * f.record_size + f.tail;
    std::string text = numbered_records(f.keyword, f.records, f.record_size);
    text += "size " + std::string(f.keyword) + " " + std::to_string(length) + "\n";
    std::string dir = build(text);
    ASSERT_GT(length, 65536u);

    DatabaseFile disk = *f.db();
    open_database_file(&disk, dir, kOpenRead);
    open_database_files(dir);
    DatabaseFile* copy = f.db();
    ASSERT_TRUE(load_file_to_memory(copy));
    ASSERT_NE(copy->copy, nullptr);
    EXPECT_EQ(copy->copy_size, uint64_t{f.records} * f.record_size);
    // Whole records only, from the copy as from the disk.
    EXPECT_EQ(whole_record_count(copy), f.records);
    EXPECT_EQ(whole_record_count(&disk), f.records);

    std::vector<uint8_t> a(f.record_size), b(f.record_size);
    for (uint32_t r = 0; r < f.records; ++r) {
      std::fill(a.begin(), a.end(), 0xEE);
      std::fill(b.begin(), b.end(), 0xEE);
      ASSERT_EQ(read_record(&disk, static_cast<uint16_t>(r), a.data(), f.record_size), f.record_size);
      ASSERT_EQ(read_record(copy, static_cast<uint16_t>(r), b.data(), f.record_size), f.record_size);
      ASSERT_EQ(a, b) << "record " << r;
      if (r > 0) {
        EXPECT_EQ(get_u16(a.data(), 0), r);
        EXPECT_EQ(get_u16(a.data(), f.record_size - 2), r ^ 0xA5A5);
      }
    }

    // The trailing partial record: its bytes from disk, then zeros; the copy
    // leaves it out, so it reads as zeros there. Records beyond: zeros.
    const std::vector<uint8_t> zeros(f.record_size, 0);
    for (uint32_t r : {f.records, f.records + 1, 40000u, 65535u}) {
      std::fill(a.begin(), a.end(), 0xEE);
      std::fill(b.begin(), b.end(), 0xEE);
      size_t from_disk = read_record(&disk, static_cast<uint16_t>(r), a.data(), f.record_size);
      EXPECT_EQ(read_record(copy, static_cast<uint16_t>(r), b.data(), f.record_size), 0u) << r;
      EXPECT_EQ(b, zeros) << r;
      EXPECT_EQ(from_disk, r == f.records ? f.tail : 0u) << r;
      EXPECT_EQ(a, zeros) << r;  // the builder's extension of the file is zeros
    }
    host.close(disk.file);
    close_database_files();
    reset_database();
  }
}

// A read that comes back short in the middle of the file (an I/O error)
// leaves zeros for what it missed; the records after it still come from
// their own offsets.
size_t g_short_reads = 0;
size_t (*g_real_read)(HostFile*, void*, size_t) = nullptr;
size_t read_short_once(HostFile* f, void* buf, size_t n) {
  if (f == database.indiv.file && g_short_reads++ == 1) n = 1000;
  return g_real_read(f, buf, n);
}

TEST_F(RecordFileTest, AShortReadWhileCopyingLeavesZerosAndTheRestInPlace) {
  const uint32_t kRecords = 1000;
  std::string dir = build(numbered_records("indiv", kRecords, kIndividualSize));
  open_database_files(dir);
  g_short_reads = 0;
  g_real_read = host.read;
  host.read = read_short_once;  // the second chunk of INDIV2.DAT's copy
  EXPECT_EQ(copy_to_memory(&database.indiv), kCopyShort);
  host.read = g_real_read;
  ASSERT_NE(database.indiv.copy, nullptr);
  const uint64_t kChunk = 32752, kMissedFrom = kChunk + 1000, kMissedTo = 2 * kChunk;
  DatabaseFile disk = database.indiv;
  disk.copy = nullptr;
  std::vector<uint8_t> from_copy(kIndividualSize), from_disk(kIndividualSize);
  for (uint32_t r = 0; r < kRecords; ++r) {
    read_record(&database.indiv, static_cast<uint16_t>(r), from_copy.data(), kIndividualSize);
    read_record(&disk, static_cast<uint16_t>(r), from_disk.data(), kIndividualSize);
    for (size_t i = 0; i < kIndividualSize; ++i) {
      uint64_t at = uint64_t{r} * kIndividualSize + i;
      uint8_t want = at >= kMissedFrom && at < kMissedTo ? 0 : from_disk[i];
      ASSERT_EQ(from_copy[i], want) << "record " << r << " byte " << i;
    }
  }
}

TEST_F(RecordFileTest, HeaderRecordIsReadLikeAnyOther) {
  std::string dir = build("header indiv 7\nrecords indiv 3\n");
  open_database_files(dir);
  IndividualRecord r;
  EXPECT_EQ(read_record(&database.indiv, 0, r.bytes, kIndividualSize), kIndividualSize);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes), 12), " 7          ");
  EXPECT_EQ(read_record_count(&database.indiv), 7);
  EXPECT_EQ(whole_record_count(&database.indiv), 3u);
}

// The two counts of a file's records: rounded down (whole ones) and up (a
// trailing partial one counts), from the disk and from a memory copy alike.
TEST_F(RecordFileTest, RecordCountsRoundDownAndUp) {
  const struct {
    const char* description;
    uint32_t whole, with_partial;
  } cases[] = {
      {"records indiv 3\n", 3, 3},
      {"records indiv 3\nsize indiv 277\n", 3, 4},  // 3 * 92 + 1 bytes
      {"size indiv 91\n", 0, 1},
      {"size indiv 0\n", 0, 0},
  };
  for (const auto& c : cases) {
    std::string dir = build(c.description);
    open_database_files(dir);
    EXPECT_EQ(whole_record_count(&database.indiv), c.whole) << c.description;
    EXPECT_EQ(record_count_with_partial(&database.indiv), c.with_partial) << c.description;
    ASSERT_TRUE(load_file_to_memory(&database.indiv));
    EXPECT_EQ(whole_record_count(&database.indiv), c.whole) << c.description;
    EXPECT_EQ(record_count_with_partial(&database.indiv), c.with_partial) << c.description;
    close_database_files();
    reset_database();
  }
  EXPECT_EQ(record_count_with_partial(&database.indiv), 0u);  // not open
}

TEST_F(RecordFileTest, WriteRecordRewritesOnlyItsOwnBytes) {
  std::string dir = build(numbered_records("indiv", 4, kIndividualSize));
  open_database_file(&database.indiv, dir, kOpenReadWrite);
  IndividualRecord r;
  read_record(&database.indiv, 2, r.bytes, kIndividualSize);
  ind_set_first_note(&r, 77);
  EXPECT_TRUE(write_record(&database.indiv, 2, r.bytes, kIndividualSize));
  for (uint16_t n : {1, 2, 3}) {
    IndividualRecord back;
    read_record(&database.indiv, n, back.bytes, kIndividualSize);
    EXPECT_EQ(ind_surname(back), n);
    EXPECT_EQ(ind_first_note(back), n == 2 ? 77 : (n ^ 0xA5A5)) << n;
  }
}

TEST_F(RecordFileTest, OpenFailureNamesTheBareFile) {
  std::string dir = build("person 1 name=\"Ann /Lee/\"\n");
  std::filesystem::remove(dir + "MARR2.DAT");
  try {
    open_database_files(dir);
    FAIL() << "no exit";
  } catch (const FakeExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(fake.out, "Open of MARR2.DAT failed.");
  EXPECT_EQ(fake.err, "");
  EXPECT_NE(database.indiv.file, nullptr);  // opened before, in order
  EXPECT_EQ(database.name.file, nullptr);
}

TEST_F(RecordFileTest, FilesAreFoundCaseBlind) {
  std::string dir = build("person 1 name=\"Ann /Lee/\"\n");
  std::filesystem::rename(dir + "NAME2.DAT", dir + "name2.dat");
  open_database_files(dir);
  EXPECT_NE(database.name.file, nullptr);
}

}  // namespace
