// The editor tests' fixture.
#include "noteedit/noteedit_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbase/record_file.h"
#include "noteedit/editor_files.h"
#include "noteedit/editor_settings.h"
#include "platform/host.h"
#include "platform/host_fake.h"
#include "tools/db_builder.h"

namespace fs = std::filesystem;

void EditorTest::SetUp() {
  fake_install();
  host_clear_signal();
  reset_editor_state();
  database = Database();
  // Lower-case names only: the editor upper-cases paths, and the folder is
  // then found case-blind.
  static int counter = 0;
  folder = (fs::temp_directory_path() /
            ("gnmemos_unit_" + std::to_string(getpid()) + "_" + std::to_string(++counter)))
               .string();
  fs::remove_all(folder);
  fs::create_directories(folder);
  db = folder + "/db";
  previous_dir_ = fs::current_path().string();
  fs::current_path(folder);
}

void EditorTest::TearDown() {
  close_editor_files();
  database = Database();
  reset_editor_state();
  fs::current_path(previous_dir_);
  fs::remove_all(folder);
  fake_uninstall();
}

void EditorTest::open_database(const std::string& description) {
  std::string error = build_database_from_text(description, db);
  ASSERT_EQ(error, "");
  editor_settings.data_dir = db + "/";
  open_editor_files(editor_settings.data_dir);
}

DecodedDatabase EditorTest::decoded() {
  DecodedDatabase out;
  std::string error;
  EXPECT_TRUE(read_database(db, &out, &error)) << error;
  return out;
}

std::vector<uint8_t> EditorTest::file_bytes(const std::string& name) {
  return read_file_bytes(db + "/" + name);
}

void EditorTest::write_edit_file(const std::vector<std::string>& lines) {
  std::ofstream out(folder + "/NOTES.TXT", std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

std::string EditorTest::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int EditorTest::exit_status_of(const std::function<void()>& stage) {
  try {
    stage();
  } catch (const FakeExit& e) {
    return e.status;
  }
  return -1;
}
