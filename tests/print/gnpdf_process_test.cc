// gnpdf on what GN_TREES sends to its printer: the sample report in both
// printer languages against the page files (text per page, control strings
// gone, condensed notes narrower), every page reference a link to the page
// whose footer names it (one- and two-sided), labels, outline, title; the
// wrapped parents' lines of the max database; its usage and statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "pdf_check.h"
#include "testing/trees_process.h"

namespace {

const std::string kGnpdf = GN_PDF_PATH;

// GN_TREES on `data` with a language's example configuration.
struct Report {
  std::string pages;  // GN_TREE1.TMP of a run to the screen (t_p=0), b_s off
  std::string stream;  // what reached the printer
};

Report run_report(TreesFolder& f, const Language& language, const std::string& data, const std::string& input,
                  bool b_s) {
  write_example_config(f, language, data);
  Report r;
  ProcessRun screen = f.run(input, "t_p=0 b_s=0");
  EXPECT_EQ(screen.status, 0) << screen.err;
  r.pages = f.file("GN_TREE1.TMP");
  ProcessRun printed = f.run(input, std::string("t_p=1 ") + (b_s ? "b_s=1" : "b_s=0"));
  EXPECT_EQ(printed.status, 0) << printed.err;
  r.stream = printed.prn;
  return r;
}

std::string render(const TreesFolder& f, const std::string& stream, const std::string& options = "") {
  write_whole_file(f.dir + "/stream.prn", stream);
  std::string pdf = f.dir + "/report.pdf";
  CommandRun r = run_command(sh_quoted(kGnpdf) + " --paper letter " + options + " " + f.dir + "/stream.prn -o " + pdf);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run_command("qpdf --check " + pdf + " >/dev/null").status, 0);
  return pdf;
}

// The word of the page under the middle of a link.
std::string word_under(const PdfPage& page, const PdfPage::Link& link) {
  double x = (link.x0 + link.x1) / 2, y = (link.y0 + link.y1) / 2;
  for (const Word& w : page.words) {
    // An index name filled with hyphens runs into its child page number.
    if (x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1) return w.text.substr(w.text.rfind('-') + 1);
  }
  return "";
}

// The page references the page files hold: a spouse line's ", p N", a
// first parent line's ", page N" (the number perhaps on the wrapped line
// after it), and each page number of an index entry.
size_t references_in(const std::string& pages) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t nl = pages.find("\r\n"); nl != std::string::npos; nl = pages.find("\r\n", at)) {
    lines.push_back(pages.substr(at, nl - at));
    at = nl + 2;
  }
  size_t n = 0;
  bool index = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.find("CHILD PARENT RIN   MRIN") != std::string::npos) index = true;
    if (index) {
      // An entry of a name up to 52 long: child page at 52, parent at 58, rin at 64.
      if (l.size() > 64 && l[64] >= '0' && l[64] <= '9') n += (l[52] != ' ') + (l[58] != ' ');
    } else if (l.find("SPOUSE") != std::string::npos && l.size() >= 73 && l.compare(66, 2, ", ") == 0) {
      ++n;
    } else if ((l.compare(0, 8, "FATHER: ") == 0 || l.compare(0, 8, "MOTHER: ") == 0) &&
               (l.find(", page ") != std::string::npos ||
                (i + 1 < lines.size() && lines[i + 1].compare(0, 37, std::string(37, ' ')) == 0 &&
                 (l.find(", page") != std::string::npos || lines[i + 1].find("page") != std::string::npos)))) {
      ++n;
    }
  }
  return n;
}

// Every link covers a page number and goes to the page whose footer shows
// that number; every reference in the page files is a link.
void check_links(const PdfView& pdf, const std::string& pages) {
  size_t links = 0;
  for (size_t i = 0; i < pdf.pages.size(); ++i) {
    for (const PdfPage::Link& link : pdf.pages[i].links) {
      ++links;
      std::string word = word_under(pdf.pages[i], link);
      ASSERT_GE(link.target, 0);
      EXPECT_EQ(std::to_string(footer_number(pdf.pages[static_cast<size_t>(link.target)])), word)
          << "a link on page " << i + 1;
    }
  }
  EXPECT_GT(links, 0u);
  EXPECT_EQ(links, references_in(pages));
}

TEST(GnpdfProcess, TheSampleInBothLanguagesReadsAsItsPageFiles) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    TreesFolder f;
    Report report = run_report(f, language, GN_SAMPLE_DIR, "M1\n5\n", false);
    PdfView pdf = read_pdf(render(f, report.stream));
    std::vector<std::vector<std::string>> expected = expected_pages(report.pages, language);
    ASSERT_EQ(pdf.pages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(pdf.pages[i].lines, expected[i]) << "page " << i + 1;
      EXPECT_EQ(pdf.pages[i].label, std::to_string(i + 1));
      for (const std::string& line : pdf.pages[i].lines) EXPECT_EQ(line.find('\x1b'), std::string::npos);
    }
    // The notes are set condensed: the same name narrower than in the block.
    std::vector<double> widths;
    for (const Word& w : pdf.pages[0].words) {
      if (w.text == "Berrit") widths.push_back(w.x1 - w.x0);
    }
    ASSERT_EQ(widths.size(), 3u);  // "WIFE Berrit ...", then twice in her notes
    EXPECT_LT(widths[1], widths[0] * 0.7);
    EXPECT_EQ(widths[2], widths[1]);
    // Outline: a family block each, in report order, then the index.
    size_t families = count_of(report.pages, "FAMILY MRIN: ");
    ASSERT_EQ(pdf.outline.size(), families + 1);
    EXPECT_EQ(pdf.outline[0], std::make_pair(std::string("MRIN 1: Aldwin Corvanne QUENSTAD-1 & Berrit ELLISANT-2"), 0));
    EXPECT_EQ(pdf.outline.back().first, "Index");
    EXPECT_EQ(pdf.outline.back().second, static_cast<int>(pdf.pages.size()) - 1);
    EXPECT_EQ(pdf.title, "Descendants of Aldwin Corvanne QUENSTAD-1");
    check_links(pdf, report.pages);
  }
}

TEST(GnpdfProcess, TwoSidedPrintingLinksToTheRightPages) {
  TreesFolder f;
  Report report = run_report(f, kLanguages[1], GN_SAMPLE_DIR, "M1\n5\n", true);
  PdfView pdf = read_pdf(render(f, report.stream));
  ASSERT_EQ(pdf.pages.size(), 14u);
  // Odd pages first, then the even ones: the labels are the footers'.
  for (size_t i = 0; i < pdf.pages.size(); ++i) {
    int footer = footer_number(pdf.pages[i]);
    EXPECT_EQ(footer, i < 7 ? 2 * static_cast<int>(i) + 1 : 2 * static_cast<int>(i - 7) + 2);
    EXPECT_EQ(pdf.pages[i].label, std::to_string(footer));
  }
  check_links(pdf, report.pages);
}

// The max database's report wraps first parent lines so that the page
// number stands alone on the next line.
TEST(GnpdfProcess, WrappedParentsLinesOfTheMaxDatabase) {
  TreesFolder f;
  std::string db = f.dir + "/max";
  ASSERT_EQ(run_command(sh_quoted(GN_GNGEN_PATH) + " --preset max --build " + db + " 2>/dev/null").status, 0);
  Report report = run_report(f, kLanguages[1], db, "M1\n32767\n", false);
  std::regex alone("\r\nFATHER: [^\r]*, page\r\n {37}\\d+\r\n");
  ASSERT_TRUE(std::regex_search(report.pages, alone));
  PdfView pdf = read_pdf(render(f, report.stream));
  EXPECT_GT(pdf.pages.size(), 300u);
  check_links(pdf, report.pages);
}

TEST(GnpdfProcess, PcCharactersBecomeTheirLetters) {
  TreesFolder f;
  PdfView pdf = read_pdf(render(f, "\x1b@Ann\x84 M\x81ller \x8e\x99\x9a \xe1 \xc9\xcd\xbb\r\n\f", "--printer escp"));
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_EQ(pdf.pages[0].lines, std::vector<std::string>{"Ann\u00e4 M\u00fcller \u00c4\u00d6\u00dc \u00df \u2554\u2550\u2557"});
}

TEST(GnpdfProcess, UsageAndStatuses) {
  TreesFolder f;
  write_whole_file(f.dir + "/page.prn", "HELLO\r\n\f");
  write_whole_file(f.dir + "/empty.prn", "\x1b" "E\f\r");
  write_whole_file(f.dir + "/bin/lp", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/lp.args\"\ncat > \"$(dirname \"$0\")/lp.out\"\n");
  ASSERT_EQ(run_command("mkdir " + f.dir + "/bin/failing").status, 0);
  write_whole_file(f.dir + "/bin/failing/lp", "#!/bin/sh\ncat >/dev/null\nexit 3\n");
  ASSERT_EQ(run_command("chmod +x " + f.dir + "/bin/lp " + f.dir + "/bin/failing/lp").status, 0);
  std::string g = sh_quoted(kGnpdf) + " --paper a4 ";
  const struct {
    std::string command;
    int status;
  } cases[] = {
      {g + "--help", 0},
      {g + "'/?'", 0},  // help, as for every tool: no stream of that name
      {g + f.dir + "/page.prn -o " + f.dir + "/a.pdf", 0},
      {"cat " + f.dir + "/page.prn | " + g + "- > " + f.dir + "/b.pdf", 0},
      {g + "--bogus", 2},
      {g + "--printer epson " + f.dir + "/page.prn", 2},
      {g + "--paper", 2},
      {g + "a b", 2},
      {g + "-o x.pdf " + f.dir + "/page.prn --lp", 2},
      {g + f.dir + "/nonexistent.prn -o " + f.dir + "/c.pdf", 1},
      {g + f.dir + "/empty.prn -o " + f.dir + "/d.pdf", 1},  // nothing on paper
      {g + f.dir + "/page.prn -o " + f.dir + "/no/such/e.pdf", 1},
      {"PATH=" + f.dir + "/bin:/usr/bin:/bin " + g + f.dir + "/page.prn --lp -d QUEUE", 0},
      {"PATH=" + f.dir + "/bin/failing:/usr/bin:/bin " + g + f.dir + "/page.prn --lp", 1},
      {"PATH=" + f.dir + "/bin:/usr/bin:/bin " + g + f.dir + "/empty.prn --lp", 1},
      {"PATH=/nonexistent " + g + f.dir + "/page.prn --lp", 1},
  };
  for (const auto& c : cases) {
    CommandRun r = run_command("(" + c.command + ") 2>&1 >/dev/null");
    EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.out;
  }
  EXPECT_NE(run_command(sh_quoted(kGnpdf) + " --help").out.find("usage: gnpdf"), std::string::npos);
  EXPECT_EQ(read_whole_file(f.dir + "/bin/lp.args"), "-d QUEUE\n");
  EXPECT_EQ(read_whole_file(f.dir + "/bin/lp.out").compare(0, 5, "%PDF-"), 0);
  EXPECT_EQ(read_pdf(f.dir + "/a.pdf").pages[0].lines, std::vector<std::string>{"HELLO"});
  EXPECT_EQ(read_pdf(f.dir + "/b.pdf").pages[0].lines, std::vector<std::string>{"HELLO"});  // from standard output
  EXPECT_FALSE(std::ifstream(f.dir + "/d.pdf").good());
}

}  // namespace
