// The usage of GNMEMOS, for --help, -h or /? as the first argument, and
// its version, for --version.
#include "noteedit/editor_usage.h"

#include "platform/host.h"

namespace {

const char kUsage[] =
    "usage: GNMEMOS [DATADIR] [S|H|C ...]      (at most three arguments)\n"
    "\n"
    "Edits the notes of one individual after another: asks for a Rin, writes the\n"
    "notes to NOTES.TXT, runs the editor command of line 11 of GNMEMOS.CFG on it,\n"
    "and stores what was saved in NOTES2.DAT of DATADIR. Without DATADIR the\n"
    "folder on line 2 of GNMEMOS.CFG is used. DATADIR must be the first argument;\n"
    "a folder named like an option or -h is given as ./-h.\n"
    "\n"
    "  C  run the pointer check before and after editing, and GNVFY at the end\n"
    "  S  replace the last character of the editor command by S\n"
    "  H  replace the last character of the editor command by H\n"
    "\n"
    "At the prompt type a Rin, or Q to quit. --version as the first argument\n"
    "prints the version.\n"
    "\n";

}  // namespace

bool asks_for_usage(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?");
}

bool asks_for_version(const std::vector<std::string>& args) {
  return !args.empty() && args[0] == "--version";
}

void print_editor_usage() {
  host_puts(kStdout, kUsage);
  host_puts(kStdout, "Status: 0 done or quit, 1 a message that stopped it.\n");
  host_puts(kStdout, host_config_search_text("GNMEMOS.CFG").c_str());
  host_puts(kStdout, host_more_text("GNMEMOS").c_str());
}

void print_editor_version() { host_puts(kStdout, "GNMEMOS " GN_PROJECT_VERSION "\n"); }
