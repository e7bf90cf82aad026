// The notes-file pointer check, over databases damaged with raw overrides.
#include "noteedit/pointer_check.h"

#include "platform/host_fake.h"
#include "testing/editor_fixture.h"

namespace {

using PointerCheckTest = EditorTest;

const char kErrors[] = "POINTER ERRORS DETECTED, RUN GNVFY and/or GNVFY/F.\n";
const char kClean[] = "NO POINTER ERRORS DETECTED.\n";

TEST_F(PointerCheckTest, UndamagedFileReportsItsCountsAndReuseList) {
  open_database(
      "person 1 sex=M\nnote:\n| One.\n"
      "person 2 sex=F\nnote:\n| Two.\n"
      "person 3 sex=M\n"
      "reuse 4,5\n");
  check_note_pointers();
  EXPECT_EQ(fake.out, "The working directory is " + db + "/.\n" + kClean +
                          "Number of records from file header = 5\n"
                          "Number of records from file size = 5\n"
                          "\nReuse list record numbers are:\n"
                          "         4         5"
                          "\nReuse list length = 2\n");
}

TEST_F(PointerCheckTest, Findings) {
  struct Case {
    const char* why;
    const char* description;
    std::vector<std::string> lines;  // each found in the report, in this order
    bool clean;
  } cases[] = {
      {"a chain in a circle", "person 1\nperson 2\nnotes chain 1 2,3,4\nnote_record 4 next=3\n",
       {"Pointer error: Record 4 loops back to record 3.\n"}, false},
      {"two individuals share a record",
       "person 1\nperson 2\nperson 3\nnotes chain 1 2,3\nnotes chain 3 4,3\n",
       {"Pointer error: Rin 3 and Rin 1 both use record 3.\n"}, false},
      {"a record in a chain and on the reuse list", "person 1\nnotes chain 1 2,3\nreuse 4,3\n",
       {"Pointer error: Note record 3 is used by Rin 1 and is in reuse chain.\n"}, false},
      {"a reuse list in a circle", "person 1\nreuse 2,3,4\nnote_record 4 next=2\n",
       {"Pointer error: Record 4 loops back to record 2.\n",
        "         2         3         4\nReuse list length = 3\n"}, false},
      {"an unassigned record", "person 1\nnotes chain 1 2\nrecords notes 4\n",
       {"Pointer error: Note record 3 is not assigned.\n"}, false},
      {"header one below the file", "person 1\nnotes chain 1 2\nheader notes 1\n",
       {"File header record number error.\n", "Number of records from file header = 1\n"
                                              "Number of records from file size = 2\n"}, false},
      // Rin 2 = the INDIV2.DAT count: not checked, so its record is unowned.
      {"the last Rin is not checked", "person 1\nnotes chain 1 2\nheader indiv 2\nperson 2\nnotes chain 2 3\n",
       {"Pointer error: Note record 3 is not assigned.\n"}, false},
      {"a first_note outside the file", "person 1\nraw indiv 1 first_note u16=500\n",
       {"Pointer error: Rin 1 points outside the file to record 500.\n"}, false},
      {"a link that is negative as a signed number", "person 1\nnotes chain 1 2\nnote_record 2 next=40000\n",
       {"Pointer error: Record 2 points outside the file to record -25536.\n"}, false},
      {"a reuse head outside the file", "person 1\nnote_record 1 next=9\n",
       {"Pointer error: Record 1 points outside the file to record 9.\n"}, false},
      {"six free records fill the first line", "person 1\nreuse 2,3,4,5,6,7\n",
       {"         2         3         4         5         6         7\nReuse list length = 6\n"},
       true},
      {"a seventh starts the second line", "person 1\nreuse 2,3,4,5,6,7,8\n",
       {"         6         7\n         8\nReuse list length = 7\n"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    open_database(c.description);
    fake.out.clear();
    check_note_pointers();
    size_t at = 0;
    for (const std::string& line : c.lines) {
      size_t found = fake.out.find(line, at);
      ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << fake.out;
      at = found + line.size();
    }
    EXPECT_NE(fake.out.find(c.clean ? kClean : kErrors), std::string::npos) << fake.out;
    close_editor_files();
  }
}

TEST_F(PointerCheckTest, EachSharedRecordIsReportedOnce) {
  // Rin 2's chain runs into Rin 1's chain 2 -> 3 -> 4 -> 2 and follows it.
  open_database("person 1\nperson 2\nnotes chain 1 2,3,4\nnote_record 4 next=2\nnotes chain 2 5\n"
                "note_record 5 next=3\n");
  check_note_pointers();
  for (const char* line : {"Rin 2 and Rin 1 both use record 3.", "Rin 2 and Rin 1 both use record 4.",
                           "Rin 2 and Rin 1 both use record 2."}) {
    size_t first = fake.out.find(line);
    EXPECT_NE(first, std::string::npos) << line;
    EXPECT_EQ(fake.out.find(line, first + 1), std::string::npos) << line;
  }
}

}  // namespace
