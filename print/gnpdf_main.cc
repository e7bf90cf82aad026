// gnpdf: renders the printer stream of GN_TREES (what it sends to PRN) as a
// PDF, to a file, standard output or the print spooler.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"
#include "print/lp_handoff.h"
#include "print/pdf_render.h"
#include "print/scratch_file.h"

namespace {

const char kUsage[] =
    "usage: gnpdf [--printer escp|pcl] [--paper letter|a4] [-o FILE] [STREAM | -] [--lp [LP OPTIONS]]\n"
    "Renders the printer stream of GN_TREES (standard input, or STREAM) as a PDF: to FILE,\n"
    "else to standard output, or with --lp to the print spooler through lp (every\n"
    "argument after --lp goes to lp, e.g. --lp -d QUEUE).\n"
    "  --printer  the printer language of the stream (default: PCL when it holds\n"
    "             PCL's parameterised sequences, else ESC/P)\n"
    "  --paper    the paper size (default: /etc/papersize, else letter)\n"
    "Status: 0 done, 1 the rendering, the output or lp failed, 2 bad usage.\n"
    "More: man gnpdf\n";

int usage_error(const std::string& what) {
  std::fprintf(stderr, "gnpdf: %s\n%s", what.c_str(), kUsage);
  return 2;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "gnpdf: %s\n", what.c_str());
  return 1;
}

// The PDF, finished in its scratch file, to standard output or to `path`
// through the host layer's one writer: replaced whole or left as it was (a
// device or a pipe written in place, never removed). False with *error
// naming the failure; true with *error holding the writer's notice, if any.
bool write_all(const std::string& path, FILE* pdf, std::string* error) {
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
  HostOutput* out = host_output_open(path, kNameGiven, kBinary, error);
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
  return ok;
}

// The usage or the version on standard output; 1 when it cannot be
// written there.
int say(const char* text) {
  if (host_standard_output_was_closed()) return fail("standard output is closed");
  errno = 0;
  bool ok = std::fputs(text, stdout) >= 0;
  ok = std::fflush(stdout) == 0 && ok;
  return ok ? 0 : fail(std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO));
}

}  // namespace

int main(int argc, char** argv) {
  host_open_standard_descriptors();
  // The arguments as every main takes them (host_arguments), read below as
  // a C command line.
  std::vector<std::string> taken = host_arguments(argc, argv, "gnpdf", 2);
  std::vector<char*> line = {argv[0]};
  for (std::string& a : taken) line.push_back(&a[0]);
  argc = static_cast<int>(line.size());
  argv = line.data();
  RenderOptions options;
  options.paper = system_paper();
  std::string input, output = "-";
  bool lp = false;
  std::vector<std::string> lp_options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // "/?" is help, as for every tool: never a file name nor a value.
    bool has_value = i + 1 < argc && std::string(argv[i + 1]) != "/?";
    if (a == "--help" || a == "-h" || a == "/?") {
      return say(kUsage);
    }
    if (a == "--version") {
      return say("gnpdf " GN_PROJECT_VERSION "\n");
    } else if (a == "--lp") {
      lp = true;
      lp_options.assign(argv + i + 1, argv + argc);
      break;
    } else if (a == "--printer" && has_value) {
      std::string v = argv[++i];
      if (v != "escp" && v != "pcl") return usage_error("unknown printer language '" + v + "'");
      options.language_given = true;
      options.language = v == "pcl" ? PrinterLanguage::kPcl : PrinterLanguage::kEscP;
    } else if (a == "--paper" && has_value) {
      std::string v = argv[++i];
      if (!paper_by_name(v, &options.paper)) return usage_error("unknown paper size '" + v + "'");
    } else if (a == "-o" && has_value) {
      output = argv[++i];
    } else if (input.empty() && (a == "-" || a[0] != '-')) {
      input = a;
    } else {
      return usage_error(a[0] == '-' ? "unknown option or missing value: " + a : "one stream only: " + a);
    }
  }
  if (lp && output != "-") return usage_error("-o and --lp together");

  FILE* in = input.empty() || input == "-" ? stdin : std::fopen(input.c_str(), "rb");
  if (in == nullptr) return fail("cannot read " + input);
  // The PDF is finished in a scratch file before the output is touched;
  // lp gets it by its name, removed after.
  std::string pdf_path, title, error;
  FILE* pdf = lp ? open_named_scratch_file(".pdf", &pdf_path, &error) : open_scratch_file(&error);
  if (pdf == nullptr) return fail(error);
  bool ok = render_pdf(in, options, pdf, &title, &error);
  if (in != stdin) std::fclose(in);
  if (!ok && error == kStreamUnreadable) error = "cannot read " + (input.empty() ? std::string("standard input") : input);
  // A stream without the report's heading names its job after itself.
  if (title.empty()) title = input.empty() || input == "-" ? "standard input" : input.substr(input.rfind('/') + 1);
  if (ok && lp) ok = hand_to_lp(lp_options, pdf_path, title, &error);
  if (ok && !lp) ok = write_all(output, pdf, &error);
  std::fclose(pdf);
  if (lp) remove_named_scratch(pdf_path);
  if (!ok) return fail(error);
  if (!error.empty()) std::fprintf(stderr, "gnpdf: %s\n", error.c_str());  // the writer's notice
  return 0;
}
