// Reading individuals' note chains from a built notes file: texts over
// several records, from disk and from a memory copy, chains that loop, and
// links that leave the file; each read as strings and as bytes.
#include "dbase/note_chain.h"

#include <gtest/gtest.h>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "testing/database_fixture.h"
#include "testing/note_lines.h"

namespace {

using NoteFileTest = DatabaseTest;

void collect_text(const char* text, size_t n, void* context) {
  static_cast<std::vector<std::string>*>(context)->emplace_back(text, n);
}

// The chain's lines, read both ways: as strings (GN_TREES, GNMEMOS) and as
// the bytes handed out (the GEDCOM export), which must agree, and end alike.
std::vector<std::string> notes_of(uint16_t first_note) {
  std::vector<std::string> lines, texts;
  NoteChainEnd line_end, text_end;
  read_note_chain(first_note, collect_line, &lines, &line_end);
  read_note_chain_text(first_note, collect_text, &texts, &text_end);
  EXPECT_EQ(texts, lines) << "first note " << first_note;
  EXPECT_EQ(text_end.how, line_end.how);
  EXPECT_EQ(text_end.at, line_end.at);
  EXPECT_EQ(text_end.records, line_end.records);
  return lines;
}

uint16_t first_note_of(uint16_t rin) {
  IndividualRecord r;
  read_record(&database.indiv, rin, r.bytes, kIndividualSize);
  return ind_first_note(r);
}

TEST_F(NoteFileTest, TextsReadBackFromDiskAndFromTheCopy) {
  const std::string long_line(79, 'x');
  std::string text =
      "person 1 name=\"Ann /Lee/\"\n"
      "note:\n"
      "|\n"
      "| Born in Ohio.\n"
      "| Moved west in eighteen fifty.\n"
      "|\n"
      "|   \n"
      "| Married twice.\n"
      "person 2 name=\"Bo /Lee/\"\n"
      "person 3 name=\"Cy /Lee/\"\n"
      "note:\n";
  for (int i = 0; i < 12; ++i) text += "| " + long_line + "\n";  // 972 bytes: four records
  std::string dir = build(text);
  open_database_files(dir);

  std::vector<std::string> three(1, "");
  for (int i = 0; i < 12; ++i) three.push_back(long_line);
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "copy" : "disk");
    if (copied) {
      for (DatabaseFile* f : {&database.indiv, &database.name, &database.notes}) ASSERT_TRUE(load_file_to_memory(f));
    }
    ASSERT_EQ(database.notes.copy != nullptr, copied);
    EXPECT_EQ(notes_of(first_note_of(1)),
              (std::vector<std::string>{"", "Born in Ohio.", "Moved west in eighteen fifty.", "",
                                        "Married twice."}));
    EXPECT_EQ(notes_of(first_note_of(2)), std::vector<std::string>{});
    EXPECT_EQ(notes_of(first_note_of(3)), three);
  }
}

TEST_F(NoteFileTest, ChainsThatLoopOrLeaveTheFile) {
  std::string dir = build(
      "note_record 2 next=3 body=\"\\x01one\\x00\"\n"
      "note_record 3 next=2 body=\"\\x00two\\x00\"\n"
      "note_record 4 next=4 body=\"\\x01self\\x00\"\n"
      // The record before the cut ends inside a line: the line is dropped
      // and the next chain starts clean.
      "note_record 5 next=6 body=\"\\x01five\\x00\\x00unfin" + std::string(242, 'i') + "\"\n"
      "note_record 6 next=5 body=\"" + std::string(254, 'j') + "\"\n"
      "note_record 7 next=900 body=\"\\x01seven\\x00\"\n");
  open_database_files(dir);
  struct Case {
    uint16_t first_note;
    std::vector<std::string> lines;
  } cases[] = {
      {2, {"", "one", "two"}},
      {3, {"two", "", "one"}},
      {4, {"", "self"}},
      {5, {"", "five"}},
      {7, {"", "seven"}},  // record 900 lies beyond the end: zeros end the chain
      {900, {}},
      {65535, {}},
      {0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(notes_of(c.first_note), c.lines) << c.first_note;
}

// A notes file without record 1 (shorter than 512 bytes) is read as if the
// missing bytes were zeros: no garbage, no lines.
TEST_F(NoteFileTest, NotesFileWithoutRecordOne) {
  std::string dir = build("person 1 first_note=1\nsize notes 300\n");
  open_database_files(dir);
  EXPECT_EQ(notes_of(first_note_of(1)), std::vector<std::string>{});
  EXPECT_EQ(notes_of(1), std::vector<std::string>{});
}

}  // namespace
