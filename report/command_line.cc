// The command line: "b_s=1", "b_s=0", "p_n=1", "p_n=0", "s_b=1", "s_b=0",
// "t_p=1", "t_p=0" (any case) set or clear their flag; a first argument that
// is none of them is the data directory (in its lower-case form); an empty
// one is reported and ignored.
#include "report/command_line.h"

#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "report/report_settings.h"

namespace {

const int kMaxArguments = 5;

struct OptionText {
  const char* text;
  bool ReportSettings::*flag;
  bool on;
};

const OptionText kOptions[] = {
    {"b_s=1", &ReportSettings::b_s, true}, {"b_s=0", &ReportSettings::b_s, false},
    {"p_n=1", &ReportSettings::p_n, true}, {"p_n=0", &ReportSettings::p_n, false},
    {"s_b=1", &ReportSettings::s_b, true}, {"s_b=0", &ReportSettings::s_b, false},
    {"t_p=1", &ReportSettings::t_p, true}, {"t_p=0", &ReportSettings::t_p, false},
};

}  // namespace

void parse_command_line(int argc, const char* const* argv) {
  if (argc - 1 > kMaxArguments) {
    host_fatal(kStdout, "To many arguments on command line, terminating program.");
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = ascii_lower(argv[i]);
    bool matched = false;
    for (const OptionText& o : kOptions) {
      if (arg == o.text) {
        report_settings.*o.flag = o.on;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    // An empty first argument (a script's unset variable; DOS never passes
    // one) names no folder: taken as one it would silently become the root
    // folder. It is reported like a wrong word and data_dir stays as it was.
    // Any other first argument is the folder, whatever its length.
    if (i == 1 && !arg.empty()) {
      report_settings.data_dir = arg;
    } else {
      host_printf(kStderr, "Argument %d not in refernce list.\n", i);
    }
  }
}
