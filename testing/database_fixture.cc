// The fixture of the tests that work on database files.
#include "testing/database_fixture.h"

#include "dbase/record_file.h"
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
  folders_.clear();
}

std::string DatabaseTest::build(const std::string& text) {
  folders_.push_back(std::make_unique<ScratchFolder>("dbase"));
  const std::string dir = folders_.back()->path() + "/";
  std::string error = build_database_from_text(text, dir);
  EXPECT_EQ(error, "") << text;
  return error.empty() ? dir : "";
}
