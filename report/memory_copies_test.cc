// The report's memory copies: which files are copied against the budget,
// their messages, and the end when a copy cannot have its block.
#include "report/memory_copies.h"

#include <gtest/gtest.h>

#include "dbase/record_file.h"
#include "platform/host_fake.h"
#include "testing/database_fixture.h"

namespace {

using MemoryCopiesTest = DatabaseTest;

// The copy policy: NAME2, INDIV2, MARR2, NOTES2, each against what the
// copies before it left; a file is copied only when the free memory is
// strictly greater than its length, and charged its whole-record size.
TEST_F(MemoryCopiesTest, CopyPolicyAndMessages) {
  // Lengths: NAME2 3 records + 8 bytes (block 63), INDIV2 2 x 92 = 184,
  // MARR2 100 x 28 = 2800, NOTES2 2 x 256 = 512.
  std::string dir = build(
      "records indiv 2\nrecords marr 100\nrecords name 3\nsize name 71\n");
  const uint64_t name_len = 71, name_block = 63, indiv = 184, marr = 2800, notes = 512;
  const std::string name_copied = "NAME2.DAT HAS BEEN COPIED TO MEMORY.\n";
  const std::string name_disk = "NAME2.DAT will be processed from disk.\n";
  const std::string indiv_copied = "INDIV2.DAT HAS BEEN COPIED TO MEMORY.\n";
  const std::string indiv_disk = "INDIV2.DAT will be processed from disk.\n";
  const std::string marr_copied = "MARR2.DAT HAS BEEN COPIED TO MEMORY.\n";
  const std::string marr_disk = "MARR2.DAT will be processed from disk.\n";
  const std::string notes_copied = "NOTES2.DAT HAS BEEN COPIED TO MEMORY.\n";
  const std::string notes_disk = "NOTES2.DAT will be processed from disk.\n";
  struct Case {
    const char* what;
    uint64_t budget;
    std::string messages;
    uint64_t left;
  } cases[] = {
      {"everything fits", 1u << 20, name_copied + indiv_copied + marr_copied + notes_copied,
       (1u << 20) - name_block - indiv - marr - notes},
      {"free memory equal to NAME2's length: from disk", name_len,
       name_disk + indiv_disk + marr_disk + notes_disk, name_len},
      {"one byte more copies NAME2, charged its whole records", name_len + 1,
       name_copied + indiv_disk + marr_disk + notes_disk, name_len + 1 - name_block},
      {"free memory equal to INDIV2's length after NAME2", name_block + indiv,
       name_copied + indiv_disk + marr_disk + notes_disk, indiv},
      {"MARR2 does not fit, NOTES2 still does", name_block + indiv + notes + 1,
       name_copied + indiv_copied + marr_disk + notes_copied, 1},
      {"nothing fits", 0, name_disk + indiv_disk + marr_disk + notes_disk, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_database();
    fake.err.clear();
    fake.budget = c.budget;
    open_database_files(dir);
    copy_files_to_memory();
    EXPECT_EQ(fake.err, c.messages + "Memory available = " + std::to_string(c.left) + ".\n");
    EXPECT_EQ(host.budget_left(), c.left);
    EXPECT_EQ(database.name.copy != nullptr, c.messages.find(name_copied) != std::string::npos);
    close_database_files();
  }
}

TEST_F(MemoryCopiesTest, FailedAllocationEndsTheRun) {
  std::string dir = build("records indiv 2\n");
  open_database_files(dir);
  host.budget_charge = [](uint64_t) { return false; };
  try {
    copy_files_to_memory();
    FAIL() << "no exit";
  } catch (const FakeExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(fake.err, "Far heap allocation failed, terminating program.");
}

}  // namespace
