// GNMEMOS.CFG and the command line of GNMEMOS, both fuzzed: the reader fills
// the settings whatever the file holds (or ends the program with status 1),
// and the settings keep their shape: the directories end in a backslash, the
// GNVFY command ends in "gnvfy", the values are upper case.
//
// Input parts (split at "@@GN@@"): GNMEMOS.CFG, the arguments one a line.
#include "fuzz/fuzz_support.h"
#include "noteedit/editor_configuration.h"
#include "noteedit/editor_settings.h"
#include "platform/host_fake.h"

namespace {

bool ends_in_backslash(const std::string& v) { return !v.empty() && v.back() == '\\'; }

bool no_lower_case(const std::string& v) {
  for (char c : v) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = start_configuration_run(data, size, "GNMEMOS").args;
  reset_editor_state();
  try {
    read_editor_configuration();
    read_editor_command_line(args);
  } catch (const FakeExit& e) {
    FUZZ_CHECK(e.status == 1, "a fatal end with status " + std::to_string(e.status));
    FUZZ_CHECK(args.size() > 3, "a fatal end for a readable file:\n" + fake.out);
    return 0;
  }
  const EditorSettings& s = editor_settings;
  FUZZ_CHECK(ends_in_backslash(s.data_dir), "data_dir");
  FUZZ_CHECK(s.edit_dir.empty() || ends_in_backslash(s.edit_dir), "edit_dir");
  FUZZ_CHECK(s.gnvfy_command.size() >= 6 &&
                 s.gnvfy_command.compare(s.gnvfy_command.size() - 6, 6, "\\gnvfy") == 0,
             "gnvfy_command");
  for (const std::string* v : {&s.wp_name, &s.data_dir, &s.edit_dir, &s.wp_options}) {
    FUZZ_CHECK(no_lower_case(*v), "a setting is not upper case");
  }
  FUZZ_CHECK(s.wp_dir.empty() || s.wp_dir.back() == '\\' || s.wp_dir.back() == '/', "wp_dir");
  return 0;
}
