// gnimport's run: its command line (the tools' rules, platform/tool_args.h),
// the GEDCOM file read and imported (gedcom_import.h), the four files
// written (import_output.h) and the log.
#include "tools/gnimport_program.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/gedcom_import.h"
#include "tools/import_output.h"

namespace {

const char kUsage[] =
    "usage: gnimport FILE.ged OUTDIR [--branch XREF] [--log FILE]\n"
    "Writes the GEDCOM file FILE.ged (5.5, 5.5.1 or 7.0; - for standard input) as\n"
    "the four database files INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT into\n"
    "OUTDIR, a new folder or one that holds none of them. What the four files\n"
    "cannot hold goes into the people's notes. --branch XREF (a family or a\n"
    "person, @F3@ or F3) imports only its descendants and their spouses. The log\n"
    "(each datum cut, moved into the notes or left out, and their counts) goes to\n"
    "standard error, or to FILE with --log. Status: 0 written (with or without\n"
    "warnings), 1 not written (not a GEDCOM file, OUTDIR holds a database, too\n"
    "many records, XREF not in the file), 2 bad usage.\n";

const ToolOption kOptions[] = {{"--branch", true}, {"--log", true}};
// Exactly two operands, which is why import_file reads operands[0] and operands[1] without a count
// of its own.
const ToolDefinition kTool = {"gnimport", kUsage, kOptions, 2, 2, 2};

// The log's text: how the file was read, a line for each datum, the
// summary and the table of counts.
std::string log_text(const ImportResult& r, const std::string& input, const std::string& out_dir, bool prefixed) {
  // On standard error each line carries "gnimport: " to show whose it is; in a log file the lines
  // stand bare.
  const std::string lead = prefixed ? std::string(kTool.name) + ": " : "";
  std::string text = lead + input + ": " + r.read_as + ".\n";
  for (const std::string& line : r.log.lines) text += lead + line + "\n";
  text += lead + import_summary(r) + " written to " + out_dir + ".\n";
  std::vector<std::string> table = log_table(r.log);
  // With no counts the "In all:" heading is left out as well.
  if (!table.empty()) {
    text += lead + "In all:\n";
    for (const std::string& row : table) text += lead + row + "\n";
  }
  return text;
}

// The order matters: arguments, then the output folder, then reading and importing, and only then
// the writes, the database before the log. A refusal up to the import leaves no database file
// written.
int import_file(const ToolCommandLine& cl) {
  const std::string& input = cl.operands[0];
  const std::string& out_dir = cl.operands[1];
  if (is_standard_stream(out_dir)) return tool_usage_error(kTool, "OUTDIR is a folder, not -");
  // value gives "" both for an absent option and for an empty one, so has must tell them apart;
  // otherwise an empty --branch would pass for no branch at all.
  if (cl.has("--branch") && cl.value("--branch").empty()) return tool_usage_error(kTool, "--branch needs an XREF");
  const std::string log_file = cl.value("--log");
  if (cl.has("--log")) {
    if (log_file.empty()) return tool_usage_error(kTool, "--log needs a file name");
    // The log is written last and would replace the GEDCOM file the user imported from. Standard
    // streams are left out, having no file to compare.
    if (!is_standard_stream(log_file) && !is_standard_stream(input) && same_existing_file(log_file, input)) {
      return tool_usage_error(kTool, "--log " + log_file + " is the GEDCOM file itself");
    }
    // By the time the log is written the four files are in place, and a log of the same name would
    // overwrite one of them.
    if (!is_standard_stream(log_file) && names_a_database_file(out_dir, log_file)) {
      return tool_usage_error(kTool, "--log " + log_file + " names a database file of OUTDIR");
    }
  }
  // Looked at before the input is read, so a large file is not imported in vain.
  std::string refusal = check_output_folder(out_dir);
  if (!refusal.empty()) return tool_failure(kTool, refusal);

  std::string bytes, error;
  std::error_code size_error;
  if (!is_standard_stream(input)) {
    // Read into room made once: the file's text is the import's largest block.
    const auto size = std::filesystem::file_size(input, size_error);
    // When the size cannot be had, only the reservation is skipped: size_error is not reported,
    // and read_tool_input decides whether the input can be read.
    if (!size_error) bytes.reserve(static_cast<size_t>(size) + 1);
  }
  if (!read_tool_input(input, &bytes, &error)) return tool_failure(kTool, error);
  ImportOptions options;
  options.branch = cl.value("--branch");
  const std::string shown = is_standard_stream(input) ? "standard input" : input;
  // bytes is given away here and must not be used afterwards; from here on the text belongs to the
  // import.
  ImportResult result = import_gedcom(std::move(bytes), shown, options);
  if (!result.ok) return tool_failure(kTool, result.failure);

  error = write_database_files(out_dir, result.files);
  if (!error.empty()) return tool_failure(kTool, error);
  // The log is made only after the database is written, so a failed run shows its one failure
  // message and no log.
  if (!cl.has("--log")) {
    std::string text = log_text(result, shown, out_dir, true);
    host.console_write_utf8(kStderr, text.data(), text.size());
    return kToolDone;
  }
  // A log that fails gives status 1 although the database is there, so the message says so; a
  // second run into the same folder would be refused for holding one.
  if (!write_tool_output(log_file, log_text(result, shown, out_dir, false), &error)) {
    return tool_failure(kTool, error + " (the database in " + out_dir + " is written whole)");
  }
  return kToolDone;
}

}  // namespace

int run_gnimport(const std::vector<std::string>& args) { return run_tool(args, kTool, import_file); }
