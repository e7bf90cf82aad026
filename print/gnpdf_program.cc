// gnpdf's run (gnpdf_program.h): its command line (the tools' rules,
// platform/tool_args.h), the pass it serves, the stream rendered into a
// scratch file, and the PDF delivered: to standard output, a file (merged
// into the odd pass's for the even pass) or lp.
#include "print/gnpdf_program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/tool_args.h"
#include "print/lp_handoff.h"
#include "print/pdf_render.h"
#include "print/scratch_file.h"

namespace {

const char kUsage[] =
    "usage: gnpdf [--printer escp|pcl] [--paper letter|a4] [-o FILE [--no-follow]] [STREAM | -]\n"
    "             [--lp [LP OPTIONS]]\n"
    "Renders the printer stream of GN_TREES (standard input, or STREAM) as a PDF: to FILE,\n"
    "else to standard output, or with --lp to the print spooler through lp (every\n"
    "argument after --lp goes to lp, e.g. --lp -d QUEUE).\n"
    "  --printer    the printer language of the stream (default: PCL when it holds\n"
    "               PCL's parameterised sequences, else ESC/P)\n"
    "  --paper      the paper size (default: /etc/papersize, else letter)\n"
    "  --no-follow  FILE is made as named, never through a link (a link there is\n"
    "               replaced itself)\n"
    "GN_PRN_PASS=odd or even (set by GN_TREES for two-sided printing): with -o FILE\n"
    "the even pass merges its pages into the FILE the odd pass wrote, in page order.\n"
    "Status: 0 done, 1 the rendering, the output or lp failed, 2 bad usage.\n";

// The pass of a two-sided run that GN_TREES serves (its GN_PRN_PASS).
enum class Pass { kAll, kOdd, kEven };

const ToolOption kOptions[] = {
    {"--printer", true}, {"--paper", true}, {"-o", true}, {"--no-follow", false}, {"--lp", false, true}};
const ToolDefinition kTool = {"gnpdf", kUsage, kOptions, sizeof kOptions / sizeof kOptions[0], 0, 1};

// The PDF, finished in its scratch file, to standard output or to `path`
// through the host layer's one writer: replaced whole or left as it was (a
// device or a pipe written in place, never removed); with no_follow made
// exactly as named, a link there replaced itself (a name GN_TREES gives). False with *error
// naming the failure; true with *error holding the writer's notice, if any.
bool write_all(const std::string& path, bool no_follow, FILE* pdf, std::string* error) {
  error->clear();
  if (path == "-") {
    if (host_standard_output_was_closed()) {
      *error = "standard output is closed";
      return false;
    }
    errno = 0;
    bool ok = copy_file_contents(pdf, stdout);
    ok = std::fflush(stdout) == 0 && ok;
    if (!ok) *error = std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO);
    return ok;
  }
  HostOutput* out = host_output_open(path, no_follow ? kNameOwnInHost : kNameGiven, kBinary, error);
  if (out == nullptr) return false;
  std::string notice = *error;
  bool ok = std::fflush(pdf) == 0 && fseeko(pdf, 0, SEEK_SET) == 0;
  char buf[1 << 16];
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof buf, pdf)) > 0) ok = host.write(host_output_file(out), buf, n);
  if (!ok || std::ferror(pdf)) {
    host_output_abandon(out, error);
    return false;
  }
  if (!host_output_finish(out, error)) return false;
  *error = notice;
  return true;
}

// The odd pass's PDF, opened to be merged into: a regular file, read
// where `path` ends (with no_follow, `path` itself, never a link). Null
// with *error saying why.
FILE* open_odd_pass(const std::string& path, bool no_follow, std::string* error) {
  bool regular = false;
  FILE* f = host.open_read_stream(path.c_str(), !no_follow, &regular);
  if (f == nullptr) {
    *error = host.error_text();
  } else if (!regular) {
    *error = "it is not a regular file";
    std::fclose(f);
    f = nullptr;
  }
  return f;
}

int render(const ToolCommandLine& cl) {
  RenderOptions options;
  options.paper = system_paper();
  if (cl.has("--printer")) {
    std::string v = cl.value("--printer");
    if (v != "escp" && v != "pcl") return tool_usage_error(kTool, "unknown printer language '" + v + "'");
    options.language_given = true;
    options.language = v == "pcl" ? PrinterLanguage::kPcl : PrinterLanguage::kEscP;
  }
  if (cl.has("--paper")) {
    std::string v = cl.value("--paper");
    if (!paper_by_name(v, &options.paper)) return tool_usage_error(kTool, "unknown paper size '" + v + "'");
  }
  const std::string input = cl.operands.empty() ? "" : cl.operands[0];
  const std::string output = cl.value("-o", "-");
  const bool lp = cl.has("--lp"), no_follow = cl.has("--no-follow");
  if (lp && output != "-") return tool_usage_error(kTool, "-o and --lp together");
  if (no_follow && output == "-") return tool_usage_error(kTool, "--no-follow without -o");
  Pass pass = Pass::kAll;
  const char* pass_setting = std::getenv("GN_PRN_PASS");
  std::string named = pass_setting != nullptr ? pass_setting : "";
  if (named == "odd") {
    pass = Pass::kOdd;
  } else if (named == "even") {
    pass = Pass::kEven;
  } else if (!named.empty() && named != "all") {
    return tool_usage_error(kTool, "GN_PRN_PASS=" + named + " is not all, odd or even");
  }
  // A file of its own takes both passes of a two-sided run: the odd pages
  // written so that the even ones can be merged in, in page order.
  const bool to_file = !lp && output != "-";
  if (to_file && pass == Pass::kOdd) options.form = DocumentForm::kOddPass;
  FILE* odd = nullptr;
  if (to_file && pass == Pass::kEven) {
    std::string why;
    odd = open_odd_pass(output, no_follow, &why);
    if (odd == nullptr) return tool_failure(kTool, kCannotMerge + output + ": " + why + "; nothing was written");
    options.form = DocumentForm::kMerged;
    options.odd_pass = odd;
    options.odd_pass_name = output;
  }

  FILE* in = input.empty() || input == "-" ? stdin : std::fopen(input.c_str(), "rb");
  if (in == nullptr) return tool_failure(kTool, "cannot read " + input);
  // The PDF is finished in a scratch file before the output is touched;
  // lp gets it by its name, removed after.
  std::string pdf_path, title, error;
  FILE* pdf = lp ? open_named_scratch_file(".pdf", &pdf_path, &error) : open_scratch_file(&error);
  if (pdf == nullptr) return tool_failure(kTool, error);
  bool ok = render_pdf(in, options, pdf, &title, &error);
  if (in != stdin) std::fclose(in);
  if (odd != nullptr) std::fclose(odd);
  if (!ok && error == kStreamUnreadable) error = "cannot read " + (input.empty() ? std::string("standard input") : input);
  if (!ok && error.compare(0, std::strlen(kCannotMerge), kCannotMerge) == 0) error += "; " + output + " is as it was";
  // The even pass of a run of one page, or of pages on one side alone,
  // has nothing to print: no job, no file, and no failure.
  if (!ok && pass == Pass::kEven && error == kNothingToPrint) {
    std::fclose(pdf);
    if (lp) remove_named_scratch(pdf_path);
    return kToolDone;
  }
  // A stream without the report's heading names its job after itself.
  if (title.empty()) title = input.empty() || input == "-" ? "standard input" : input.substr(input.rfind('/') + 1);
  if (ok && lp) ok = hand_to_lp(cl.rest, pdf_path, title, &error);
  if (ok && !lp) ok = write_all(output, no_follow, pdf, &error);
  std::fclose(pdf);
  if (lp) remove_named_scratch(pdf_path);
  if (!ok) return tool_failure(kTool, error);
  if (!error.empty()) tool_message(kTool, error);  // the writer's notice
  return kToolDone;
}

}  // namespace

int run_gnpdf(const std::vector<std::string>& args) { return run_tool(args, kTool, render); }
