// The report's structure read back from sheets: footers, the three kinds of
// page reference (and the wrapped parents' line), the outline and the title.
#include "print/report_reading.h"

#include <gtest/gtest.h>

#include "testing/printed_sheets.h"
#include "report/index_pages.h"
#include "report/page_columns.h"

namespace {

std::string pad(std::string s, size_t n, char fill = ' ') {
  s.resize(std::max(n, s.size()), fill);
  return s;
}

std::string footer(int page) { return pad(std::string(21, ' ') + "Page " + std::to_string(page), 47) + "5 MAR 2024"; }

struct Read {
  ReportReading report;
  std::vector<SheetReading> sheets;
};

// Sheets of an ESC/P stream made of these lines, read as the renderer does.
Read read_lines(const std::vector<std::vector<std::string>>& pages, std::vector<PrintedPage>* sheets_out = nullptr) {
  std::string stream;
  for (const auto& page : pages) {
    for (const std::string& line : page) stream += line + "\r\n";
    stream += "\f\r";
  }
  Read r;
  std::vector<PrintedPage> sheets = sheets_of(stream, PrinterLanguage::kEscP);
  for (const PrintedPage& s : sheets) r.sheets.push_back(read_report_sheet(s, &r.report));
  finish_report_reading(&r.report);
  if (sheets_out) *sheets_out = sheets;
  return r;
}

// "target@column" of each link on a sheet, from the link's left edge.
std::string links_of(const Read& r, size_t sheet = 0) {
  std::string out;
  for (const PageLink& l : r.sheets[sheet].links) {
    if (!out.empty()) out += " ";
    out += std::to_string(l.target) + "@" + std::to_string(static_cast<int>(l.x0 / 7.2f + 0.5f));
  }
  return out;
}

std::string spouse_line(const std::string& ref) {
  return pad(pad("     SPOUSE: Osric LISOVAR-18", kSpouseMrinTo) + "MRIN: 6", kPageRefColumn) + ref;
}

TEST(ReportReading, FootersAndTheSheetsOfEachPage) {
  EXPECT_EQ(footer_page_number(footer(17)), 17);
  EXPECT_EQ(footer_page_number(footer(1234)), 1234);
  EXPECT_EQ(footer_page_number("                      Page 3"), 0);  // one blank too many
  EXPECT_EQ(footer_page_number("Page 3"), 0);
  EXPECT_EQ(footer_page_number(std::string(21, ' ') + "Page 3x"), 0);
  // Sheet 2 is the first part of page 2, which runs past the paper.
  std::vector<std::string> long_page(70, "x");
  long_page.push_back(footer(2));
  Read r = read_lines({{"a", footer(1)}, long_page, {"b", footer(3)}});
  std::vector<int> footers;
  for (const SheetReading& s : r.sheets) footers.push_back(s.footer);
  EXPECT_EQ(footers, (std::vector<int>{1, 0, 2, 3}));
}

TEST(ReportReading, SpouseLinePageReferencesInAllThreeForms) {
  const struct {
    std::string seven;
    int page;
    size_t digits;
  } cases[] = {
      {", p 3  ", 3, 4},   {", p 17 ", 17, 4},  {", p 999", 999, 4}, {",p 1000", 1000, 3},
      {",p 9999", 9999, 3}, {",p10000", 10000, 2}, {",p32767", 32767, 2},
      {"       ", 0, 0},    {", q 3  ", 0, 0},   {", p    ", 0, 0},   {", p 3 x", 0, 0},
  };
  for (const auto& c : cases) {
    size_t digits = 0;
    EXPECT_EQ(parse_page_reference(c.seven, &digits), c.page) << c.seven;
    if (c.page) {
      EXPECT_EQ(digits, c.digits) << c.seven;
    }
  }
  // What the report writes reads back (up to three digits here).
  for (int page : {1, 9, 10, 99, 100, 999}) {
    size_t digits;
    EXPECT_EQ(parse_page_reference(page_reference_text(page), &digits), page);
  }
  Read r = read_lines({{spouse_line(", p 3  "), spouse_line(",p 1234"), spouse_line(",p12345"),
                                 spouse_line("       "), footer(1)}});
  EXPECT_EQ(links_of(r), "3@70 1234@69 12345@68");
}

TEST(ReportReading, ParentsLineEvenWhenWrapped) {
  std::string head = pad("FATHER: Emil TALMER-5", 46) + "PARENTS' MRIN: ";
  std::string indent(kWrapIndent, ' ');
  // Lines as save_line wraps them: the break is the last blank or comma in
  // columns 0..72, dropped; the rest follows 37 blanks.
  std::string name55 = "FATHER: Aldwin Corvanne Bartholomew Evandr Q QUENSTAD-1";
  std::string name56 = name55 + "2";
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::string links;
  } cases[] = {
      {"on one line", {head + "4, page 12"}, "12@69"},
      {"no page", {head + "4"}, ""},
      {"MOTHER first", {pad("MOTHER: Rosa VEDDE-6", 46) + "PARENTS' MRIN: 4, page 7"}, "7@69"},
      {"the number alone", {head + "12345, page", indent + "3"}, "3@37"},
      {"at the comma", {name55 + "PARENTS' MRIN: 12", indent + " page 3"}, "3@43"},
      {"inside the mrin", {name56 + "PARENTS' MRIN:", indent + "12, page 3"}, "3@46"},
      {"not a parent line", {"BORN:   1820, page 3"}, ""},
      {"an event's place goes on", {head + "4", indent + "Dellmark, page 3"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> page = c.lines;
    page.push_back(footer(1));
    EXPECT_EQ(links_of(read_lines({page})), c.links);
  }
}

TEST(ReportReading, IndexEntries) {
  const struct {
    std::string line;
    int child, parent;
    size_t child_column, parent_column;
  } cases[] = {
      {pad("Idony QUENSTAD-6", 52) + "1     3     6     6   ", 1, 3, 52, 58},
      {pad("Idony QUENSTAD-6", 52, '-') + "1     3     6     6   ", 1, 3, 52, 58},
      {pad("Berrit ELLISANT-2", 52) + "      1     2     1   ", 0, 1, std::string::npos, 58},
      {pad("Osric LISOVAR-18", 52) + "2           18    ", 2, 0, 52, std::string::npos},
      // a longer name pushes the columns right: its "-RIN" tells where
      {std::string(50, 'A') + " B-2345" + "14    15    2345  7   ", 14, 15, 57, 63},
  };
  for (const auto& c : cases) {
    IndexEntryColumns e;
    ASSERT_TRUE(parse_index_entry(c.line, &e)) << c.line;
    EXPECT_EQ(e.child_page, c.child) << c.line;
    EXPECT_EQ(e.parent_page, c.parent) << c.line;
    EXPECT_EQ(e.child_column, c.child_column) << c.line;
    EXPECT_EQ(e.parent_column, c.parent_column) << c.line;
  }
  IndexEntryColumns e;
  EXPECT_FALSE(parse_index_entry("NAME", &e));
  EXPECT_FALSE(parse_index_entry(pad("X-1", 52) + "1     3     x", &e));
  std::string heading = pad("NAME", 49) + " CHILD PARENT RIN   MRIN";
  Read read = read_lines({{"", "", heading, pad("", 50) + " PAGE  PAGE",
                                 pad("Idony QUENSTAD-6", 52) + "1     3     6     6   ", footer(4)}});
  EXPECT_EQ(links_of(read), "1@52 3@58");
  ASSERT_EQ(read.report.outline.size(), 1u);
  EXPECT_EQ(read.report.outline[0].title, "Index");
}

TEST(ReportReading, OutlineOfFamilyBlocksAndTheTitle) {
  std::string stars = "* * *";
  std::vector<PrintedPage> sheets;
  ReportReading r = read_lines(
      {{pad("", 18) + "Descendants of Aldwin QUENSTAD-1", "", "          FAMILY MRIN: 1          PARENTS",
        "=====", pad("HUSBAND Aldwin QUENSTAD-1", 54) + "has other marriages", "-----", "BORN: 1820",
        "WIFE Berrit ELLISANT-2", "CHILDREN", "  1. NAME: Idony QUENSTAD-6", "     SPOUSE: x", footer(1)},
       {"          FAMILY MRIN: 10         PARENTS", "WIFE Sabeth MARROWBY-14", "CHILDREN",
        "WIFE is not read here", "          FAMILY MRIN: 6          PARENTS", "HUSBAND Osric \x8e" "LISOVAR-18",
        footer(2)}},
      &sheets).report;
  ASSERT_EQ(r.outline.size(), 3u);
  EXPECT_EQ(r.outline[0].title, "MRIN 1: Aldwin QUENSTAD-1 & Berrit ELLISANT-2");
  EXPECT_EQ(r.outline[0].sheet, 0u);
  EXPECT_NEAR(r.outline[0].top, sheets[0].lines[1].baseline - 9, 0.01);  // no line for ""
  EXPECT_EQ(r.outline[1].title, "MRIN 10: Sabeth MARROWBY-14");
  EXPECT_EQ(r.outline[2].title, "MRIN 6: Osric \u00c4LISOVAR-18");
  EXPECT_EQ(r.outline[2].sheet, 1u);
  EXPECT_EQ(r.title, "Descendants of Aldwin QUENSTAD-1");
}

}  // namespace
