// The import of an edited NOTES.TXT: the worked example of the choice of
// records, and every refusal, checked record by record with the reader.
#include "noteedit/notes_import.h"

#include <cerrno>
#include <cstring>

#include "dbase/record_layout.h"
#include "noteedit/editor_settings.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"
#include "testing/whole_file.h"

namespace {

const char* const kExample = kWorkedExample;

std::vector<std::string> edited(int count) { return edited_lines(count); }
std::vector<std::string> expected_lines(int count) { return stored_lines(count); }

class ImportTest : public EditorTest {
 protected:
  // Every byte of INDIV2.DAT but Rin's first_note is left as it was.
  void expect_individuals_kept_but(uint16_t rin, const std::vector<uint8_t>& before) {
    std::vector<uint8_t> after = file_bytes("INDIV2.DAT");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      if (i == rin * kIndividualSize + kIndFirstNote || i == rin * kIndividualSize + kIndFirstNote + 1)
        continue;
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  // The worked example (`extra` appended) with Rin's notes imported from an
  // edit file of `lines` lines, read back; *indiv_before, when given, is
  // INDIV2.DAT as it was before the import.
  DecodedDatabase imported_into_example(const std::string& extra, uint16_t rin, int lines,
                                        std::vector<uint8_t>* indiv_before = nullptr) {
    open_database(std::string(kExample) + extra);
    if (indiv_before != nullptr) *indiv_before = file_bytes("INDIV2.DAT");
    write_edit_file(edited(lines));
    EXPECT_EQ(exit_status_of([rin] { import_notes(rin); }), -1) << fake.out;
    close_editor_files();
    return decoded();
  }
  void expect_cleared(const DecodedDatabase& d, std::vector<uint16_t> records) {
    for (uint16_t r : records) {
      ASSERT_LT(r, d.notes.size());
      for (size_t i = kNoteBody; i < kNoteSize; ++i) ASSERT_EQ(d.notes[r][i], 0) << "record " << r;
    }
  }
};

TEST_F(ImportTest, WorkedExampleForAnIndividualWithNotes) {
  struct Case {
    int lines;
    std::vector<uint16_t> chain;
    std::vector<uint16_t> reuse;
    uint16_t count;
  } cases[] = {
      {0, {}, {7, 9, 20, 21}, 30},
      {1, {7}, {9, 20, 21}, 30},
      {4, {7, 9}, {20, 21}, 30},
      {10, {7, 9, 20, 21}, {}, 30},
      {13, {7, 9, 20, 21, 31}, {}, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<uint8_t> indiv_before;
    DecodedDatabase d = imported_into_example("reuse 20,21\n", 12, c.lines, &indiv_before);
    EXPECT_EQ(d.person(12).first_note, c.chain.empty() ? 0 : c.chain[0]);
    if (!c.chain.empty()) {
      EXPECT_EQ(d.notes_of[12].records, c.chain);
      EXPECT_EQ(d.notes_of[12].lines, expected_lines(c.lines));
    }
    EXPECT_EQ(d.reuse_chain, c.reuse);
    EXPECT_EQ(d.notes_count, c.count);
    EXPECT_EQ(d.notes_count, d.notes_records - 1);
    std::vector<uint16_t> released(c.reuse.begin(), c.reuse.end());
    expect_cleared(d, released);
    expect_individuals_kept_but(12, indiv_before);
  }
}

TEST_F(ImportTest, WorkedExampleForAnIndividualWithoutNotes) {
  struct Case {
    const char* reuse;
    int lines;
    std::vector<uint16_t> chain;
    std::vector<uint16_t> reuse_after;
    uint16_t count;
  } cases[] = {
      {"reuse 20,21\n", 1, {20}, {21}, 30},
      {"reuse 20,21\n", 0, {}, {20, 21}, 30},  // 20 taken, cleared, given back
      {"", 1, {31}, {}, 31},
      {"", 4, {31, 32}, {}, 32},
      {"", 0, {}, {31}, 31},  // one cleared record added as the reuse chain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reuse) + std::to_string(c.lines));
    DecodedDatabase d = imported_into_example(c.reuse, 15, c.lines);
    EXPECT_EQ(d.person(15).first_note, c.chain.empty() ? 0 : c.chain[0]);
    if (!c.chain.empty()) {
      EXPECT_EQ(d.notes_of[15].records, c.chain);
    }
    EXPECT_EQ(d.reuse_chain, c.reuse_after);
    EXPECT_EQ(d.notes_count, c.count);
    EXPECT_EQ(d.notes_of[12].records, (std::vector<uint16_t>{7, 9}));
    expect_cleared(d, c.reuse_after);
  }
}

TEST_F(ImportTest, TitleAndBlankLines) {
  struct Case {
    std::vector<std::string> file;
    std::vector<std::string> stored;
  } cases[] = {
      // The title is the first line with anything on it, even blanks.
      {{"", "", "   ", "One", "", "", "Two", "  "}, {"", "One", "", "Two"}},
      // A title the word processor broke in two: the second half is text.
      {{"", "Ines MARDO-12", "(notes)", "One"}, {"", "(notes)", "One"}},
      // A byte 0 inside a line is dropped, not taken as the line's end.
      {{"", "title", std::string("ab\0cd", 5)}, {"", "abcd"}},
  };
  for (const Case& c : cases) {
    open_database(kExample);
    write_edit_file(c.file);
    ASSERT_EQ(exit_status_of([] { import_notes(12); }), -1) << fake.out;
    close_editor_files();
    EXPECT_EQ(decoded().notes_of[12].lines, c.stored);
  }
}

TEST_F(ImportTest, StreamEndingExactlyAtARecordsEnd) {
  // 3 lines of 79 (243 bytes) and one of 9 (11 bytes): 254 bytes, one record,
  // and the old chain's second record goes back to the reuse chain.
  open_database(kExample);
  std::vector<std::string> file = edited(3);
  file.push_back("123456789");
  file.push_back("");
  file.push_back("   ");
  write_edit_file(file);
  ASSERT_EQ(exit_status_of([] { import_notes(12); }), -1) << fake.out;
  close_editor_files();
  DecodedDatabase d = decoded();
  EXPECT_EQ(d.notes_of[12].records, std::vector<uint16_t>{7});
  EXPECT_EQ(d.reuse_chain, std::vector<uint16_t>{9});
  EXPECT_EQ(get_u16(d.notes[7].data(), 0), 0);
}

TEST_F(ImportTest, RefusedTextsWriteNothing) {
  struct Case {
    const char* why;
    std::string description;
    uint16_t rin;
    std::vector<std::string> file;
    int status;
    std::string out;
  } cases[] = {
      {"a line of 80 characters after many good ones", std::string(kExample) + "reuse 20,21\n", 15,
       [] {
         auto f = edited(12);
         f.push_back(std::string(80, 'y'));
         return f;
       }(),
       254,
       "Edited line greater than 79 text characters, program terminated.\n"
       "Word processor margins and type size must be selected to limit\n"
       "line length to 79 text characters. Set values in startup macro.\n\a\a\a\a"
       "Your text is kept in " + host.current_dir() + "/NOTES.TXT; shorten the line and store it again.\n"},
      {"80 blanks", kExample, 12, {"", "t", std::string(80, ' ')}, 254, ""},
      {"no title", kExample, 12, {"", "", ""}, 1,
       "Edited note file ended with out a none blank line."},
      {"a record of another individual's chain", std::string(kExample) + "raw indiv 13 first_note u16=9\n",
       12, edited(4), 1, "Notes file pointer error, run the pointer check; nothing was written."},
      {"a free record that another individual uses",
       std::string(kExample) + "reuse 20,21\nraw indiv 14 first_note u16=21\n", 15, edited(4), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
      {"a record both in the chain and free", std::string(kExample) + "reuse 9,20\n", 12, edited(1), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
      {"a reuse chain that loops back to the record taken",
       std::string(kExample) + "reuse 20,21\nnote_record 21 next=20\n", 15, edited(1), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
      // NOTES2.DAT ends 54 bytes into record 31, which is on the reuse chain
      // and leads back to 20: record 31 counts as in the file, as for the
      // chain walks, so the chain left behind is seen to run into the text.
      {"a reuse chain through the trailing partial record back to the record taken",
       std::string(kExample) + "reuse 20,31\nnote_record 31 next=20\nsize notes 7990\n", 15, edited(1), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
      {"a new record above 32767", std::string(kExample) + "header notes 32767\n", 15, edited(1), 1,
       "Notes file is full; nothing was written."},
      // Another individual's chain that names a record beyond the end of the
      // file owns that number: taken as a new record, it would carry on that
      // chain into this text.
      {"a new record that another first_note names beyond the end",
       "person 3 name=\"A /B/\"\nperson 5 first_note=6\nrecords notes 5\n", 3, edited(4), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
      {"a new record that another chain's link names beyond the end",
       std::string(kExample) + "notes chain 13 22\nnote_record 22 next=31\n", 15, edited(1), 1,
       "Notes file pointer error, run the pointer check; nothing was written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    open_database(c.description);
    std::vector<uint8_t> indiv = file_bytes("INDIV2.DAT");
    std::vector<uint8_t> notes = file_bytes("NOTES2.DAT");
    write_edit_file(c.file);
    fake.out.clear();
    EXPECT_EQ(exit_status_of([&] { import_notes(c.rin); }), c.status);
    if (!c.out.empty()) {
      EXPECT_EQ(fake.out, c.out);
    }
    close_editor_files();
    EXPECT_EQ(file_bytes("INDIV2.DAT"), indiv);
    EXPECT_EQ(file_bytes("NOTES2.DAT"), notes);
  }
}

// A read of NOTES.TXT that fails partway (the fake's k-th read and the
// ones after it give nothing, as a disk that cannot give a sector) stores
// nothing: the lines before it are not the user's whole text. NOTES.TXT is
// read 64 KiB a read; the files below take four reads and a fifth that
// finds the end.
TEST_F(ImportTest, AFailedReadOfTheEditFileStoresNothing) {
  std::vector<std::string> long_text = {"title"};
  for (int i = 1; i < 3000; ++i) long_text.push_back(std::to_string(i) + std::string(74, 'x'));
  for (std::string& l : long_text) l.resize(78, 'x');  // 80 bytes a line: 240,000 in all
  // A Ctrl-Z as the first block's last byte, inside a line: whether it ends
  // the file is known only from the next read.
  std::vector<std::string> ctrl_z_at_the_edge = long_text;
  ctrl_z_at_the_edge[819] = std::string(15, 'z') + '\x1A' + "after the mark";
  struct Case {
    const char* why;
    const std::vector<std::string>* file;
    int read_fail_at;
  } cases[] = {
      {"the first read", &long_text, 1},
      {"the second read", &long_text, 2},
      {"the third read", &long_text, 3},
      {"the last read with bytes", &long_text, 4},
      {"the read after a Ctrl-Z at a block's edge", &ctrl_z_at_the_edge, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    open_database(std::string(kExample) + "reuse 20,21\n");
    const std::vector<uint8_t> indiv = file_bytes("INDIV2.DAT"), notes = file_bytes("NOTES2.DAT");
    write_edit_file(*c.file);
    const std::string text_before = read_whole_file(folder + "/NOTES.TXT");
    fake.out.clear();
    fake.err.clear();
    fake.reads = 0;
    fake.read_fail_at = c.read_fail_at;
    EXPECT_EQ(exit_status_of([] { import_notes(12); }), 1);
    fake.read_fail_at = 0;
    EXPECT_EQ(fake.err, "Unable to read the edited NOTES.TXT file, nothing was stored: " +
                            std::string(std::strerror(EIO)) + "\n");
    EXPECT_EQ(fake.out, "");
    close_editor_files();
    EXPECT_EQ(file_bytes("INDIV2.DAT"), indiv);
    EXPECT_EQ(file_bytes("NOTES2.DAT"), notes);
    EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), text_before);
  }
  // Without a failure the same files are stored whole.
  for (const std::vector<std::string>* file : {&long_text, &ctrl_z_at_the_edge}) {
    open_database(std::string(kExample) + "reuse 20,21\n");
    write_edit_file(*file);
    EXPECT_EQ(exit_status_of([] { import_notes(12); }), -1) << fake.out << fake.err;
    close_editor_files();
    std::vector<std::string> text = {""};  // the first line's paragraph mark
    text.insert(text.end(), file->begin() + 1, file->end());  // the title dropped
    EXPECT_TRUE(decoded().notes_of[12].lines == text);
  }
}

TEST_F(ImportTest, HeaderCountsEveryRecordTheImportLeavesWhole) {
  // NOTES2.DAT ends inside record 3, Rin 3's only record; the release of an
  // empty text writes it whole, so the file holds records 0..3.
  open_database("person 3 name=\"A /B/\"\nnote:\n| Old.\nnotes chain 3 3\nsize notes 1020\n");
  write_edit_file({"", "title"});
  ASSERT_EQ(exit_status_of([] { import_notes(3); }), -1) << fake.out;
  close_editor_files();
  DecodedDatabase d = decoded();
  EXPECT_EQ(file_bytes("NOTES2.DAT").size(), 1024u);
  EXPECT_EQ(d.notes_count, 3);
  EXPECT_EQ(d.reuse_chain, std::vector<uint16_t>{3});
  EXPECT_EQ(d.person(3).first_note, 0);
}

TEST_F(ImportTest, DamagedChainsAreEndedWhereTheyGoWrong) {
  struct Case {
    const char* why;
    const char* extra;
    uint16_t rin;
    int lines;
    std::vector<uint16_t> chain;
    std::vector<uint16_t> reuse;
    std::vector<uint16_t> rin14;  // Rin 14's chain afterwards
  } cases[] = {
      // 7 -> 9 -> 7: the chain is 7, 9; 9 is released and leads to 20.
      {"own chain in a circle", "reuse 20,21\nnote_record 9 next=7\n", 12, 1, {7}, {9, 20, 21}, {}},
      // A first_note beyond the end of the file: the individual has no notes.
      {"first_note outside the file", "reuse 20,21\nraw indiv 15 first_note u16=500\n", 15, 1, {20},
       {21}, {}},
      // The reuse chain loops, but both records are taken: nothing is left.
      {"reuse chain in a circle, used up", "reuse 20,21\nnote_record 21 next=20\n", 15, 4, {20, 21},
       {}, {}},
      // The header counts fewer records than the file holds: record 26 is
      // Rin 14's, and the new record is the first beyond the real end.
      {"header count below the file's", "notes chain 14 26\nheader notes 25\n", 15, 1, {31}, {}, {26}},
      // NOTES2.DAT ends 54 bytes into record 31, which the header does not
      // count: no chain names it, so it is the first new record (left, it
      // would be a record of no chain once the file grows past it) ...
      {"a trailing partial record of no chain", "size notes 7990\n", 15, 1, {31}, {}, {}},
      // ... unless a chain names it.
      {"a trailing partial record of another chain", "size notes 7990\nraw indiv 14 first_note u16=31\n",
       15, 1, {32}, {}, {31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string description = std::string(kExample) + c.extra;
    open_database(description);
    write_edit_file(edited(c.lines));
    ASSERT_EQ(exit_status_of([&] { import_notes(c.rin); }), -1) << fake.out;
    close_editor_files();
    DecodedDatabase d = decoded();
    EXPECT_EQ(d.notes_of[c.rin].records, c.chain);
    EXPECT_EQ(d.notes_of[c.rin].lines, expected_lines(c.lines));
    EXPECT_EQ(d.reuse_chain, c.reuse);
    EXPECT_EQ(d.notes_count, d.notes_records - 1);
    EXPECT_EQ(d.notes_of.count(14) ? d.notes_of[14].records : std::vector<uint16_t>{}, c.rin14);
  }
}

// The checks of a UTF-8 edit file: letters stored as their PC bytes, or the
// whole text refused with the first line it cannot store named, and a key to
// edit again or Q to leave the notes unstored.
TEST_F(ImportTest, Utf8EditFileIsStoredAsPcBytesOrRefusedWhole) {
  const std::string euro = "\xE2\x82\xAC", e_acute = "\xC3\xA9";
  const std::string again = "Hit any key to edit the notes again, or Q to leave them unstored.\n";
  const std::string kStored = "(stored)";
  struct Case {
    const char* why;
    HostCharset charset;
    const char* wp_name;
    std::vector<std::string> file;
    std::string keys;
    int outcome;       // ImportOutcome, or -exit status
    std::vector<std::string> stored;  // Rin 12's lines afterwards, when stored
    std::string out;   // what the console got, when refused
  } cases[] = {
      {"letters, box drawing, beta and mu", kCharsetUtf8, "EDIT",
       {"", "title", "", "Caf" + e_acute + " \xE2\x94\x80 \xCE\xB2\xCE\xBC"}, "", kImportStored,
       {"", "Caf\x82 \xC4 \xE1\xE6"}, ""},
      {"a combining accent", kCharsetUtf8, "EDIT", {"", "title", "Cafe\xCC\x81"}, "", kImportStored,
       {"", "Caf\x82"}, ""},
      {"a byte-order mark on the empty first line", kCharsetUtf8, "EDIT",
       {"\xEF\xBB\xBF", "title", "", "x"}, "", kImportStored, {"", "x"}, ""},
      {"the title is never checked", kCharsetUtf8, "EDIT", {"", euro + " \xFF", "", "ok"}, "",
       kImportStored, {"", "ok"}, ""},
      {"79 characters in 158 bytes", kCharsetUtf8, "EDIT", {"t", [&] {
         std::string l;
         for (int i = 0; i < 79; ++i) l += e_acute;
         return l;
       }()}, "", kImportStored, {"", std::string(79, '\x82')}, ""},
      {"80 characters", kCharsetUtf8, "EDIT", {"t", std::string(80, 'x')}, "", -254, {}, ""},
      {"a euro sign, then a key", kCharsetUtf8, "EDIT", {"", "title", "", "Caf\xC3\xA9 " + euro}, "x",
       kImportEditAgain, {},
       "Line 4 of NOTES.TXT holds U+20AC (" + euro +
           "), which the notes file cannot store; nothing was stored.\n" + again},
      {"a euro sign, then Q", kCharsetUtf8, "EDIT", {"", "title", euro}, "Q", kImportNotStored, {},
       "Line 3 of NOTES.TXT holds U+20AC (" + euro +
           "), which the notes file cannot store; nothing was stored.\n" + again},
      {"a euro sign, then q", kCharsetUtf8, "EDIT", {"title", euro}, "q", kImportNotStored, {}, ""},
      {"a euro sign, then the end of input", kCharsetUtf8, "EDIT", {"title", euro}, "",
       kImportNotStored, {}, ""},
      {"a byte that is not UTF-8", kCharsetUtf8, "EDIT", {"", "title", "ok", "Caf\xE9" "x", euro}, "Q",
       kImportNotStored, {},
       "Line 4 of NOTES.TXT holds bytes that are not UTF-8 (0xE9); nothing was stored.\n" + again},
      {"the remains of a sequence", kCharsetUtf8, "EDIT", {"title", "\xE2\x82" "x"}, "Q",
       kImportNotStored, {},
       "Line 2 of NOTES.TXT holds bytes that are not UTF-8 (0xE2 0x82); nothing was stored.\n" + again},
      {"a C1 control code is named without itself", kCharsetUtf8, "EDIT", {"title", "\xC2\x9B"}, "Q",
       kImportNotStored, {},
       "Line 2 of NOTES.TXT holds U+009B, which the notes file cannot store; nothing was stored.\n" +
           again},
      {"a refusal comes before the length limit", kCharsetUtf8, "EDIT",
       {"title", std::string(100, 'x') + euro}, "Q", kImportNotStored, {}, ""},
      {"the WordPerfect swap: PC bytes as they are", kCharsetUtf8, "WP51",
       {"", "title", "", "Caf\x82", e_acute}, "", kImportStored, {"", "Caf\x82", e_acute}, ""},
      {"cp437: PC bytes as they are", kCharsetCp437, "EDIT", {"", "title", "", "Caf\x82"}, "",
       kImportStored, {"", "Caf\x82"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    open_database(std::string(kExample) + "reuse 20,21\n");
    host_set_charset(c.charset);
    editor_settings.wp_name = c.wp_name;
    std::vector<uint8_t> indiv = file_bytes("INDIV2.DAT"), notes = file_bytes("NOTES2.DAT");
    write_edit_file(c.file);
    std::string edit_file = read_whole_file(folder + "/NOTES.TXT");
    fake.out.clear();
    fake.keys = c.keys;
    fake.key_pos = 0;
    int outcome = -1;
    int status = exit_status_of([&] { outcome = import_notes(12); });
    EXPECT_EQ(status == -1 ? outcome : -status, c.outcome) << fake.out;
    close_editor_files();
    if (c.outcome == kImportStored) {
      EXPECT_EQ(decoded().notes_of[12].lines, c.stored);
    } else {
      EXPECT_EQ(file_bytes("INDIV2.DAT"), indiv);
      EXPECT_EQ(file_bytes("NOTES2.DAT"), notes);
      if (!c.out.empty()) {
        EXPECT_EQ(fake.out, c.out);
      }
    }
    EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), edit_file);  // as the user wrote it
  }
}

}  // namespace
