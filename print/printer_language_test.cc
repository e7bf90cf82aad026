// Both printer languages: every sequence of the subsets, sequences skipped
// whole, cut at the end, byte 27 in the text, and the paper's movements.
#include <gtest/gtest.h>

#include "testing/printed_sheets.h"

namespace {

using namespace std::string_literals;

const PrinterLanguage kEscP = PrinterLanguage::kEscP;
const PrinterLanguage kPcl = PrinterLanguage::kPcl;
constexpr float kPica = 7.2f, kElite = 6.0f;

std::string esc(const std::string& s) { return "\x1b" + s; }

struct CharCase {
  const char* what;
  PrinterLanguage language;
  std::string stream;  // prints one line; its last character is measured
  std::string text;
  float width;
  uint8_t style;
};

TEST(PrinterLanguage, EachSequenceSetsPitchAndStyle) {
  const CharCase cases[] = {
      {"plain", kEscP, "A", "A", kPica, 0},
      {"ESC @ resets", kEscP, esc("E") + esc("W1") + esc("@") + "A", "A", kPica, 0},
      {"SI condensed", kEscP, "\x0f" "A", "A", 72 / 17.14f, 0},
      {"ESC SI condensed", kEscP, esc("\x0f") + "A", "A", 72 / 17.14f, 0},
      {"DC2 back to normal", kEscP, "\x0f\x12" "A", "A", kPica, 0},
      {"ESC M elite", kEscP, esc("M") + "A", "A", kElite, 0},
      {"ESC P pica", kEscP, esc("M") + esc("P") + "A", "A", kPica, 0},
      {"ESC g 15", kEscP, esc("g") + "A", "A", 4.8f, 0},
      {"condensed elite", kEscP, esc("M") + "\x0f" "A", "A", 3.6f, 0},
      {"ESC E bold", kEscP, esc("E") + "A", "A", kPica, kStyleBold},
      {"ESC F bold off", kEscP, esc("E") + esc("F") + "A", "A", kPica, 0},
      {"ESC 4 italic", kEscP, esc("4") + "A", "A", kPica, kStyleItalic},
      {"ESC 5 italic off", kEscP, esc("4") + esc("5") + "A", "A", kPica, 0},
      {"ESC - 1 underline", kEscP, esc("-\x01") + "A", "A", kPica, kStyleUnderline},
      {"ESC - '1' underline", kEscP, esc("-1") + "A", "A", kPica, kStyleUnderline},
      {"ESC - 0 off", kEscP, esc("-1") + esc("-0") + "A", "A", kPica, 0},
      {"ESC W 1 double width", kEscP, esc("W\x01") + "A", "A", 2 * kPica, 0},
      {"ESC W '0' off", kEscP, esc("W1") + esc("W0") + "A", "A", kPica, 0},
      {"SO double to the line end", kEscP, "\x0e" "A", "A", 2 * kPica, 0},
      {"DC4 ends it", kEscP, "\x0e\x14" "A", "A", kPica, 0},
      {"ESC 3 n takes n", kEscP, esc("3") + "A", "", kPica, 0},
      {"bit image with its data", kEscP, esc("K\x03\x00"s) + "abcA", "A", kPica, 0},
      {"ESC * with its columns", kEscP, esc("*\x21\x02\x00"s) + "abcdefA", "A", kPica, 0},
      {"tab stops to NUL", kEscP, esc("D\x08\x10\x00"s) + "A", "A", kPica, 0},
      {"ESC ( with its length", kEscP, esc("(t\x03\x00"s) + "\x01\x02\x03" "A", "A", kPica, 0},
      {"one-parameter unknown", kEscP, esc("x\x01") + "A", "A", kPica, 0},
      {"unknown letter", kEscP, esc("z") + "A", "A", kPica, 0},
      {"controls are not drawn", kEscP, "\x01\x07\x7f" "A", "A", kPica, 0},
      {"PCL plain", kPcl, "A", "A", kPica, 0},
      {"ESC E resets", kPcl, esc("(s3B") + esc("E") + "A", "A", kPica, 0},
      {"ESC ( s # H pitch", kPcl, esc("(s12H") + "A", "A", kElite, 0},
      {"fractional pitch", kPcl, esc("(s16.67H") + "A", "A", 72 / 16.67f, 0},
      {"ESC ( s 3 B bold", kPcl, esc("(s3B") + "A", "A", kPica, kStyleBold},
      {"ESC ( s 0 B medium", kPcl, esc("(s3B") + esc("(s0B") + "A", "A", kPica, 0},
      {"ESC ( s 1 S italic", kPcl, esc("(s1S") + "A", "A", kPica, kStyleItalic},
      {"ESC ( s 0 S upright", kPcl, esc("(s1S") + esc("(s0S") + "A", "A", kPica, 0},
      {"combined parameters", kPcl, esc("(s1s3b12H") + "A", "A", kElite, kStyleBold | kStyleItalic},
      {"ESC & k 2 S compressed", kPcl, esc("&k2S") + "A", "A", 72 / 16.67f, 0},
      {"ESC & k 4 S elite", kPcl, esc("&k4S") + "A", "A", kElite, 0},
      {"ESC & k 0 S pica", kPcl, esc("&k4S") + esc("&k0S") + "A", "A", kPica, 0},
      {"unknown parameterised", kPcl, esc("*c100A") + "A", "A", kPica, 0},
      {"data with its bytes", kPcl, esc("*b3W") + "abcA", "A", kPica, 0},
      {"symbol set, no group", kPcl, esc("(10U") + "A", "A", kPica, 0},
      {"two-character unknown", kPcl, esc("z") + "A", "A", kPica, 0},
      {"PCL controls", kPcl, "\x0e\x0f\x07" "A", "A", kPica, 0},
      {"ESC E in ESC/P is bold", kEscP, esc("E") + "A", "A", kPica, kStyleBold},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PrintedPage> sheets = sheets_of(c.stream, c.language);
    if (c.text.empty()) {
      EXPECT_TRUE(sheets.empty());
      continue;
    }
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].lines.size(), 1u);
    EXPECT_EQ(line_text(sheets[0].lines[0]), c.text);
    const PrintedChar& last = sheets[0].lines[0].chars.back();
    EXPECT_NEAR(last.width, c.width, 0.01);
    EXPECT_EQ(last.style, c.style);
  }
}

TEST(PrinterLanguage, SequencesCutAtTheEndAreDropped) {
  const struct {
    PrinterLanguage language;
    std::string stream;
  } cases[] = {
      {kEscP, "AB" + esc("")},         {kEscP, "AB" + esc("3")},
      {kEscP, "AB" + esc("K\x05\x00"s) + "ab"}, {kEscP, "AB" + esc("C\x00"s)},
      {kEscP, "AB" + esc("D\x08")},    {kEscP, "AB\x1d" "A@@@"},
      {kPcl, "AB" + esc("")},          {kPcl, "AB" + esc("(s1")},
      {kPcl, "AB" + esc("*b5W") + "ab"}, {kPcl, "AB" + esc("&l")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    EXPECT_EQ(texts_of(sheets_of(c.stream, c.language)), "AB");
  }
}

// A byte 27 in a name is, to the printer, a sequence: the renderer takes
// it so, and the sequence's bytes never reach the paper.
TEST(PrinterLanguage, Byte27InTextStartsASequence) {
  std::vector<PrintedPage> escp = sheets_of("ANNA" + esc("EBERG"), kEscP);
  EXPECT_EQ(texts_of(escp), "ANNABERG");
  EXPECT_EQ(escp[0].lines[0].chars[3].style, 0);
  EXPECT_EQ(escp[0].lines[0].chars[4].style, kStyleBold);
  // In PCL the same bytes are a reset, which puts the sheet out.
  EXPECT_EQ(texts_of(sheets_of("ANNA" + esc("EBERG"), kPcl)), "ANNA|BERG");
  EXPECT_EQ(texts_of(sheets_of("AN" + esc("&xN") + "A", kPcl)), "ANA");  // N closes ESC & x
  EXPECT_EQ(texts_of(sheets_of("AN" + esc("3") + "NA", kEscP)), "ANA");  // ESC 3 takes its n
}

TEST(PrinterLanguage, FormFeedsAndFullPagesMakeSheets) {
  std::string seventy;
  for (int i = 1; i <= 70; ++i) seventy += "L" + std::to_string(i) + "\r\n";
  for (PrinterLanguage language : {kEscP, kPcl}) {
    EXPECT_EQ(texts_of(sheets_of("A\fB", language)), "A|B");
    // Empty sheets (the stream's last form feed, two in a row) make none.
    EXPECT_EQ(texts_of(sheets_of("\fA\f\f\r\fB\f", language)), "A|B");
    EXPECT_EQ(texts_of(sheets_of("A\r\nB", language)), "A/B");  // no form feed at all
    EXPECT_TRUE(sheets_of("", language).empty());
    // More than 66 lines go on over a new sheet, as paper would.
    std::vector<PrintedPage> s = sheets_of(seventy + "\f", language);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].lines.size(), 66u);
    EXPECT_EQ(line_text(s[1].lines[0]), "L67");
    EXPECT_NEAR(s[1].lines[0].baseline, s[0].lines[0].baseline, 0.01);
  }
}

TEST(PrinterLanguage, HeadMovements) {
  for (PrinterLanguage language : {kEscP, kPcl}) {
    SCOPED_TRACE(language == kPcl ? "pcl" : "escp");
    const PrintedLine over = sheets_of("AB\rC", language)[0].lines[0];
    EXPECT_EQ(over.chars[2].x, over.chars[0].x);  // CR: back to the margin
    const PrintedLine back = sheets_of("AB\bC", language)[0].lines[0];
    EXPECT_EQ(back.chars[2].x, back.chars[1].x);  // BS: one cell back
    const PrintedLine tab = sheets_of("A\tB", language)[0].lines[0];
    EXPECT_NEAR(tab.chars.back().x - tab.chars[0].x, 8 * kPica, 0.01);  // every 8 columns
    const PrintedLine wide = sheets_of(std::string(120, 'W'), language)[0].lines[0];
    EXPECT_EQ(wide.chars.size(), 80u);  // cut at the paper's edge: 0.5 inch + 80 x 0.1
    // GN_TREES's form set-up sequence is skipped whole.
    std::string setup = "\x1d" "A@";
    for (int i = 0; i < 71; ++i) setup += "@@";
    EXPECT_EQ(texts_of(sheets_of(setup + "A@\x1e\rX", language)), "X");
  }
}

struct SpacingCase {
  const char* what;
  PrinterLanguage language;
  std::string stream;  // then "A\r\nB"
  float spacing;
};

TEST(PrinterLanguage, LineSpacing) {
  const SpacingCase cases[] = {
      {"default 1/6", kEscP, "", 12},          {"ESC 0 1/8", kEscP, esc("0"), 9},
      {"ESC 1 7/72", kEscP, esc("1"), 7},      {"ESC 2 1/6", kEscP, esc("0") + esc("2"), 12},
      {"ESC 3 n/216", kEscP, esc("3\x12"), 6}, {"ESC A n/72", kEscP, esc("A\x05"), 5},
      {"PCL default", kPcl, "", 12},           {"ESC & l 8 D", kPcl, esc("&l8D"), 9},
      {"ESC & l 3 D", kPcl, esc("&l3D"), 24},
  };
  for (const SpacingCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PrintedPage> s = sheets_of(c.stream + "A\r\nB", c.language);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].lines.size(), 2u);
    EXPECT_NEAR(s[0].lines[1].baseline - s[0].lines[0].baseline, c.spacing, 0.01);
  }
  std::vector<PrintedPage> half = sheets_of("A" + esc("=") + "B", kPcl);
  EXPECT_NEAR(half[0].lines[1].baseline - half[0].lines[0].baseline, 6, 0.01);
}

TEST(PrinterLanguage, PageLengthMarginsAndOrientation) {
  std::string four = "1\r\n2\r\n3\r\n4\r\n";
  // ESC/P page length in lines and in inches; PCL text length and top margin.
  EXPECT_EQ(texts_of(sheets_of(esc("C\x03") + four, kEscP)), "1/2/3|4");
  EXPECT_EQ(texts_of(sheets_of(esc("0") + esc("C\x00\x01"s) + std::string(8, '\n') + "X", kEscP)), "X");
  EXPECT_EQ(texts_of(sheets_of(esc("&l3F") + four, kPcl)), "1/2/3|4");
  std::vector<PrintedPage> top = sheets_of(esc("&l2E") + "A", kPcl);
  EXPECT_NEAR(top[0].lines[0].baseline, 24 + 9, 0.01);
  std::vector<PrintedPage> left = sheets_of(esc("&a10L") + "A\r\nB", kPcl);
  EXPECT_NEAR(left[0].lines[1].chars[0].x, 72, 0.01);
  // Landscape turns the sheet; a sheet with ink is put out first.
  std::vector<PrintedPage> turned = sheets_of("P" + esc("&l1O") + "L", kPcl);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[0].width, kLetterPaper.width);
  EXPECT_EQ(turned[1].width, kLetterPaper.height);
  EXPECT_EQ(turned[1].height, kLetterPaper.width);
  // The form's first line is the grid's on every paper; the sheet places
  // the grid, on A4 with the extra length shared out.
  std::vector<PrintedPage> a4 = sheets_of("A", kEscP, kA4Paper);
  EXPECT_NEAR(a4[0].lines[0].baseline, 9, 0.01);
  EXPECT_EQ(a4[0].width, kA4Paper.width);
  EXPECT_EQ(a4[0].placement.scale, kA4Paper.grid_scale);
  EXPECT_NEAR(a4[0].placement.top, (kA4Paper.height - 792 * kA4Paper.grid_scale) / 2, 0.01);
}

// Nothing is printed outside the grid: 80 columns of pica, 66 lines; a
// turned sheet's grid is 11 inches by 8. Past its end the paper goes on.
TEST(PrinterLanguage, NothingOutsideTheGrid) {
  for (PrinterLanguage language : {kEscP, kPcl}) {
    SCOPED_TRACE(language == kPcl ? "pcl" : "escp");
    EXPECT_EQ(sheets_of(std::string(120, 'W'), language, kA4Paper)[0].lines[0].chars.size(), 80u);
    EXPECT_EQ(sheets_of(std::string(200, 'W'), language)[0].lines[0].chars.size(), 80u);
    std::string lines;
    for (int i = 1; i <= 70; ++i) lines += "L\r\n";
    EXPECT_EQ(sheets_of(lines, language, kA4Paper)[0].lines.size(), 66u);  // A4's extra length unused
  }
  EXPECT_EQ(sheets_of("\x0f" + std::string(200, 'W'), kEscP)[0].lines[0].chars.size(), 137u);  // 8 inches at 17.14
  std::vector<PrintedPage> turned = sheets_of(esc("&l1O") + std::string(200, 'W') + std::string(48, '\n') + "\rX", kPcl);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_EQ(turned[0].lines[0].chars.size(), 110u);
  EXPECT_EQ(turned[0].lines.size(), 1u);
  EXPECT_EQ(line_text(turned[1].lines[0]), "X");  // 48 lines to the turned sheet
  EXPECT_NEAR(turned[1].lines[0].baseline, 9, 0.01);
  // Lines packed closer than the glyph's cell: the last ones would reach
  // below the grid, and are not printed.
  std::string dense = esc("3\x01");
  for (int i = 0; i < 2400; ++i) dense += "x\n";
  std::vector<PrintedPage> d = sheets_of(dense, kEscP);
  for (const PrintedLine& l : d[0].lines) EXPECT_LE(l.baseline - 9 + 12, 792.01);
}

// A value the printer had no use for is ignored, and the text after it
// prints as before.
TEST(PrinterLanguage, OutOfRangePclValuesAreIgnored) {
  const struct {
    const char* what;
    std::string sequence;
  } cases[] = {
      {"pitch far too large", esc("(s999999999H")},
      {"pitch too small", esc("(s0.01H")},
      {"a value of many digits", esc("(s") + std::string(100, '1') + "H"},
      {"stroke weight", esc("(s9B")},
      {"style", esc("(s40000S")},
      {"lines per inch", esc("&l7D")},
      {"lines per inch zero", esc("&l0D")},
      {"top margin beyond the page", esc("&l100E")},
      {"top margin leaving no line", esc("&l66E")},
      {"text length beyond the page", esc("&l2E") + esc("&l66F")},
      {"left margin beyond the page", esc("&a90L")},
      {"orientation", esc("&l5O")},
      {"pitch mode", esc("&k3S")},
  };
  std::vector<PrintedPage> plain = sheets_of("A\r\nB", kPcl);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PrintedPage> s = sheets_of(c.sequence + "A\r\nB", kPcl);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(texts_of(s), "A/B");
    for (size_t l = 0; l < 2; ++l) {
      EXPECT_NEAR(s[0].lines[l].baseline - plain[0].lines[l].baseline, c.sequence == esc("&l2E") + esc("&l66F") ? 24 : 0,
                  0.01);
      EXPECT_EQ(s[0].lines[l].chars[0].x, plain[0].lines[l].chars[0].x);
      EXPECT_EQ(s[0].lines[l].chars[0].width, plain[0].lines[l].chars[0].width);
      EXPECT_EQ(s[0].lines[l].chars[0].style, 0);
    }
  }
  // The sheet keeps its text length when a later one is refused.
  EXPECT_EQ(texts_of(sheets_of(esc("&l3F") + esc("&l70F") + "1\r\n2\r\n3\r\n4", kPcl)), "1/2/3|4");
}

// A sheet holds a bounded number of characters, whatever a stream
// overprints on it.
TEST(PrinterLanguage, ASheetHoldsABoundedNumberOfCharacters) {
  std::string over;
  for (int i = 0; i < 3000; ++i) over += std::string(80, 'O') + "\r";
  std::vector<PrintedPage> s = sheets_of(over + "\nAFTER\f", kEscP);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].char_count, kMaxSheetChars);
  EXPECT_EQ(texts_of(sheets_of(over + "\fNEXT", kEscP)).substr(texts_of(sheets_of(over + "\fNEXT", kEscP)).size() - 5), "|NEXT");
}

// The stream is read a window at a time: a sequence or its data across the
// window's edge reads as it does in one piece.
TEST(PrinterLanguage, SequencesAcrossTheReadWindow) {
  const struct {
    PrinterLanguage language;
    std::string sequence;
  } cases[] = {
      {kEscP, esc("K\x05\x00"s) + "abcde"}, {kEscP, esc("*\x21\x02\x00"s) + "abcdef"},
      {kEscP, esc("D\x08\x10\x00"s)},       {kEscP, esc("E")},
      {kEscP, "\x1d" "A@@@\x1e"},              {kPcl, esc("(s1s3b12H")},
      {kPcl, esc("*b5W") + "abcde"},            {kPcl, esc("&l2E")},
  };
  for (const auto& c : cases) {
    for (size_t before = 1; before <= c.sequence.size() + 1; ++before) {
      std::string stream = std::string(65536 - before, 'x') + c.sequence + "AB\r\nC";
      FILE* f = std::tmpfile();
      ASSERT_NE(f, nullptr);
      std::fwrite(stream.data(), 1, stream.size(), f);
      std::rewind(f);
      StreamSource source = source_from_file(f);
      std::vector<PrintedPage> from_file;
      print_stream(&source, c.language, kLetterPaper, [&](const PrintedPage& p) { from_file.push_back(p); });
      std::fclose(f);
      std::vector<PrintedPage> whole = sheets_of(stream, c.language);
      ASSERT_EQ(texts_of(from_file), texts_of(whole)) << c.sequence << " " << before;
      EXPECT_EQ(from_file.back().lines.back().chars[0].style, whole.back().lines.back().chars[0].style);
    }
  }
  // The language is found in pieces too: ESC at the end of one, '&' at the
  // start of the next.
  LanguageScan scan;
  scan_language(&scan, "abc\x1b", 4);
  scan_language(&scan, "&l0E", 4);
  EXPECT_EQ(scanned_language(scan), kPcl);
}

TEST(PrinterLanguage, ChosenFromTheStream) {
  const struct {
    std::string stream;
    PrinterLanguage language;
  } cases[] = {
      {esc("E") + esc("(s10H"), kPcl}, {esc("&l66P"), kPcl}, {esc("*c1A"), kPcl},
      {esc(")s1W"), kPcl},             {esc("E") + esc("M"), kEscP}, {"plain\f", kEscP},
      {"ends in ESC" + esc(""), kEscP},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_printer_language(c.stream), c.language) << c.stream;
}

}  // namespace
