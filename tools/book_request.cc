// The gnbook command line (book_request.h).
#include "tools/book_request.h"

#include <filesystem>
#include <system_error>

#include "platform/code_page.h"

bool read_book_request(const ToolCommandLine& cl, const ToolDefinition& tool, BookRequest* r, int* status) {
  *r = BookRequest();
  // Everything after --lp is lp's (the tool's option takes the rest).
  r->lp = cl.has("--lp");
  r->lp_options = cl.rest;
  auto refuse = [&](const std::string& why) {
    *status = tool_usage_error(tool, why);
    return false;
  };
  r->input = cl.operands[0];
  r->family = cl.value("--family");
  r->person = cl.value("--person");
  if (cl.has("--family") && cl.has("--person")) return refuse("give --family or --person, not both");
  if ((cl.has("--family") && r->family.empty()) || (cl.has("--person") && r->person.empty())) {
    return refuse(std::string(cl.has("--family") ? "--family" : "--person") + " needs an XREF or a number");
  }
  if (cl.has("--generations")) {
    const std::string n = cl.value("--generations");
    uint32_t generations;
    if (!book_number(n, 32767, &generations)) {
      return refuse("--generations needs a number from 1 to 32767, not '" + n + "'");
    }
    r->generations = static_cast<int>(generations);
  }
  r->notes = !cl.has("--no-notes");
  if (cl.has("--paper")) {
    r->paper = ascii_lower(cl.value("--paper"));
    if (r->paper != "a4" && r->paper != "letter") return refuse("unknown paper '" + cl.value("--paper") + "' (a4 or letter)");
  }
  if (cl.has("--printer")) {
    const std::string p = cl.value("--printer");
    if (!setup_printer_named(p, &r->printer) || r->printer == SetupPrinter::kScreen) {
      return refuse("unknown printer '" + p + "' (escp or pcl)");
    }
  }
  r->output_given = cl.has("-o");
  r->output = cl.value("-o");
  if (r->output_given && r->output.empty()) return refuse("-o needs a file name");
  if (r->output_given && r->lp) return refuse("-o and --lp together: the book goes to a file or to lp");
  if (is_standard_stream(r->input) && !r->output_given && !r->lp) {
    return refuse("a GEDCOM file on standard input needs -o BOOK.pdf or --lp");
  }
  if (!r->output_given && !r->lp) r->output = default_book_name(r->input);
  return true;
}

std::string default_book_name(const std::string& input) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(input, ec).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // "family/" is "family"
  std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") name = "book";
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name + ".pdf";
}

bool book_number(const std::string& text, uint32_t max, uint32_t* n) {
  const bool digits = !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
  *n = digits ? static_cast<uint32_t>(std::stoul(text)) : 0;
  if (*n < 1 || *n > max) {
    *n = 0;
    return false;
  }
  return true;
}
