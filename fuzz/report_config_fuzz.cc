// GN_TREES.CFG and the command line of GN_TREES, both fuzzed: the reader
// either fills the settings or ends the program with status 1; the decoded
// paths never hold a blank, and no value holds a 0 byte the file did not.
//
// Input parts (split at "@@GN@@"): GN_TREES.CFG, the arguments one a line.
#include "fuzz/fuzz_support.h"
#include "platform/host_fake.h"
#include "report/command_line.h"
#include "report/configuration.h"
#include "report/report_main.h"
#include "report/report_settings.h"

namespace {

// {0} ends a value, so a 0 byte is in a value only when the file itself
// holds one (a 0 byte written into the line is kept as it is). Blanks are
// dropped everywhere, but a printer string may get one from {32}; the path
// lines take braces literally, so a path never holds a blank.
bool no_zero(const std::string& v, bool file_has_zero) {
  return file_has_zero || v.find('\0') == std::string::npos;
}
bool clean_path(const std::string& v, bool file_has_zero) {
  return v.find(' ') == std::string::npos && no_zero(v, file_has_zero);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ConfigurationInput in = start_configuration_run(data, size, "GN_TREES");
  reset_report_state();
  std::vector<const char*> argv{"GN_TREES"};
  for (const std::string& a : in.args) argv.push_back(a.c_str());
  bool configured = false;
  try {
    read_configuration();
    configured = true;
    parse_command_line(static_cast<int>(argv.size()), argv.data());
  } catch (const FakeExit& e) {
    FUZZ_CHECK(e.status == 1, "a fatal end with status " + std::to_string(e.status));
    return 0;
  }
  FUZZ_CHECK(configured, "configuration");
  const ReportSettings& s = report_settings;
  const bool zero = in.file.find('\0') != std::string::npos;
  for (const std::string* v : {&s.printer_init, &s.normal_mode, &s.notes_mode, &s.printer_reset}) {
    FUZZ_CHECK(no_zero(*v, zero), "a printer string holds a 0 byte");
  }
  FUZZ_CHECK(clean_path(s.page_dir, zero), "page_dir holds a blank or a 0 byte");
  // data_dir may come from the first argument, taken as typed (lower case).
  if (in.args.empty()) FUZZ_CHECK(clean_path(s.data_dir, zero), "data_dir holds a blank or a 0 byte");
  return 0;
}
