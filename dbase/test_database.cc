// The fixture of the tests that work on database files.
#include "dbase/test_database.h"

#include <filesystem>

#include "dbase/record_file.h"
#include "dbase/test_support.h"
#include "platform/host_fake.h"
#include "tools/db_builder.h"

void DatabaseTest::SetUp() {
  fake_install();
  reset_database();
}

void DatabaseTest::TearDown() {
  close_database_files();
  reset_database();
  fake_uninstall();
  for (const std::string& dir : dirs_) std::filesystem::remove_all(dir);
}

std::string DatabaseTest::build(const std::string& text) {
  std::string dir = make_scratch_dir();
  dirs_.push_back(dir);
  std::string error = build_database_from_text(text, dir);
  EXPECT_EQ(error, "") << text;
  return error.empty() ? dir : "";
}
