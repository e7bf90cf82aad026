// Test support for the report: a temporary folder holding a database built
// from the builder's text form, a GN_TREES.CFG and the fake host, and a run
// of the whole program in-process.
#ifndef GN_TESTING_REPORT_FIXTURE_H_
#define GN_TESTING_REPORT_FIXTURE_H_

#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/whole_file.h"

// Options of the configuration file written for a run.
struct TestConfig {
  std::string printer_init, normal_mode, notes_mode, printer_reset;
  bool form_setup = false, b_s = false, s_b = true, p_n = false, t_p = false;
  std::string data_dir, page_dir;  // "" = the fixture's own folders
};

struct ReportRun {
  int status = -1;
  std::string page0, page1;  // page files as stored ("" when missing)
  std::string out, err, prn;
};

// Installs the fake host and resets every report and database state; makes
// a fresh temporary folder with db/ and pages/.
class ReportFixture {
 public:
  ReportFixture();
  ~ReportFixture();
  void build_database(const std::string& text);
  void write_config(const TestConfig& c);
  void write_config_lines(const std::vector<std::string>& lines);
  // Runs report_main with these arguments and keys.
  ReportRun run(const std::string& keys, const std::vector<std::string>& args = {});
  // Creates the page files in page_dir (GN_TREE0.TMP too with two_sided).
  void open_pages(bool two_sided);
  // The page files as stored so far, CR LF turned back to newlines.
  std::string page1_text();
  std::string page0_stored();  // GN_TREE0.TMP as stored so far (CR LF)
  std::string page0_text();
  std::string page1_stored();  // as stored, CR LF kept
  ScratchFolder scratch{"report"};
  std::string dir = scratch.path(), db_dir, page_dir;
};

// Splits stored page-file text into printed pages (each ending "\n\f\r").
std::vector<std::string> split_pages(const std::string& stored);
// CR LF -> LF.
std::string without_cr(const std::string& s);

#endif  // GN_TESTING_REPORT_FIXTURE_H_
