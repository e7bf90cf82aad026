// The export of an individual's notes to NOTES.TXT.
#include "noteedit/notes_export.h"

#include <filesystem>
#include <fstream>

#include "platform/code_page.h"

#include "noteedit/editor_settings.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"

namespace {

using ExportTest = EditorTest;

TEST_F(ExportTest, EditFileHoldsTheEmptyLineTheTitleAndTheNotes) {
  open_database(
      "person 1 sex=M name=\"Aldo Bern /Talmer/\"\n"
      "note:\n| Born in Ohio.\n| Moved west.\n|\n|\n| Married twice.\n"
      "person 2 sex=F name=\"Mary\"\n"
      "person 3 sex=M\n"
      "note_record 9 next=0 body=\"\\x00plain start\"\n"
      "raw indiv 3 first_note u16=9\n");
  struct Case {
    uint16_t rin;
    const char* file;
  } cases[] = {
      {1, "\r\nAldo Bern TALMER-1 (notes)\r\n\r\nBorn in Ohio.\r\nMoved west.\r\n\r\nMarried twice.\r\n"},
      {2, "\r\nMary -2 (notes)\r\n"},  // no surname: a blank before the hyphen
      {3, "\r\n-3 (notes)\r\nplain start\r\n"},
  };
  for (const Case& c : cases) {
    export_notes(c.rin);
    EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), c.file) << c.rin;
    EXPECT_TRUE(edit_lines.text.empty());
  }
  EXPECT_EQ(fake.budget, uint64_t{1} << 30);  // every line given back
}

TEST_F(ExportTest, NoMemoryForALine) {
  open_database("person 1 sex=M\n");
  fake.budget = 1;
  EXPECT_EQ(exit_status_of([] { export_notes(1); }), 1);
  EXPECT_EQ(fake.out, "MALLOC returned NULL in save_line(),2.");
}

TEST_F(ExportTest, EditFileThatCannotBeWrittenEndsTheRun) {
  open_database("person 1 sex=M\n");
  std::filesystem::create_directory(folder + "/NOTES.TXT");  // cannot be created as a file
  EXPECT_EQ(exit_status_of([] { export_notes(1); }), 1);
  EXPECT_EQ(fake.err.find("Unable to create the edit file NOTES.TXT, terminating: "), 0u) << fake.err;
}

// The export replaces NOTES.TXT by a new file: a NOTES.TXT that is a link
// is replaced itself, and the file it pointed to is left as it was; a write
// that fails leaves the old NOTES.TXT and no other file.
TEST_F(ExportTest, EditFileIsReplacedNeverWrittenThrough) {
  open_database("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old.\n");
  const std::string precious = folder + "/precious.txt";
  std::ofstream(precious) << "the user's own text";
  std::filesystem::create_symlink(precious, folder + "/NOTES.TXT");
  export_notes(1);
  EXPECT_EQ(read_whole_file(precious), "the user's own text");
  EXPECT_FALSE(std::filesystem::is_symlink(folder + "/NOTES.TXT"));
  EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), "\r\nAnn LEE-1 (notes)\r\n\r\nOld.\r\n");

  fake.fail_at = fake.writes + 1;
  EXPECT_EQ(exit_status_of([] { export_notes(1); }), 1);
  EXPECT_EQ(fake.err.find("Unable to write the edit file NOTES.TXT, terminating: "), 0u) << fake.err;
  EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), "\r\nAnn LEE-1 (notes)\r\n\r\nOld.\r\n");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // NOTES.TXT and precious.txt
}

TEST_F(ExportTest, Utf8ModeWritesUtf8UnlessTheWordPerfectSwapIsInUse) {
  open_database("person 1 sex=M name=\"J\xC3\xBCrgen /M\xC3\xBCller/\"\nnote:\n| Caf\xC3\xA9 \xE2\x94\x80\n");
  const std::string pc = "\r\nJ\x81rgen M\x81LLER-1 (notes)\r\n\r\nCaf\x82 \xC4\r\n";
  struct Case {
    HostCharset charset;
    const char* wp_name;
    std::string file;
  } cases[] = {
      {kCharsetUtf8, "EDIT", cp437_to_utf8(pc)},  // no byte-order mark, CR LF kept
      {kCharsetUtf8, "WP51", pc},
      {kCharsetCp437, "EDIT", pc},
  };
  for (const Case& c : cases) {
    host_set_charset(c.charset);
    editor_settings.wp_name = c.wp_name;
    export_notes(1);
    EXPECT_EQ(read_whole_file(folder + "/NOTES.TXT"), c.file) << c.wp_name;
  }
}

}  // namespace
