// The usage of GNMEMOS, for --help, -h or /? as the first argument.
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
    "At the prompt type a Rin, or Q to quit.\n"
    "\n";

}  // namespace

bool asks_for_usage(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "/?");
}

void print_editor_usage() {
  std::string path = host.program_path();
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  host_puts(kStdout, kUsage);
  host_printf(kStdout,
              "The configuration is GNMEMOS.CFG beside the program, in %s\n"
              "More: docs/gnmemos.md; status 0 done or quit, 1 a message that stopped it.\n",
              folder.c_str());
}
