// The notes paragraph rule: short paragraphs stay whole, long ones fill the
// page, and notes stop at printed line 61.
#include "report/notes_section.h"

#include <gtest/gtest.h>

#include "report/page_layout.h"
#include "report/report_settings.h"
#include "testing/report_fixture.h"

namespace {

TEST(NoteParagraphs, EachEmptyLineOpensOne) {
  EXPECT_EQ(note_paragraphs({"", "Title", "", "a", "b", "", "", "c"}),
            (std::vector<size_t>{2, 3, 1, 2}));
  EXPECT_EQ(note_paragraphs({"x", "y"}), (std::vector<size_t>{2}));
  EXPECT_TRUE(note_paragraphs({}).empty());
}

struct PlaceCase {
  int page_line;                     // before the notes are placed
  std::vector<std::string> lines;
  int pages_after;                   // page_number afterwards (started at 1)
  int page_line_after;
};

TEST(PlaceNoteLines, Table) {
  const PlaceCase cases[] = {
      {63, {"", "T"}, 2, 8},            // room 3: a new page first
      {64, {"", "T", "a"}, 2, 9},       // room 2 -> new page; 3 lines from line 6
      {65, {"x", "y"}, 2, 8},           // room 1 at the start: a new page first
      {61, {"a", "b", "c", "d", "", "y"}, 2, 8},      // two lines, one of room: both move
      {61, {"a", "b", "c", "d", "", "y", "z"}, 2, 8},  // three: one here, two there
      {62, {"x", "y", "z", "w"}, 2, 6},  // ends exactly at 66: the next page is begun
      {10, {"", "T", "", "a"}, 1, 14},
  };
  for (const PlaceCase& c : cases) {
    ReportFixture fx;
    fx.open_pages(false);
    begin_page();
    page_state.page_line = c.page_line;
    for (const std::string& l : c.lines) save_line(l, false);
    place_note_lines();
    SCOPED_TRACE(c.page_line);
    EXPECT_EQ(page_state.page_number, c.pages_after);
    EXPECT_EQ(page_state.page_line, c.page_line_after);
    EXPECT_EQ(stored_line_count(), 0u);
  }
}

TEST(PlaceNoteLines, ThreeLineParagraphSplitsAtThePageEnd) {
  ReportFixture fx;
  fx.open_pages(false);
  begin_page();
  page_state.page_line = 61;
  for (const char* l : {"a", "b", "c", "d", "", "y", "z"}) save_line(l, false);
  place_note_lines();
  end_page();
  std::string text = fx.page1_text();
  // The empty line is printed line 61, the last one notes may use.
  EXPECT_NE(text.find("d\n\n\n\n\n\n                     Page 1 "), std::string::npos);
  EXPECT_NE(text.find("Descendants of \ny\nz\n"), std::string::npos);
}

}  // namespace
