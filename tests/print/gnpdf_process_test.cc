// gnpdf on what GN_TREES sends to its printer: the sample report in both
// printer languages against the page files (text per page, control strings
// gone, condensed notes narrower), every page reference a link to the page
// whose footer names it (one- and two-sided), labels, outline, title; the
// wrapped parents' lines of the max database; its usage and statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>

#include "pdf_check.h"
#include "platform/code_page.h"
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
  ShellRun r = run_command(sh_quoted(kGnpdf) + " --paper letter " + options + " " + f.dir + "/stream.prn -o " + pdf);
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

// The outline lists every family block and the index, in report order:
// by the report page of each entry's page, whatever order the pages have.
void check_outline(const PdfView& pdf, const std::string& pages) {
  ASSERT_EQ(pdf.outline.size(), count_of(pages, "FAMILY MRIN: ") + 1);
  int last = 0;
  for (const auto& entry : pdf.outline) {
    ASSERT_GE(entry.second, 0) << entry.first;
    int page = footer_number(pdf.pages[static_cast<size_t>(entry.second)]);
    if (page == 0) page = std::atoi(pdf.pages[static_cast<size_t>(entry.second)].label.c_str());
    EXPECT_GE(page, last) << entry.first;
    last = page;
  }
  EXPECT_EQ(pdf.outline.back().first, "Index");
}

TEST(GnpdfProcess, TwoSidedOutlineInReportOrder) {
  TreesFolder f;
  Report report = run_report(f, kLanguages[0], GN_SAMPLE_DIR, "M1\n5\n", true);
  PdfView pdf = read_pdf(render(f, report.stream));
  ASSERT_EQ(pdf.pages.size(), 14u);
  check_outline(pdf, report.pages);
  EXPECT_EQ(pdf.outline[1].second, 7);  // family 2 on page 2, the PDF's eighth
}

// The example configuration of `language` with a 60-line form instead of
// its 66 lines.
void write_sixty_line_config(TreesFolder& f, const Language& language) {
  write_example_config(f, language, GN_SAMPLE_DIR);
  std::string cfg = read_whole_file(f.dir + "/bin/GN_TREES.CFG");
  const char* from = language.name == std::string("escp") ? "ESCC{66}" : "ESC&l66F";
  const char* to = language.name == std::string("escp") ? "ESCC{60}" : "ESC&l60F";
  ASSERT_NE(cfg.find(from), std::string::npos);
  cfg.replace(cfg.find(from), std::string(from).size(), to);
  write_whole_file(f.dir + "/bin/GN_TREES.CFG", cfg);
}

// Two-sided printing by hand into one PDF: GN_TREES runs gnpdf -o FILE
// for the odd pages, then again, after the key, for the even ones, which
// it merges into the same FILE. The file is the one-sided run's PDF: every
// page in report order with its text and label, every link to the right
// page, the outline in report order (one entry for the index, whose pages
// both passes hold), the title; FILE between the passes is a PDF of its
// own, the odd pages alone.
TEST(GnpdfProcess, TwoSidedIntoOnePdfIsTheReportInItsOrder) {
  struct Case {
    const char* what;
    const Language& language;
    bool sixty_lines, max_database;
    size_t sheets;  // 0: many
  } cases[] = {
      {"PCL", kLanguages[1], false, false, 14},
      {"ESC/P", kLanguages[0], false, false, 14},
      {"ESC/P, a 60-line form: two sheets a page", kLanguages[0], true, false, 28},
      {"the max database: more than a batch, index pages on both sides", kLanguages[1], false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreesFolder f;
    std::string data = GN_SAMPLE_DIR, input = "M1\\n5\\n";
    if (c.max_database) {
      data = f.dir + "/max";
      input = "M1\\n32767\\n";
      ASSERT_EQ(run_command(sh_quoted(GN_GNGEN_PATH) + " --preset max --build " + data + " 2>/dev/null").status, 0);
    }
    if (c.sixty_lines) {
      write_sixty_line_config(f, c.language);
    } else {
      write_example_config(f, c.language, data);
    }
    const std::string keys = c.max_database ? "M1\n32767\n" : "M1\n5\n";
    ASSERT_EQ(f.run(keys, "t_p=0 b_s=0").status, 0);
    std::string pages = f.file("GN_TREE1.TMP");
    auto to_pdf = [&](const std::string& file) {
      return "GN_PRN='|" + kGnpdf + " --paper letter -o " + f.dir + "/" + file + "'";
    };
    ProcessRun one = f.run(keys, "t_p=1 b_s=0", to_pdf("one.pdf"));
    ASSERT_EQ(one.status, 0) << one.err;
    // The key waits until the odd pages' file is there and whole.
    write_whole_file(f.dir + "/check-odd", "#!/bin/sh\nqpdf --check two.pdf >/dev/null && cp two.pdf odd.pdf\nprintf c\n");
    ASSERT_EQ(run_command("chmod +x " + f.dir + "/check-odd").status, 0);
    ShellRun two = run_command(
        "cd " + f.dir + " && (printf '" + input + "'; i=0; while ! grep -q \"Hit key 'c'\" err 2>/dev/null && "
        "[ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; ./check-odd) | GN_CHARSET=cp437 GN_TODAY=2024-03-05 "
        "GN_FREE_MEMORY=600000 " +
        to_pdf("two.pdf") + " bin/GN_TREES t_p=1 b_s=1 >out 2>err; echo $? > status");
    ASSERT_EQ(two.status, 0);
    ASSERT_EQ(read_whole_file(f.dir + "/status"), "0\n") << read_whole_file(f.dir + "/err");
    ASSERT_EQ(run_command("qpdf --check " + f.dir + "/two.pdf >/dev/null").status, 0);
    PdfView whole = read_pdf(f.dir + "/one.pdf"), merged = read_pdf(f.dir + "/two.pdf");
    const size_t sheets = c.sheets != 0 ? c.sheets : whole.pages.size();
    if (c.sheets == 0) {
      EXPECT_GT(sheets, 512u);  // the odd pages are more than one batch read back
      EXPECT_GE(count_of(pages, "CHILD PARENT RIN   MRIN"), 2u);
    }
    PdfView odd = read_pdf(f.dir + "/odd.pdf");
    ASSERT_EQ(odd.pages.size(), (sheets + (c.sixty_lines ? 0 : 1)) / 2);
    for (const PdfPage& page : odd.pages) EXPECT_EQ(std::atoi(page.label.c_str()) % 2, 1) << page.label;

    ASSERT_EQ(merged.pages.size(), sheets);
    ASSERT_EQ(whole.pages.size(), sheets);
    for (size_t i = 0; i < sheets; ++i) {
      SCOPED_TRACE("sheet " + std::to_string(i + 1));
      EXPECT_EQ(merged.pages[i].lines, whole.pages[i].lines);
      EXPECT_EQ(merged.pages[i].label, whole.pages[i].label);
      EXPECT_EQ(merged.pages[i].label, std::to_string(c.sixty_lines ? i / 2 + 1 : i + 1));
      ASSERT_EQ(merged.pages[i].links.size(), whole.pages[i].links.size());
      for (size_t k = 0; k < merged.pages[i].links.size(); ++k) {
        EXPECT_EQ(merged.pages[i].links[k].target, whole.pages[i].links[k].target);
        EXPECT_NEAR(merged.pages[i].links[k].x0, whole.pages[i].links[k].x0, 0.01);
        EXPECT_NEAR(merged.pages[i].links[k].y1, whole.pages[i].links[k].y1, 0.01);
      }
    }
    EXPECT_EQ(merged.outline, whole.outline);
    check_outline(merged, pages);
    EXPECT_EQ(merged.title, whole.title);
    if (!c.max_database) {
      EXPECT_EQ(merged.title, "Descendants of Aldwin Corvanne QUENSTAD-1");
    }
    if (!c.sixty_lines) check_links(merged, pages);
  }
}

// A form shorter than the report's 66-line pages (60 lines, set by the
// printer strings): each page goes on over a second sheet, and both carry
// the page's number as their label.
TEST(GnpdfProcess, AFormShorterThanThePageLabelsEveryPart) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    TreesFolder f;
    write_sixty_line_config(f, language);
    ProcessRun screen = f.run("M1\n5\n", "t_p=0 b_s=0");
    ASSERT_EQ(screen.status, 0);
    std::string pages = f.file("GN_TREE1.TMP");
    ProcessRun printed = f.run("M1\n5\n", "t_p=1 b_s=0");
    ASSERT_EQ(printed.status, 0) << printed.err;
    PdfView pdf = read_pdf(render(f, printed.prn));
    ASSERT_EQ(pdf.pages.size(), 28u);
    for (size_t i = 0; i < pdf.pages.size(); ++i) {
      EXPECT_EQ(pdf.pages[i].label, std::to_string(i / 2 + 1)) << "sheet " << i;
      EXPECT_EQ(footer_number(pdf.pages[i]), i % 2 == 1 ? static_cast<int>(i / 2 + 1) : 0) << "sheet " << i;
    }
    check_outline(pdf, pages);
    // Links go to the first part of the page they name.
    for (const PdfPage& page : pdf.pages) {
      for (const PdfPage::Link& link : page.links) {
        ASSERT_GE(link.target, 0);
        EXPECT_EQ(link.target % 2, 0);
        EXPECT_EQ(std::to_string(link.target / 2 + 1), word_under(page, link));
      }
    }
  }
}

// The report page's grid is scaled and centred so that every glyph lies at
// least 6 mm inside each edge: the widest line (80 columns of pica), the
// first and the 66th line, on A4 and Letter, in both languages, and a
// turned sheet's 110 columns and 48 lines.
TEST(GnpdfProcess, EveryGlyphInsideTheMargin) {
  std::string full;
  for (int line = 1; line <= 66; ++line) full += std::string(80, line == 1 || line == 66 ? 'W' : 'g') + "\r\n";
  std::string turned = "\x1b" "E\x1b&l1O";
  for (int line = 1; line <= 48; ++line) turned += std::string(110, '\xdb') + "\r\n";  // full blocks
  const struct {
    const char* what;
    std::string stream;
    std::string options;
    size_t lines, columns;
  } cases[] = {
      {"ESC/P", "\x1b@" + full + "\f", "--printer escp", 66, 80},
      {"PCL", "\x1b" "E\x1b&l0E\x1b&l66F" + full + "\f", "--printer pcl", 66, 80},
      {"PCL turned", turned + "\f", "--printer pcl", 48, 110},
  };
  const double margin = 6 / 25.4 * 72;
  for (const char* paper : {"a4", "letter"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(paper) + " " + c.what);
      TreesFolder f;
      write_whole_file(f.dir + "/stream.prn", c.stream);
      std::string pdf_path = f.dir + "/report.pdf";
      ASSERT_EQ(run_command(sh_quoted(kGnpdf) + " --paper " + paper + " " + c.options + " " + f.dir +
                            "/stream.prn -o " + pdf_path).status,
                0);
      PdfView pdf = read_pdf(pdf_path);
      ASSERT_EQ(pdf.pages.size(), 1u);
      EXPECT_EQ(pdf.pages[0].lines.size(), c.lines);
      for (const std::string& line : pdf.pages[0].lines) EXPECT_EQ(line.size(), c.columns * (c.columns == 110 ? 3 : 1));
      QPDF q;
      q.processFile(pdf_path.c_str());
      QPDFObjectHandle box = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/MediaBox");
      double width = box.getArrayItem(2).getNumericValue(), height = box.getArrayItem(3).getNumericValue();
      ASSERT_EQ(pdf.pages[0].words.size(), c.lines);
      double top = height, bottom = 0, left = width, right = 0;
      for (const Word& w : pdf.pages[0].words) {
        top = std::min(top, w.y0);
        bottom = std::max(bottom, w.y1);
        left = std::min(left, w.x0);
        right = std::max(right, w.x1);
      }
      EXPECT_GE(top, margin);
      EXPECT_LE(bottom, height - margin);
      EXPECT_GE(left, margin);
      EXPECT_LE(right, width - margin);
      // Centred: the grid's sides alike, and its top and bottom but for the
      // glyphs' reach above their cells.
      EXPECT_NEAR(left, width - right, 0.5);
      EXPECT_NEAR(top, height - bottom, 3);
    }
  }
}

// Out-of-range values the printer ignored: the text after them prints.
TEST(GnpdfProcess, OutOfRangePclValuesLeaveTheText) {
  TreesFolder f;
  PdfView pdf = read_pdf(render(f, "\x1b" "E\x1b&l100E\x1b(s999999999HTOP MARGIN AND PITCH\r\n\f", "--printer pcl"));
  ASSERT_EQ(pdf.pages.size(), 1u);
  EXPECT_EQ(pdf.pages[0].lines, std::vector<std::string>{"TOP MARGIN AND PITCH"});
  ASSERT_FALSE(pdf.pages[0].words.empty());
  EXPECT_NEAR(pdf.pages[0].words[0].x1 - pdf.pages[0].words[0].x0, 3 * 7.2 * 0.95, 0.5);  // "TOP" at 10 per inch
}

// Random bytes thick with escapes and the characters of both languages'
// sequences: every stream ends with a sound PDF or "nothing to print".
TEST(GnpdfProcess, RandomEscapesMakeASoundPdf) {
  const std::string seq = "&()*", group = "slakpbf", end = "EHDFOLCWSBAK@XY";
  const std::string controls = "\r\n\f\b\t\x0e\x0f\x12\x14\x1d\x1e";
  for (uint32_t seed : {2463534242u, 88172645u, 5u}) {
    uint32_t x = seed;
    std::string stream;
    for (int i = 0; i < 128 * 1024; ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      uint32_t r = x % 8, v = x >> 3;
      stream += r < 2    ? '\x1b'
                : r == 2 ? seq[v % seq.size()]
                : r == 3 ? group[v % group.size()]
                : r == 4 ? static_cast<char>('0' + v % 11)
                : r == 5 ? end[v % end.size()]
                : r == 6 ? controls[v % controls.size()]
                         : static_cast<char>(v % 256);
    }
    for (const char* language : {"escp", "pcl"}) {
      SCOPED_TRACE(std::to_string(seed) + " " + language);
      TreesFolder f;
      write_whole_file(f.dir + "/stream.prn", stream);
      std::string pdf = f.dir + "/random.pdf";
      ShellRun r = run_command(sh_quoted(kGnpdf) + " --printer " + language + " " + f.dir + "/stream.prn -o " +
                                  pdf + " 2>&1");
      if (r.status == 1) {
        EXPECT_NE(r.out.find("nothing to print"), std::string::npos) << r.out;
        continue;
      }
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(run_command("qpdf --check " + pdf + " >/dev/null").status, 0);
    }
  }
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

// Every PC character a printer language prints, in each face, reads back
// as its own character (the glyphs' text comes from the font's map).
TEST(GnpdfProcess, EveryPcCharacterInEveryFaceReadsBack) {
  const std::vector<std::pair<const char*, std::string>> faces = {
      {"regular", ""}, {"bold", "\x1b" "E"}, {"italic", "\x1b" "4"}, {"bold italic", "\x1b" "E\x1b" "4"}};
  for (const auto& [name, start] : faces) {
    TreesFolder f;
    std::string stream = "\x1b@" + start;
    std::vector<std::string> want;
    for (int b = 0x21; b < 0x100;) {  // lines of 64, which fit the page
      std::string line;
      for (int k = 0; k < 64 && b < 0xff; ++b) {
        if (b == 0x7f) continue;  // DEL: not printed
        stream += static_cast<char>(b);
        append_utf8(&line, cp437_to_unicode(static_cast<unsigned char>(b)));
        ++k;
      }
      if (b == 0xff) ++b;  // a no-break space, read back as a blank
      stream += "\r\n";
      want.push_back(line);
    }
    PdfView pdf = read_pdf(render(f, stream + "\f", "--printer escp"));
    ASSERT_EQ(pdf.pages.size(), 1u) << name;
    EXPECT_EQ(pdf.pages[0].lines, want) << name;
  }
}

TEST(GnpdfProcess, UsageAndStatuses) {
  TreesFolder f;
  write_whole_file(f.dir + "/page.prn", "HELLO\r\n\f");
  write_whole_file(f.dir + "/empty.prn", "\x1b" "E\f\r");
  // lp records its arguments and the file it is given (the last one), and
  // answers as CUPS does.
  write_whole_file(f.dir + "/bin/lp",
                   "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/lp.args\"\n"
                   "for last; do :; done\ncp \"$last\" \"$d/lp.out\"\n"
                   "echo \"request id is q-1 (1 file(s))\"\n");
  ASSERT_EQ(run_command("mkdir " + f.dir + "/bin/failing").status, 0);
  write_whole_file(f.dir + "/bin/failing/lp", "#!/bin/sh\nexit 3\n");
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
      {"TMPDIR=" + f.dir + "/no/such " + g + f.dir + "/page.prn -o " + f.dir + "/f.pdf", 1},  // no scratch
      {"PATH=" + f.dir + "/bin:/usr/bin:/bin " + g + f.dir + "/page.prn --lp -d QUEUE", 0},
      {"PATH=" + f.dir + "/bin/failing:/usr/bin:/bin " + g + f.dir + "/page.prn --lp", 1},
      {"PATH=" + f.dir + "/bin:/usr/bin:/bin " + g + f.dir + "/empty.prn --lp", 1},
      {"PATH=/nonexistent " + g + f.dir + "/page.prn --lp", 1},
  };
  for (const auto& c : cases) {
    ShellRun r = run_command("(" + c.command + ") 2>&1 >/dev/null");
    EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.out;
  }
  EXPECT_NE(run_command(sh_quoted(kGnpdf) + " --help").out.find("usage: gnpdf"), std::string::npos);
  EXPECT_EQ(read_pdf(f.dir + "/a.pdf").pages[0].lines, std::vector<std::string>{"HELLO"});
  EXPECT_EQ(read_pdf(f.dir + "/b.pdf").pages[0].lines, std::vector<std::string>{"HELLO"});  // from standard output
  EXPECT_FALSE(std::ifstream(f.dir + "/d.pdf").good());
  EXPECT_FALSE(std::ifstream(f.dir + "/f.pdf").good());
}

// Whether a PDF says it is the odd pass's (/Info /GnpdfPass (odd)).
bool is_odd_pass_file(const std::string& path) {
  QPDF q;
  q.processFile(path.c_str());
  QPDFObjectHandle info = q.getTrailer().getKey("/Info");
  return info.isDictionary() && info.getKey("/GnpdfPass").isString();
}

// GN_PRN_PASS: the odd pass's file takes the even pass's pages; anything
// else given to merge into is left as it was, with a line; an even pass
// with nothing on paper (a report of one page) prints nothing and fails
// nothing; a pass that is none of the three is bad usage.
TEST(GnpdfProcess, TheEvenPassMergesIntoTheOddPassesFileAlone) {
  TreesFolder f;
  write_whole_file(f.dir + "/odd.prn", "Page 1\r\n\f");
  write_whole_file(f.dir + "/even.prn", "Page 2\r\n\f");
  write_whole_file(f.dir + "/empty.prn", "\x1b" "E");
  write_whole_file(f.dir + "/bin/lp", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/lp.ran\"\n");
  ASSERT_EQ(run_command("chmod +x " + f.dir + "/bin/lp").status, 0);
  auto gnpdf = [&](const std::string& pass) {
    return "cd " + f.dir + " && GN_PRN_PASS=" + pass + " PATH=" + f.dir + "/bin:/usr/bin:/bin " + sh_quoted(kGnpdf) +
           " --paper a4 ";
  };
  ASSERT_EQ(run_command(gnpdf("odd") + "odd.prn -o odd.pdf").status, 0);
  ASSERT_EQ(run_command(gnpdf("all") + "odd.prn -o plain.pdf").status, 0);
  EXPECT_TRUE(is_odd_pass_file(f.dir + "/odd.pdf"));
  EXPECT_FALSE(is_odd_pass_file(f.dir + "/plain.pdf"));
  EXPECT_EQ(run_command("qpdf --check " + f.dir + "/odd.pdf >/dev/null").status, 0);
  const std::string odd = read_whole_file(f.dir + "/odd.pdf"), plain = read_whole_file(f.dir + "/plain.pdf");
  struct Case {
    const char* what;
    std::string setup;  // shell lines run first in the folder
    std::string run;    // gnpdf's arguments after --paper
    int status;
    std::string file;                // the file it writes, or leaves
    std::vector<std::string> pages;  // what that file then holds (none: no file)
    const std::string* unchanged;    // after a failure, its bytes
    std::string message;             // on standard error
  } cases[] = {
      {"into the odd pass's file", "cp odd.pdf into.pdf", "even.prn -o into.pdf", 0, "into.pdf",
       {"Page 1", "Page 2"}, nullptr, ""},
      {"through a link to it", "cp odd.pdf into.pdf; ln -s into.pdf link.pdf", "even.prn -o link.pdf", 0,
       "into.pdf", {"Page 1", "Page 2"}, nullptr, ""},
      {"nothing on paper: the file made whole all the same", "cp odd.pdf into.pdf", "empty.prn -o into.pdf", 0,
       "into.pdf", {"Page 1"}, nullptr, ""},
      {"into a PDF of a one-sided run", "cp plain.pdf into.pdf", "even.prn -o into.pdf", 1, "into.pdf",
       {"Page 1"}, &plain,
       "gnpdf: cannot merge the even pages into into.pdf: it is not the odd pages' PDF of a two-sided run; "
       "into.pdf is as it was\n"},
      {"into no file", "", "even.prn -o none.pdf", 1, "none.pdf", {}, nullptr,
       "gnpdf: cannot merge the even pages into none.pdf: No such file or directory; nothing was written\n"},
      {"a link, never followed for a name GN_TREES gives", "cp odd.pdf into.pdf; ln -s into.pdf link.pdf",
       "--no-follow even.prn -o link.pdf", 1, "into.pdf", {"Page 1"}, &odd,
       "gnpdf: cannot merge the even pages into link.pdf: Too many levels of symbolic links; nothing was "
       "written\n"},
      {"nothing on paper to lp: no job", "", "empty.prn --lp", 0, "bin/lp.ran", {}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_command("cd " + f.dir + " && rm -f into.pdf link.pdf bin/lp.ran; " + c.setup);
    ShellRun r = run_command("exec 2>&1; " + gnpdf("even") + c.run);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out, c.message);
    std::string file = f.dir + "/" + c.file;
    if (c.pages.empty()) {
      EXPECT_FALSE(std::ifstream(file).good());
      continue;
    }
    if (c.unchanged != nullptr) {
      EXPECT_TRUE(read_whole_file(file) == *c.unchanged);
    }
    PdfView pdf = read_pdf(file);
    ASSERT_EQ(pdf.pages.size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) EXPECT_EQ(pdf.pages[i].lines, std::vector<std::string>{c.pages[i]});
    EXPECT_EQ(run_command("qpdf --check " + file + " >/dev/null").status, 0);
    if (c.status == 0) {
      EXPECT_FALSE(is_odd_pass_file(file));  // whole now: no second merge
    }
  }
  EXPECT_EQ(run_command("exec 2>/dev/null; " + gnpdf("both") + "even.prn -o x.pdf").status, 2);
  EXPECT_EQ(run_command("exec 2>/dev/null; " + gnpdf("all") + "--no-follow even.prn").status, 2);
}

// GN_PRN unset and no print queue to be had: with gnpdf beside GN_TREES
// but no lp, the PDF goes to REPORT.PDF in the current folder (two-sided,
// both passes into it); without gnpdf, the raw stream goes to PRN.TXT
// there, never to lp. Each time one line on standard error says where
// the print went and why. PATH is a folder of the test's own.
TEST(GnpdfProcess, ThePrinterDefaultWithoutLpOrGnpdfWritesAFileAndSaysWhere) {
  struct Case {
    const char* what;
    bool gnpdf, lp, b_s;
    std::string file, why;
  } cases[] = {
      {"gnpdf, no lp", true, false, false, "REPORT.PDF", "lp, which would print it, was not found"},
      {"gnpdf, no lp, two-sided", true, false, true, "REPORT.PDF", "lp, which would print it, was not found"},
      {"lp, no gnpdf", false, true, false, "PRN.TXT", "gnpdf was not found, and lp cannot print the raw stream"},
      {"neither", false, false, false, "PRN.TXT", "neither gnpdf nor lp was found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreesFolder f;
    write_example_config(f, kLanguages[1], GN_SAMPLE_DIR);
    ASSERT_EQ(run_command("mkdir " + f.dir + "/path").status, 0);
    if (c.gnpdf) {
      write_whole_file(f.dir + "/bin/gnpdf", read_whole_file(GN_PDF_PATH));
      ASSERT_EQ(run_command("chmod +x " + f.dir + "/bin/gnpdf").status, 0);
    }
    if (c.lp) {  // an lp that would take the raw stream, and says so
      write_whole_file(f.dir + "/path/lp", "#!/bin/sh\n/bin/cat > \"$(dirname \"$0\")/lp.got\"\n");
      ASSERT_EQ(run_command("chmod +x " + f.dir + "/path/lp").status, 0);
    }
    // A link planted under the name: replaced itself, its target untouched.
    write_whole_file(f.dir + "/precious", "the user's file");
    ASSERT_EQ(run_command("ln -s precious " + f.dir + "/" + c.file).status, 0);
    ProcessRun screen = f.run("M1\n5\n", "t_p=0 b_s=0");
    std::string pages = f.file("GN_TREE1.TMP");
    ProcessRun r = f.run("M1\n5\nc", std::string("t_p=1 b_s=") + (c.b_s ? "1" : "0"),
                         "GN_PRN= PATH=" + f.dir + "/path");
    EXPECT_EQ(r.status, 0) << r.err;
    char cwd[4096];
    ASSERT_NE(realpath(f.dir.c_str(), cwd), nullptr);
    EXPECT_EQ(count_of(r.err, "The print went to"), 1u) << r.err;
    EXPECT_NE(r.err.find("\nThe print went to " + c.file + " in " + cwd + ": " + c.why + ".\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_whole_file(f.dir + "/precious"), "the user's file");
    EXPECT_FALSE(std::filesystem::is_symlink(f.dir + "/" + c.file));
    EXPECT_FALSE(std::ifstream(f.dir + "/path/lp.got").good());  // never the raw stream to lp
    if (c.file == "PRN.TXT") {
      // The raw stream: the preamble, then the page file but for its closing
      // reset (ESC E, CR LF).
      std::string prn = read_whole_file(f.dir + "/PRN.TXT"), body = pages.substr(0, pages.size() - 4);
      ASSERT_GT(prn.size(), body.size());
      EXPECT_TRUE(prn.substr(prn.size() - body.size()) == body);
      EXPECT_EQ(prn.substr(0, prn.size() - body.size()), body.substr(0, prn.size() - body.size()));
      continue;
    }
    PdfView pdf = read_pdf(f.dir + "/REPORT.PDF");
    std::vector<std::vector<std::string>> expected = expected_pages(pages, kLanguages[1]);
    ASSERT_EQ(pdf.pages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(pdf.pages[i].lines, expected[i]) << "page " << i + 1;
      EXPECT_EQ(pdf.pages[i].label, std::to_string(i + 1));
    }
  }
}

// lp is given the PDF as a file, which is removed after it, and the job is
// titled with the report's heading in UTF-8; lp's own -t comes after.
TEST(GnpdfProcess, TheLpJobIsAFileTitledWithTheHeading) {
  TreesFolder f;
  write_whole_file(f.dir + "/bin/lp",
                   "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/lp.args\"\n"
                   "for last; do :; done\ncp \"$last\" \"$d/lp.out\"\n");
  ASSERT_EQ(run_command("chmod +x " + f.dir + "/bin/lp").status, 0);
  std::string heading = std::string(18, ' ') + "Descendants of Ann\x84 M\x81ller-1";
  write_whole_file(f.dir + "/report.prn", heading + "\r\n\r\nTEXT\r\n\f");
  std::string tmp = f.dir + "/tmp";
  ASSERT_EQ(run_command("mkdir " + tmp).status, 0);
  ShellRun r = run_command("TMPDIR=" + tmp + " PATH=" + f.dir + "/bin:/usr/bin:/bin " + sh_quoted(kGnpdf) +
                             " --paper letter " + f.dir + "/report.prn --lp -d QUEUE -n 2");
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> args;
  std::istringstream in(read_whole_file(f.dir + "/bin/lp.args"));
  for (std::string a; std::getline(in, a);) args.push_back(a);
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1),
            (std::vector<std::string>{"-t", "Descendants of Ann\u00e4 M\u00fcller-1", "-d", "QUEUE", "-n", "2", "--"}));
  EXPECT_EQ(args.back().compare(0, tmp.size() + 1, tmp + "/"), 0) << args.back();
  EXPECT_EQ(read_whole_file(f.dir + "/bin/lp.out").compare(0, 5, "%PDF-"), 0);
  EXPECT_FALSE(std::ifstream(args.back()).good());  // removed after lp
  EXPECT_EQ(run_command("ls -A " + tmp).out, "");
  EXPECT_EQ(read_pdf(f.dir + "/bin/lp.out").title, "Descendants of Ann\u00e4 M\u00fcller-1");
}

}  // namespace
