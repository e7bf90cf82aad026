// The usage of GN_TREES, for --help, -h or /? as the first argument, and
// its version, for --version.
#include "report/usage.h"

#include <string>

#include "platform/host.h"

namespace {

const char kUsage[] =
    "usage: GN_TREES [DATADIR] [b_s=0|1] [p_n=0|1] [s_b=0|1] [t_p=0|1]\n"
    "\n"
    "Prints the descendants of one family of the database in DATADIR, family\n"
    "group by family group, with a name index. Without DATADIR the folder on\n"
    "line 15 of GN_TREES.CFG is used. DATADIR must be the first argument; a\n"
    "folder named like an option or -h is given as ./-h.\n"
    "\n"
    "Options (any letter case; each overrides its line of GN_TREES.CFG):\n"
    "  b_s=1|0  two-sided printing: odd pages, then the even ones   (line 11)\n"
    "  s_b=1|0  leave out empty names, events and parent lines      (line 12)\n"
    "  p_n=1|0  print each family's notes after its group           (line 13)\n"
    "  t_p=1|0  to the printer (PRN, see GN_PRN), or to the screen  (line 14)\n"
    "\n"
    "It asks for the starting family (M and a Mrin, or R and a Rin) and the\n"
    "number of generations; input may come from a pipe: ";
// (then the system's shell line for the answers "M1" and "5")
const char kUsageEnd[] =
    "\n"
    "--version as the first argument prints the version.\n"
    "\n";

}  // namespace

bool asks_for_usage(int argc, const char* const* argv) {
  if (argc < 2) return false;
  std::string first = argv[1];
  return first == "--help" || first == "-h" || first == "/?";
}

bool asks_for_version(int argc, const char* const* argv) {
  return argc >= 2 && std::string(argv[1]) == "--version";
}

void print_report_usage() {
  host_puts(kStdout, kUsage);
  host_puts(kStdout, host_answers_example({"M1", "5"}, "GN_TREES").c_str());
  host_puts(kStdout, kUsageEnd);
  host_puts(kStdout, "Status: 0 done or quit, 1 a message that stopped it.\n");
  host_puts(kStdout, host_config_search_text("GN_TREES.CFG").c_str());
  host_puts(kStdout, host_more_text("GN_TREES").c_str());
}

void print_report_version() { host_puts(kStdout, "GN_TREES " GN_PROJECT_VERSION "\n"); }
