// Test support for the report.
#include "testing/report_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dbase/record_file.h"
#include "platform/host_fake.h"
#include "report/page_files.h"
#include "report/report_main.h"
#include "report/report_settings.h"
#include "tools/db_builder.h"

std::string without_cr(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

std::vector<std::string> split_pages(const std::string& stored) {
  std::vector<std::string> pages;
  std::string rest = without_cr(stored);
  size_t start = 0;
  for (;;) {
    size_t end = rest.find("\n\f\r", start);
    if (end == std::string::npos) break;
    pages.push_back(rest.substr(start, end + 3 - start));
    start = end + 3;
  }
  return pages;
}

namespace {

// The database files, and the page files that a fatal end or a test leaves open.
void close_files_left_open() {
  close_database_files();
  // The page files are the writer's: a run that stopped left them to it.
  host_abandon_open_outputs();
  page_files.tree0 = page_files.tree1 = nullptr;
  page_files.tree0_output = page_files.tree1_output = nullptr;
}

}  // namespace

ReportFixture::ReportFixture() {
  fake_install();
  reset_database();
  reset_report_state();
  db_dir = dir + "/db";
  page_dir = dir + "/pages";
  std::filesystem::create_directory(db_dir);
  fake.program_path = dir + "/bin/GN_TREES";
  std::filesystem::create_directory(dir + "/bin");
  fake.year = 2024;
  fake.month = 3;
  fake.day = 5;
}

ReportFixture::~ReportFixture() {
  // Before their folder goes: on Windows an open file keeps its folder from
  // being removed.
  close_files_left_open();
  reset_report_state();
  reset_database();
  fake_uninstall();
}

void ReportFixture::build_database(const std::string& text) {
  std::string error = build_database_from_text(text, db_dir);
  ASSERT_EQ(error, "");
}

void ReportFixture::write_config_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  write_whole_file(dir + "/bin/GN_TREES.CFG", text);
}

void ReportFixture::write_config(const TestConfig& c) {
  auto yn = [](bool b) { return std::string(b ? "Y" : "N"); };
  write_config_lines({
      "Printer init 1: " + c.printer_init, "Printer init 2:", "Printer init 3:",
      "Printer init 4:", "Normal mode: " + c.normal_mode, "Normal mode 2:",
      "Notes mode: " + c.notes_mode, "Notes mode 2:", "Printer reset: " + c.printer_reset,
      "Form setup: " + yn(c.form_setup), "Two-sided: " + yn(c.b_s), "Skip blanks: " + yn(c.s_b),
      "Print notes: " + yn(c.p_n), "Printer or screen: " + std::string(c.t_p ? "P" : "S"),
      "Data directory: " + (c.data_dir.empty() ? db_dir : c.data_dir),
      "Page directory: " + (c.page_dir.empty() ? page_dir : c.page_dir), "End:"});
}

ReportRun ReportFixture::run(const std::string& keys, const std::vector<std::string>& args) {
  fake.keys = keys;
  fake.key_pos = 0;
  std::vector<const char*> argv{"GN_TREES"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ReportRun r;
  try {
    r.status = report_main(static_cast<int>(argv.size()), argv.data());
  } catch (const FakeExit& e) {
    r.status = e.status;
  }
  close_files_left_open();
  r.page0 = read_whole_file(page_dir + "/GN_TREE0.TMP");
  r.page1 = read_whole_file(page_dir + "/GN_TREE1.TMP");
  r.out = fake.out;
  r.err = fake.err;
  r.prn = fake.prn;
  return r;
}

void ReportFixture::open_pages(bool two_sided) {
  report_settings.b_s = two_sided;
  report_settings.page_dir = page_dir;
  open_page_files();
}

namespace {

// What an open page file holds so far, read through its own handle (it is
// written under a temporary name until the report ends); the position kept.
std::string open_file_text(HostFile* f) {
  int64_t at = host.tell(f);
  std::string text;
  char buf[65536];
  host.seek(f, 0);
  for (size_t n; (n = host.read(f, buf, sizeof buf)) > 0;) text.append(buf, n);
  host.seek(f, at);
  return text;
}

}  // namespace

std::string ReportFixture::page1_stored() {
  if (page_files.tree1 != nullptr) return open_file_text(page_files.tree1);
  return read_whole_file(page_dir + "/GN_TREE1.TMP");
}

std::string ReportFixture::page1_text() { return without_cr(page1_stored()); }

std::string ReportFixture::page0_stored() {
  if (page_files.tree0 != nullptr) return open_file_text(page_files.tree0);
  return read_whole_file(page_dir + "/GN_TREE0.TMP");
}

std::string ReportFixture::page0_text() {
  return without_cr(page0_stored());
}
