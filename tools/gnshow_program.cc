// gnshow's run: its command line (the tools' rules, platform/tool_args.h)
// and the view it asks for (database_view.h).
#include "tools/gnshow_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/database_view.h"

namespace {

const char kUsage[] =
    "usage: gnshow DIR                 the header counts, file sizes, people, families,\n"
    "                                  people with notes, the reuse chain\n"
    "       gnshow DIR rin N           individual N whole: names, events, links, notes\n"
    "       gnshow DIR mrin N          family N whole: the couple, marriage, children\n"
    "       gnshow DIR notes N         the note chain of individual N, record by record\n"
    "       gnshow DIR find TEXT       the individuals whose full name holds TEXT\n"
    "                                  (case-blind; an accent is never dropped)\n"
    "DIR is the folder of INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT.\n"
    "Status 0 done, 1 a file that cannot be opened, a number out of range or no\n"
    "name found, 2 bad usage.\n";

const ToolDefinition kTool = {"gnshow", kUsage, nullptr, 0, 1, 3};

bool to_record_number(const std::string& text, uint16_t* n) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || text[0] < '0' || text[0] > '9' || *end || v == 0 || v > 65535) return false;
  *n = static_cast<uint16_t>(v);
  return true;
}

// The text to search for, as PC bytes: typed in the console's character
// set, as the names are shown there. False with *error when a UTF-8 console
// gave a text that is not UTF-8 or holds a character the PC set lacks (no
// name could hold it).
bool pc_text(const std::string& argument, std::string* pc, std::string* error) {
  if (host_charset() != kCharsetUtf8) {
    *pc = argument;
    return true;
  }
  Utf8ToPcResult r = utf8_to_cp437(argument.data(), argument.size(), pc);
  if (r.verdict == kNotUtf8) *error = "TEXT is not UTF-8, the console's character set";
  if (r.verdict == kNoPcByte) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(r.cp));
    *error = std::string("TEXT holds ") + code + ", which the PC character set lacks";
  }
  return r.verdict == kPcTextWhole;
}

int run_view(const std::string& dir, const std::string& view, const std::string& operand) {
  if (view.empty()) {
    show_summary(dir);
    return kToolDone;
  }
  if (view == "find") {
    std::string text, error;
    if (!pc_text(operand, &text, &error)) return tool_usage_error(kTool, error);
    if (show_names_holding(text) > 0) return kToolDone;
    return tool_failure(kTool, "no individual's name holds \"" + operand + "\"");
  }
  uint16_t n = 0;
  to_record_number(operand, &n);
  bool family = view == "mrin";
  uint16_t highest = family ? family_records() : individual_records();
  if (n > highest) {
    return tool_failure(kTool, std::string(family ? "Mrin " : "Rin ") + std::to_string(n) + " is not in " +
                                   (family ? "MARR2.DAT" : "INDIV2.DAT") + " (it holds 1 to " +
                                   std::to_string(highest) + ")");
  }
  if (view == "rin") show_individual(n);
  if (view == "mrin") show_family(n);
  if (view == "notes") show_note_records(n);
  return kToolDone;
}

int show(const ToolCommandLine& cl) {
  const std::string& dir = cl.operands[0];
  std::string view = cl.operands.size() > 1 ? cl.operands[1] : "";
  std::string operand = cl.operands.size() > 2 ? cl.operands[2] : "";
  if (is_standard_stream(dir)) return tool_usage_error(kTool, "DIR must be a folder, not -");
  if (!tool_standard_output_open(kTool)) return kToolFailed;  // the view goes there
  if (!view.empty() && view != "rin" && view != "mrin" && view != "notes" && view != "find") {
    return tool_usage_error(kTool, "unknown view '" + view + "'");
  }
  uint16_t n;
  if (!view.empty() && view != "find" && !to_record_number(operand, &n)) {
    return tool_usage_error(kTool, view + " needs a record number from 1, not '" + operand + "'");
  }
  if (view == "find" && operand.empty()) return tool_usage_error(kTool, "find needs a text");
  std::string error;
  if (!open_view_database(dir, &error)) return tool_failure(kTool, error);
  int status = run_view(dir, view, operand);
  if (!close_view_database()) {
    tool_message(kTool, "the notes file was written while it was shown; show it again for what it holds now");
    status = 1;
  }
  return status;
}

}  // namespace

int run_gnshow(const std::vector<std::string>& args) { return run_tool(args, kTool, show); }
