// Reading a PDF back as a user's tools see it: poppler's text per page
// (pdftotext) with word boxes, and qpdf's view of links, labels, outline.
#ifndef GN_TESTS_PRINT_PDF_CHECK_H_
#define GN_TESTS_PRINT_PDF_CHECK_H_

#include <string>
#include <vector>

#include "testing/shell_run.h"
#include "testing/trees_process.h"

// The command run by the shell; standard output captured (standard error
// passes on to the test's own).
ShellRun run_command(const std::string& command);

// Blank runs as one blank, no blanks at either end, no empty lines.
std::vector<std::string> normalised_lines(const std::string& text);

struct Word {
  std::string text;
  double x0, y0, x1, y1;  // points from the page's top left
};
struct PdfPage {
  std::vector<std::string> lines;  // pdftotext -layout, normalised
  std::vector<Word> words;         // pdftotext -bbox
  std::string label;               // the page label
  struct Link {
    double x0, y0, x1, y1;  // from the top left
    int target;             // page index the link goes to, -1 none
  };
  std::vector<Link> links;
};
struct PdfView {
  std::vector<PdfPage> pages;
  std::vector<std::pair<std::string, int>> outline;  // title, page index
  std::string title;
};
PdfView read_pdf(const std::string& path);

// The footer's page number on a page ("Page N ..."), 0 when none.
int footer_number(const PdfPage& page);

// The example configurations of docs/ and the printer strings GN_TREES
// writes from them.
struct Language {
  const char* name;
  std::string config;                 // GN_TREES.CFG.<name> in docs/
  std::vector<std::string> controls;  // its printer strings, as GN_TREES writes them
};
extern const Language kLanguages[2];  // escp, pcl

// The language's example as the folder's GN_TREES.CFG, reading `data`.
void write_example_config(TreesFolder& f, const Language& language, const std::string& data);
// The pages of a page file as text (normalised lines), the printer strings
// taken out.
std::vector<std::vector<std::string>> expected_pages(std::string pages, const Language& language);

std::string sh_quoted(const std::string& s);

#endif  // GN_TESTS_PRINT_PDF_CHECK_H_
