// gnbuild DESCRIPTION OUTDIR: writes the four database files of a text
// description (tools/db_text_format.md) into OUTDIR.
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "tools/db_builder.h"
#include "tools/tool_args.h"

namespace {

const char kUsage[] =
    "usage: gnbuild DESCRIPTION OUTDIR\n"
    "Writes INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT into OUTDIR (made when\n"
    "missing) from the text DESCRIPTION (- for standard input); the form is in\n"
    "tools/db_text_format.md. Status 0 done, 1 a bad line (nothing written), 2 bad usage.\n";

const ToolDefinition kTool = {"gnbuild", kUsage, nullptr, 0, 2, 2};

}  // namespace

int main(int argc, char** argv) {
  host_open_standard_descriptors();
  ToolCommandLine cl;
  int status;
  if (!parse_tool_args(argc, argv, kTool, &cl, &status)) return status;
  const std::string& description = cl.operands[0];
  const std::string& out_dir = cl.operands[1];
  if (is_standard_stream(out_dir)) return tool_usage_error(kTool, "OUTDIR must be a folder, not -");
  std::string text, error;
  if (!read_tool_input(description, &text, &error)) {
    std::fprintf(stderr, "gnbuild: %s\n", error.c_str());
    return kToolFailed;
  }
  error = build_database_from_text(text, out_dir);
  if (!error.empty()) {
    std::fprintf(stderr, "gnbuild: %s: %s\n", description.c_str(), error.c_str());
    return kToolFailed;
  }
  return kToolDone;
}
