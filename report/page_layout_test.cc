// The line store and page composition: wrapping, placing blocks, headers,
// footers, the spouse-line move and the preamble.
#include "report/page_layout.h"

#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "report/page_files.h"
#include "report/report_settings.h"
#include "report/report_text.h"
#include "testing/report_fixture.h"

namespace {

struct WrapCase {
  std::string text;
  bool wrap;
  std::vector<std::string> stored;
};

TEST(SaveLine, WrapTable) {
  const std::string a73(73, 'a');
  const std::string words = std::string(60, 'w') + " " + std::string(13, 'x');  // 74
  const std::string place = "BORN:   1 JAN. 1800           PLACE: Aaaaaaaaaaaaaaaaaa,Bbbbbbbbbbbbbbbbbbb,Ccccc";
  const WrapCase cases[] = {
      {a73, true, {a73}},                                   // 73 stays whole
      {words, true, {std::string(60, 'w'), std::string(37, ' ') + std::string(13, 'x')}},
      {words, false, {words}},                              // wrapping off: whole
      {place, true,  // the break is the last blank or comma in 0..72; a comma is dropped
       {"BORN:   1 JAN. 1800           PLACE: Aaaaaaaaaaaaaaaaaa",
        std::string(37, ' ') + "Bbbbbbbbbbbbbbbbbbb,Ccccc"}},
      {std::string(80, 'z'), true, {std::string(80, 'z')}},  // nowhere to break: whole
      {"", true, {""}},
      {std::string(10, 'a') + " " + std::string(100, 'b'), true,  // long remainder kept whole
       {std::string(10, 'a'), std::string(37, ' ') + std::string(100, 'b')}},
  };
  for (const WrapCase& c : cases) {
    ReportFixture fx;
    save_line(c.text, c.wrap);
    EXPECT_EQ(stored_lines(), c.stored) << c.text;
  }
}

TEST(SaveLine, OutOfMemoryEndsWithItsMessage) {
  ReportFixture fx;
  fake.budget = 10;
  int status = -1;
  try {
    save_line(std::string(30, 'a'), true);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fake.out, "MALLOC returned NULL in save_line(),2.");
}

class Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    report_settings.normal_mode = "<n>";
    page_state.heading_name = "Emil TALMER-5";
    page_state.continuation_name = "Aldo TALMER-12";
  }
  void store(int n) {
    for (int i = 0; i < n; ++i) save_line("line " + std::to_string(i + 1), false);
  }
  static size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  ReportFixture fx;
};

const char kFooter1[] = "                     Page 1                   5 MAR 2024\n\f\r";

TEST_F(Pages, FirstPageHeaderBodyAndFooter) {
  fx.open_pages(false);
  store(2);
  place_stored_lines('P', 0);
  end_page();
  std::string expected = "<n>";  // the preamble: printer_init (empty) and normal_mode
  expected += "<n>                  Descendants of Emil TALMER-5\nline 1\nline 2\n";
  expected += std::string(70 - 8, '\n') + kFooter1;
  EXPECT_EQ(fx.page1_text(), expected);
  EXPECT_EQ(page_state.page_line, 5);
  EXPECT_NE(fake.out.find("PROCESSING DATA FOR PAGE NUMBER  1\r"), std::string::npos);
}

TEST_F(Pages, BlockThatJustFitsStaysAndOneMoreLineStartsANewPage) {
  fx.open_pages(false);
  store(1);
  place_stored_lines('P', 0);  // page_line is now 7: room for 68 - 7 = 61 lines
  store(61);
  place_stored_lines('P', 0);
  EXPECT_EQ(page_state.page_number, 1);
  EXPECT_EQ(page_state.page_line, 68);
  store(1);
  place_stored_lines('P', 0);  // 1 > 68 - 68
  EXPECT_EQ(page_state.page_number, 2);
}

TEST_F(Pages, BlockLongerThanAPageOverrunsAFreshPage) {
  fx.open_pages(false);
  store(1);
  place_stored_lines('P', 0);
  store(70);
  place_stored_lines('P', 0);
  end_page();
  std::string text = fx.page1_text();
  EXPECT_EQ(count(text, "\f\r"), 2u);
  EXPECT_NE(text.find("line 70\n                     Page 2 "), std::string::npos);
}

TEST_F(Pages, ContinuationHeaderWhileChildrenArePlaced) {
  fx.open_pages(false);
  store(1);
  place_stored_lines('P', 0);
  page_state.children_continuation = true;
  end_page();
  begin_page();
  EXPECT_EQ(page_state.page_line, 8);  // body starts on printed line 4
  EXPECT_NE(fx.page1_text().find("\f\r<n>                  Descendants of Emil TALMER-5\n"
                                 "               Continuation of Aldo TALMER-12 family\n" +
                                 std::string(73, '-') + "\n"),
            std::string::npos);
}

TEST_F(Pages, TwoSidedPrintingSharesPagesOutByNumber) {
  fx.open_pages(true);
  store(1);
  place_stored_lines('P', 0);
  for (int p = 0; p < 2; ++p) {
    end_page();
    begin_page();
  }
  end_page();
  EXPECT_EQ(count(fx.page1_text(), "\f\r"), 2u);  // pages 1 and 3
  EXPECT_EQ(count(fx.page0_text(), "\f\r"), 1u);  // page 2
  EXPECT_NE(fx.page0_text().find("Page 2"), std::string::npos);
}

TEST_F(Pages, SpouseLineMovedAndItsPositionRecorded) {
  fx.open_pages(true);
  store(1);
  place_stored_lines('P', 0);
  end_page();
  begin_page();  // page 2, in GN_TREE0.TMP
  std::string spouse = "     SPOUSE: Lena ASK-30";
  spouse.resize(63, ' ');
  spouse += "MRIN: 11";
  spouse.resize(73, ' ');
  save_line(spouse, true);
  save_line("     SPOUSE: short line", true);  // shorter than 73: unchanged
  int32_t pos = place_stored_lines('C', 11);
  std::string text = fx.page0_text();
  std::string moved = "     SPOUSE: Lena ASK-30                                MRIN: 11         \n";
  size_t at = text.find(moved);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text.find("     SPOUSE: short line\n"), std::string::npos);
  // The position is the stored offset in GN_TREE0.TMP, negated.
  std::string stored = fx.page0_stored();
  ASSERT_LT(pos, 0);
  EXPECT_EQ(stored.substr(static_cast<size_t>(-pos), moved.size() - 1), moved.substr(0, moved.size() - 1));
}

TEST_F(Pages, NoMoveForAParentsBlockOrAChildWithoutFamily) {
  fx.open_pages(false);
  std::string spouse = "     SPOUSE: X";
  spouse.resize(63, ' ');
  spouse += "MRIN: 11";
  spouse.resize(73, ' ');
  save_line(spouse, true);
  EXPECT_EQ(place_stored_lines('C', 0), 0);
  save_line(spouse, true);
  EXPECT_EQ(place_stored_lines('P', 0), 0);
  EXPECT_EQ(count(fx.page1_text(), spouse + "\n"), 2u);
}

// Headings and footers are formatted with strprintf: a text longer than its
// small buffer (a long heading name) comes out whole.
TEST(Strprintf, TextsOfAnyLength) {
  for (size_t n : {0u, 1u, 254u, 255u, 256u, 1000u}) {
    std::string name(n, 'n');
    EXPECT_EQ(strprintf("%s|%d", name.c_str(), 7), name + "|7") << n;
  }
  EXPECT_EQ(strprintf("%33s%s", "Descendants of ", "X"), std::string(18, ' ') + "Descendants of X");
}

TEST(Preamble, FormSetupSequenceIs149Bytes) {
  ReportFixture fx;
  report_settings.printer_init = "I";
  report_settings.normal_mode = "N";
  EXPECT_EQ(compose_preamble(), "IN");
  report_settings.form_setup = true;
  std::string p = compose_preamble();
  ASSERT_EQ(p.size(), 2u + 149u);
  EXPECT_EQ(p.substr(2, 3), "\x1d" "A@");
  EXPECT_EQ(p.substr(5, 142), std::string(142, '@'));
  EXPECT_EQ(p.substr(147), "A@\x1e\r");
  EXPECT_EQ(page_state.page_string, "N");
}

// The copy reads the page file in chunks of 32768 bytes: a CR at the end of
// one chunk is decided by the first byte of the next.
TEST(CopyPageFile, EachStoredCrLfBecomesALineEndAndEveryOtherByteStays) {
  const std::string pad(32767, 'p');
  struct Case {
    std::string stored, shown;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},          // a footer's lone CR
      {"\r\r\n", "\r\n"},
      {"end\r", "end\r"},
      {"", ""},
      {pad + "\r\nx", pad + "\nx"},
      {pad + "\rx", pad + "\rx"},
      {pad + "\r\r\n", pad + "\r\n"},
      {pad + "p\r", pad + "p\r"},
  };
  for (const Case& c : cases) {
    ReportFixture fx;
    HostFile* f = host.open((fx.dir + "/COPY.TMP").c_str(), kOpenCreate, kBinary);
    ASSERT_TRUE(host.write(f, c.stored.data(), c.stored.size()));
    EXPECT_TRUE(copy_page_file(f, false));
    EXPECT_TRUE(copy_page_file(f, true));
    EXPECT_EQ(host.tell(f), static_cast<int64_t>(c.stored.size()));  // at the end again
    host.close(f);
    EXPECT_EQ(fake.con, c.shown) << c.stored.substr(c.stored.size() > 8 ? c.stored.size() - 8 : 0);
    std::string printed;
    for (char ch : c.shown) printed += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(fake.prn, printed);
  }
}

}  // namespace
