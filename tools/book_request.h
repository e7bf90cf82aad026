// What a gnbook command line asks for (docs/book.md):
//
//   gnbook FILE.ged|DATADIR [--family XREF|MRIN | --person XREF|RIN]
//          [--generations N] [--no-notes] [--paper a4|letter]
//          [--printer escp|pcl] [-o BOOK.pdf | --lp [LP OPTIONS]]
//
// Every argument after --lp goes to lp. The book starts with the family
// given, or the person's first marriage, else the first family of the
// file; it prints every generation unless --generations says how many
// (1 to 32767, GN_TREES' largest answer); the printer is PCL unless
// --printer escp; the paper gnpdf's own default (/etc/papersize, else
// Letter) unless --paper. Without -o or --lp the book is the input's name
// with .pdf in the current folder (family.ged gives family.pdf).
#ifndef GN_TOOLS_BOOK_REQUEST_H_
#define GN_TOOLS_BOOK_REQUEST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tool_args.h"
#include "tools/setup_configuration.h"

struct BookRequest {
  std::string input;            // FILE.ged (- for standard input) or DATADIR
  std::string family, person;   // as given; at most one of them
  int generations = 32767;      // every generation
  bool notes = true;
  std::string paper;            // "a4", "letter", or "" for gnpdf's default
  SetupPrinter printer = SetupPrinter::kPcl;
  std::string output;           // the PDF (- for standard output)
  bool output_given = false;    // -o, else the default name
  bool lp = false;
  std::vector<std::string> lp_options;
};

// The command line, read by the tools' rules (`tool` has --lp take every
// later argument), as a request. False when the tool should end at once
// with *status: a usage error, already reported.
bool read_book_request(const ToolCommandLine& cl, const ToolDefinition& tool, BookRequest* request, int* status);

// The book's default name: the input's last part with its extension
// replaced by .pdf ("family.ged" -> "family.pdf", "/home/ann/family/" ->
// "family.pdf"), in the current folder.
std::string default_book_name(const std::string& input);

// A number of gnbook's command line (--generations, a data folder's --family
// and --person): decimal digits alone, 1 to max; *n is 0 when it is not one.
bool book_number(const std::string& text, uint32_t max, uint32_t* n);

#endif  // GN_TOOLS_BOOK_REQUEST_H_
