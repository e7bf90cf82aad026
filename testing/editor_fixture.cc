// The editor tests' fixture.
#include "testing/editor_fixture.h"

#include <filesystem>
#include <fstream>

#include "dbase/record_file.h"
#include "noteedit/editor_files.h"
#include "noteedit/editor_settings.h"
#include "platform/host.h"
#include "platform/host_fake.h"
#include "tools/db_builder.h"

namespace fs = std::filesystem;

const char kWorkedExample[] =
    "person 1 sex=M\nperson 2 sex=F\nperson 3 sex=M\nperson 4 sex=F\nperson 5 sex=M\n"
    "person 6 sex=F\nperson 7 sex=M\nperson 8 sex=F\nperson 9 sex=M\nperson 10 sex=F\n"
    "person 11 sex=M\n"
    "person 12 sex=F name=\"Ines /Mardo/\"\n"
    "note:\n"
    "| Born in Ohio.\n"
    "person 13 sex=M\nperson 14 sex=F\nperson 15 sex=M\nperson 16 sex=F\n"
    "notes chain 12 7,9\n"
    "records notes 31\n";

namespace {
std::string text_line(int i) {
  std::string line = "Line " + std::to_string(i) + " ";
  return line + std::string(79 - line.size(), 'x');
}
}  // namespace

std::vector<std::string> edited_lines(int count) {
  std::vector<std::string> lines = {"", "Ines MARDO-12 (notes)", ""};
  for (int i = 0; i < count; ++i) lines.push_back(text_line(i));
  return lines;
}

std::vector<std::string> stored_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    if (i == 0) lines.push_back("");  // the paragraph mark of the first line
    lines.push_back(text_line(i));
  }
  return lines;
}

void EditorTest::SetUp() {
  fake_install();
  host_clear_signal();
  reset_editor_state();
  database = Database();
  scratch_ = std::make_unique<ScratchFolder>("gnmemos_unit");
  folder = scratch_->path();
  db = folder + "/db";
  previous_dir_ = fs::current_path().string();
  fs::current_path(folder);
}

void EditorTest::TearDown() {
  close_editor_files();
  database = Database();
  reset_editor_state();
  fs::current_path(previous_dir_);
  scratch_.reset();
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

int EditorTest::exit_status_of(const std::function<void()>& stage) {
  try {
    stage();
  } catch (const FakeExit& e) {
    return e.status;
  }
  return -1;
}

EditorTest::Files EditorTest::files() { return {file_bytes("INDIV2.DAT"), file_bytes("NOTES2.DAT")}; }

std::string EditorTest::journal() { return db + "/NOTES2.JNL"; }

bool EditorTest::stopped(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const FakeStop&) {
    return true;
  }
  return false;
}

void EditorTest::end_stopped_run() {
  close_editor_files();
  fake.stop_at = 0;
  fake.torn_bytes = 0;
  fake.stop_before_sync = 0;
  fake.fail_at = 0;
}
