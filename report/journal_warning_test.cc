// The warning of an unfinished notes import: one line at start, and the
// report goes on from the files as they are. And the notes file's data lock,
// held while those files are read.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host_fake.h"
#include "testing/report_fixture.h"

namespace {

const char kWarning[] =
    "Warning: NOTES2.JNL shows an unfinished notes import; run GNMEMOS to repair the notes file.";

struct JournalCase {
  const char* what;
  bool journal;
};

void set_up(ReportFixture* fx, bool journal) {
  fx->build_database("person 1 sex=M name=\"Adam /Abel/\"\nfamily 1 husband=1\n");
  fx->write_config(TestConfig{});
  // The report reads its head only (it names an import's journal); only
  // GNMEMOS reads the rest.
  if (journal) {
    std::ofstream(fx->db_dir + "/NOTES2.JNL", std::ios::binary) << std::string("GNNOTJNL\x02\0\x01\0torn", 16);
  }
}

TEST(JournalWarning, OneLineWhenAJournalIsPending) {
  const JournalCase cases[] = {{"journal left by an import", true}, {"no journal", false}};
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Shown before the dialogue: still on the screen when the user quits.
    {
      ReportFixture fx;
      set_up(&fx, c.journal);
      EXPECT_EQ(fx.run("Q").status, 0);
      std::string shown = fake_screen_row(13);
      if (c.journal) shown.resize(80, ' ');  // the line runs on into row 14
      EXPECT_EQ(shown + fake_screen_row(14), c.journal ? kWarning : "");
    }
    ReportFixture fx;
    set_up(&fx, c.journal);
    ReportRun r = fx.run("M1\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.page1.find("FAMILY MRIN: 1"), std::string::npos);
    size_t at = r.err.find(std::string(kWarning) + "\n");
    if (c.journal) {
      // In the stream, right after the memory-copy lines.
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(r.err.substr(0, at).rfind("Memory available = "), r.err.find("Memory available = "));
      EXPECT_EQ(r.err.find(kWarning, at + 1), std::string::npos);  // once
      EXPECT_EQ(read_whole_file(fx.db_dir + "/NOTES2.JNL").size(), 16u);  // left for GNMEMOS
    } else {
      EXPECT_EQ(r.err.find("NOTES2.JNL"), std::string::npos);
    }
  }
}

// The notes file's data lock is held for reading around the memory copies
// and around the walk only: a quit at the dialogue leaves it let go, and a
// store that holds it makes the report wait, saying so at row 13.
TEST(DataLock, HeldForReadingWhileTheFilesAreRead) {
  {
    ReportFixture fx;
    set_up(&fx, false);
    EXPECT_EQ(fx.run("Q").status, 0);
    EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"read", "release"}));
  }
  ReportFixture fx;
  set_up(&fx, false);
  fake.data_lock_busy = 12;  // a store holds it for 1.2 seconds
  ReportRun r = fx.run("M1\n1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"read", "release", "read", "release"}));
  EXPECT_NE(r.err.find("Waiting for another program to finish with the notes file...\n"), std::string::npos);
  EXPECT_NE(r.page1.find("FAMILY MRIN: 1"), std::string::npos);
}

}  // namespace
