// gnpdf: renders the printer stream of GN_TREES (what it sends to PRN) as a
// PDF, to a file, standard output or the print spooler.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "print/lp_handoff.h"
#include "print/pdf_render.h"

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

bool read_all(FILE* in, std::string* data) {
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) data->append(buf, n);
  return !std::ferror(in);
}

bool write_all(const std::string& path, const std::string& pdf) {
  FILE* out = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(pdf.data(), 1, pdf.size(), out) == pdf.size();
  ok = (out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0) && ok;
  if (!ok && out != stdout) std::remove(path.c_str());
  return ok;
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
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::fputs("gnpdf " GN_PROJECT_VERSION "\n", stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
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

  std::string stream;
  FILE* in = input.empty() || input == "-" ? stdin : std::fopen(input.c_str(), "rb");
  if (in == nullptr) return fail("cannot read " + input);
  bool read_ok = read_all(in, &stream);
  if (in != stdin) std::fclose(in);
  if (!read_ok) return fail("cannot read " + (input.empty() ? std::string("standard input") : input));

  std::string pdf, error;
  if (!render_pdf(stream, options, &pdf, &error)) return fail(error);
  if (lp) {
    if (!hand_to_lp(lp_options, pdf, &error)) return fail(error);
    return 0;
  }
  if (!write_all(output, pdf)) return fail("cannot write " + (output == "-" ? "standard output" : output));
  return 0;
}
