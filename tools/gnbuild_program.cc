// gnbuild's run: its command line (the tools' rules, platform/tool_args.h)
// and the description built into the folder (db_builder.h).
#include "tools/gnbuild_program.h"

#include <string>
#include <vector>

#include "platform/tool_args.h"
#include "tools/db_builder.h"

namespace {

const char kUsage[] =
    "usage: gnbuild DESCRIPTION OUTDIR\n"
    "Writes INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT into OUTDIR (made when\n"
    "missing) from the text DESCRIPTION (- for standard input), in the builder's\n"
    "text form. Status 0 done, 1 a bad line (nothing written), 2 bad usage.\n";

const ToolDefinition kTool = {"gnbuild", kUsage, nullptr, 0, 2, 2};

int build(const ToolCommandLine& cl) {
  const std::string& description = cl.operands[0];
  const std::string& out_dir = cl.operands[1];
  if (is_standard_stream(out_dir)) return tool_usage_error(kTool, "OUTDIR must be a folder, not -");
  std::string text, error;
  if (!read_tool_input(description, &text, &error)) return tool_failure(kTool, error);
  error = build_database_from_text(text, out_dir);
  if (!error.empty()) return tool_failure(kTool, description + ": " + error);
  return kToolDone;
}

}  // namespace

int run_gnbuild(const std::vector<std::string>& args) { return run_tool(args, kTool, build); }
