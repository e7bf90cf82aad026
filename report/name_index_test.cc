// The name index (names, adding and completing entries), the generation
// queues, the sort and the index pages.
#include "report/name_index.h"

#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "report/generation_queue.h"
#include "report/index_pages.h"
#include "report/page_layout.h"
#include "report/report_settings.h"
#include "testing/report_fixture.h"

namespace {

TEST(IndexName, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"John Henry SMITH-123", "SMITH John Henry-123"},
      {"Mary SMITH-JONES-44", "SMITH Mary-JONES-44"},
      {"John -7", " John-7"},
      {"SMITH-12", "SMITH -12"},
      {"-9", " -9"},
      {"Ann LEE", "LEE Ann"},  // no hyphen
      {"LEE", "LEE "},
      // 57 characters: the second-to-last word goes once.
      {"Maximiliana Bartholomea Christabella VANDERBILTSWORTH-123",
       "VANDERBILTSWORTH Maximiliana Christabella-123"},
      // Still too long after the one shortening: cut to 54.
      {"Aaaaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbbbb Ccccccccccccccccccc DDDDDDDDDDDDDDDDDDD-32767",
       "DDDDDDDDDDDDDDDDDDD Aaaaaaaaaaaaaaaaaaa Cccccccccccccc"},
      // No two blanks to shorten between: cut to 54.
      {std::string(60, 'a') + " B-1", "B " + std::string(52, 'a')},
  };
  for (const auto& c : cases) EXPECT_EQ(index_name_for(c.first), c.second) << c.first;
}

TEST(SaveIndexData, ChildCompletedThenSecondFamilyAdded) {
  ReportFixture fx;
  save_index_data("Otto TALMER-21", true, 11, 21, 3);   // listed as a child on page 3
  save_index_data("Emil TALMER-5", false, 4, 5, 1);
  save_index_data("Otto TALMER-21", false, 11, 21, 7);  // his family on page 7: completed
  ASSERT_EQ(name_index.entries.size(), 2u);
  const IndexEntry& otto = *name_index.entries[1];
  EXPECT_EQ(otto.name, "TALMER Otto-21");
  EXPECT_EQ(otto.child_page, 3);
  EXPECT_EQ(otto.parent_page, 7);
  EXPECT_EQ(otto.mrin, 11);

  save_index_data("Otto TALMER-21", false, 12, 21, 9);  // a second family adds an entry
  ASSERT_EQ(name_index.entries.size(), 3u);
  const IndexEntry& second = *name_index.entries[2];
  EXPECT_EQ(second.rin, 21);
  EXPECT_EQ(second.mrin, 12);
  EXPECT_EQ(second.parent_page, 9);
  EXPECT_EQ(second.child_page, 3);  // carried from the earlier entry
  EXPECT_EQ(name_index.entries[0]->child_page, 0);  // a spouse from outside
}

TEST(SaveIndexData, KeepsRinOrderAndFindsEveryRin) {
  ReportFixture fx;
  const uint16_t rins[] = {40, 3, 65535, 17, 3, 1, 40000};
  for (uint16_t r : rins) save_index_data("A B-" + std::to_string(r), false, 1, r, 1);
  for (size_t i = 1; i < name_index.entries.size(); ++i) {
    EXPECT_LE(name_index.entries[i - 1]->rin, name_index.entries[i]->rin);
  }
  for (uint16_t r : rins) {
    int j = find_index_entry(r);
    ASSERT_NE(j, -1) << r;
    EXPECT_EQ(name_index.entries[static_cast<size_t>(j)]->rin, r);
  }
  EXPECT_EQ(find_index_entry(2), -1);
  EXPECT_EQ(find_index_entry(0), -1);
}

TEST(SaveIndexData, SpouseLineRecordedInTheEntryFoundForTheRin) {
  ReportFixture fx;
  save_index_data("Otto TALMER-21", true, 11, 21, 3);
  save_index_data("Emil TALMER-5", false, 4, 5, 1);
  record_spouse_line(21, -120);
  record_spouse_line(7, 99);  // no entry: nothing
  EXPECT_EQ(name_index.entries[static_cast<size_t>(find_index_entry(21))]->spouse_line_pos, -120);
  EXPECT_EQ(name_index.entries[static_cast<size_t>(find_index_entry(5))]->spouse_line_pos, 0);
}

TEST(SaveIndexData, FullIndexAndNoMemoryEndTheProgram) {
  ReportFixture fx;
  for (int i = 1; i <= kIndexCapacity; ++i) {
    save_index_data("A B-1", false, 1, static_cast<uint16_t>(i), 1);
  }
  int status = -1;
  try {
    save_index_data("A B-1", false, 1, 1, 1);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fake.err, "Index pointer list is full, terminating program./n");

  reset_name_index();
  fake.err.clear();
  fake.budget = 10;
  try {
    save_index_data("A B-1", false, 1, 1, 1);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(fake.err, "MALLOC RETURNED NULL, save_index_data()");
}

TEST(GenerationQueue, FirstInFirstOutAndEmpty) {
  ReportFixture fx;
  int g = 42;
  EXPECT_EQ(take_next(&child_family_queue, &g), -1);
  EXPECT_EQ(g, 42);
  cue(&child_family_queue, 2, 7);
  cue(&child_family_queue, 3, 9);
  EXPECT_EQ(take_next(&child_family_queue, &g), 7);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(take_next(&child_family_queue, &g), 9);
  EXPECT_EQ(g, 3);
  cue(&child_family_queue, 4, 5);  // after the last was taken: head and tail at once
  EXPECT_EQ(take_next(&child_family_queue, &g), 5);
  EXPECT_EQ(take_next(&other_marriage_queue, &g), -1);
  EXPECT_EQ(fake.budget, uint64_t{1} << 30);  // every entry given back

  fake.budget = 0;
  int status = -1;
  try {
    cue(&other_marriage_queue, 1, 1);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fake.err, "Out of heap memory when calling cue, terminating program.");
}

TEST(SortIndex, CaseBlindNamesAndRinsAsText) {
  ReportFixture fx;
  EXPECT_LT(compare_index_names("SMITH John-12", "SMITH John-5"), 0);
  EXPECT_EQ(compare_index_names("smith a", "SMITH A"), 0);
  EXPECT_LT(compare_index_names(" John-7", "ABEL-1"), 0);
  EXPECT_LT(compare_index_names("ABEL", "ABEL A"), 0);
  EXPECT_GT(compare_index_names("\xe9", "Z"), 0);  // unsigned bytes
  const char* names[] = {"WEST Ann", "abel Cy", "ABEL Bo", "MOOR Al", "ABEL Ay", "KING", "A"};
  uint16_t rin = 1;
  for (const char* n : names) {
    save_index_data(std::string(n) + "-x", false, 0, rin++, 1);
  }
  sort_index();
  std::vector<std::string> sorted;
  for (const IndexEntry* e : name_index.entries) sorted.push_back(e->name);
  for (size_t i = 1; i < sorted.size(); ++i) {
    EXPECT_LE(compare_index_names(sorted[i - 1], sorted[i]), 0) << sorted[i - 1] << " / " << sorted[i];
  }
  EXPECT_NE(fake.err.find("SORTING INDEX"), std::string::npos);
}

// Entries with the same name (one person in several families, or names cut
// to the same 54 characters) keep the order this quicksort has always given
// them: the index pages list their pages and Mrins in that order.
TEST(SortIndex, EqualNamesKeepTheirPlaceInTheSortedOrder) {
  ReportFixture fx;
  const char* names[] = {"lee B-2", "KING A-1", "LEE B-2", "KING A-1", "ABEL C-3", "LEE B-2",
                         "KING A-1", "lee b-2", "ABEL C-3", "KING A-1"};
  for (int i = 0; i < 10; ++i) {
    IndexEntry e;
    e.name = names[i];
    e.mrin = static_cast<uint16_t>(i + 1);
    name_index.storage.push_back(e);
    name_index.entries.push_back(&name_index.storage.back());
  }
  sort_index();
  std::vector<uint16_t> mrins;
  for (const IndexEntry* e : name_index.entries) mrins.push_back(e->mrin);
  EXPECT_EQ(mrins, (std::vector<uint16_t>{5, 9, 2, 7, 10, 4, 1, 8, 3, 6}));
  name_index.entries.clear();
  name_index.storage.clear();
}

TEST(SortIndex, PausesForAReaderOnlyWhenStandardErrorIsATerminal) {
  static std::vector<int> pauses;
  for (bool terminal : {true, false}) {
    ReportFixture fx;
    host_set_terminal(terminal);
    pauses.clear();
    host.sleep_ms = [](int ms) { pauses.push_back(ms); };
    save_index_data("A B-1", false, 1, 1, 1);
    sort_index();
    EXPECT_EQ(pauses, terminal ? std::vector<int>{200} : std::vector<int>{}) << terminal;
    EXPECT_NE(fake.err.find("SORTING INDEX"), std::string::npos);
    host_set_terminal(false);
  }
}

TEST(IndexPages, EntryLineColumns) {
  IndexEntry e;
  e.name = "TALMER Otto-21";
  e.rin = 21;
  e.mrin = 11;
  e.child_page = 1;
  e.parent_page = 2;
  EXPECT_EQ(index_entry_line(e, false),
            "TALMER Otto-21                                      1     2     21    11  \n");
  e.parent_page = 0;
  e.mrin = 0;
  EXPECT_EQ(index_entry_line(e, true),
            "TALMER Otto-21--------------------------------------1           21    \n");
  e.name = std::string(54, 'N');  // longer than 52: the columns move right
  EXPECT_EQ(index_entry_line(e, true).substr(50, 10), "NNNN1     ");
  e.name = "A";
  e.child_page = 65535;  // widest numbers: a Mrin of five digits is not cut
  e.parent_page = 10;
  e.rin = 32767;
  e.mrin = 12345;
  EXPECT_EQ(index_entry_line(e, false), "A" + std::string(51, ' ') + "65535 10    32767 12345\n");
}

TEST(IndexPages, FiftySixEntriesFillAPage) {
  for (int n : {56, 57}) {
    ReportFixture fx;
    fx.open_pages(false);
    page_state.page_number = 3;  // the report pages came before
    for (int i = 1; i <= n; ++i) save_index_data("A B-1", false, 1, static_cast<uint16_t>(i), 1);
    print_index();
    std::vector<std::string> pages = split_pages(fx.page1_stored());
    ASSERT_EQ(pages.size(), n == 56 ? 1u : 2u);
    const std::string& first = pages[0];
    EXPECT_EQ(first.substr(0, 2), "\n\n");  // page_string is empty here
    EXPECT_NE(first.find("\n\nNAME                                              CHILD PARENT RIN   MRIN\n"
                         "                                                   PAGE  PAGE\n"),
              std::string::npos);
    size_t lines = 0;
    for (char c : first) lines += c == '\n';
    EXPECT_EQ(lines, 66u);
    EXPECT_NE(first.find("Page 4 "), std::string::npos);
    if (n == 57) {
      EXPECT_NE(pages[1].find("Page 5 "), std::string::npos);
    }
    EXPECT_EQ(fake.budget, uint64_t{1} << 30);  // entries released as printed
  }
}

TEST(PageReference, SevenColumnsHoldTheWholePageNumber) {
  const struct {
    int page;
    const char* text;
  } cases[] = {
      {5, ", p 5  "},    {123, ", p 123"},  {999, ", p 999"},  {1000, ",p 1000"},
      {1007, ",p 1007"}, {9999, ",p 9999"}, {10000, ",p10000"}, {99999, ",p99999"},
      {100000, ",100000"}, {1234567, "1234567"},
  };
  for (const auto& c : cases) EXPECT_EQ(page_reference_text(c.page), c.text) << c.page;
}

}  // namespace
