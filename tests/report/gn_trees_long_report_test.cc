// A report of more than 1000 pages from a generated database: every page
// reference of a spouse line names the page that holds that family.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "testing/trees_process.h"
#include "testing/wait_for.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

// The number in the seven reserved columns: ", p N", ",p NNNN" or ",pNNNNN".
int reference_in(const std::string& columns) {
  size_t digit = columns.find_first_of("0123456789");
  if (digit == std::string::npos) return 0;
  std::string lead = columns.substr(0, digit);
  EXPECT_TRUE(lead == ", p " || lead == ",p " || lead == ",p") << "[" << columns << "]";
  return std::stoi(columns.substr(digit));
}

// A database whose report runs past page 1000.
void build_long_report_database(TreesFolder* f) {
  GeneratorParams p;
  p.individuals = 1500;
  p.families = 500;
  p.generations = 9;
  p.tree_people = 1400;
  p.children_min = 2;
  p.children_max = 4;
  p.marry_fraction = 0.8;
  p.notes_fraction = 1;
  p.note_records = 8;
  f->data_dir = f->dir + "/db";
  mkdir(f->data_dir.c_str(), 0777);
  ASSERT_EQ(build_database_from_text(generate_database_text(p), f->data_dir), "");
  f->write_config(false, false);
}

TEST(GnTreesLongReport, EveryPageReferenceNamesThePageOfItsFamily) {
  TreesFolder f;
  build_long_report_database(&f);
  ProcessRun r = f.run("M1\n20\n");
  ASSERT_EQ(r.status, 0) << r.err;

  // Pages end in "\n\f\r"; each family's heading names its Mrin on the page
  // where the family was placed.
  const std::string pages = f.file("GN_TREE1.TMP");
  std::map<int, int> page_of_family;
  std::vector<std::pair<int, int>> references;  // (mrin, page written)
  int page = 1;
  size_t at = 0;
  while (at < pages.size()) {
    size_t eol = pages.find("\r\n", at);
    if (eol == std::string::npos) break;
    std::string line = pages.substr(at, eol - at);
    at = eol + 2;
    if (!line.empty() && line[0] == '\f') {
      ++page;
      line.erase(0, 2);  // "\f\r" ends the page before; the next line follows
    }
    const std::string heading = "          FAMILY MRIN: ";
    if (line.compare(0, heading.size(), heading) == 0) {
      page_of_family.emplace(std::stoi(line.substr(heading.size())), page);
    }
    size_t mrin_at = line.find("MRIN: ");
    if (line.compare(0, 13, "     SPOUSE: ") == 0 && mrin_at != std::string::npos && mrin_at < 66) {
      ASSERT_EQ(line.size(), 73u) << line;  // the columns never shift
      int mrin = std::stoi(line.substr(mrin_at + 6, 66 - mrin_at - 6));
      references.emplace_back(mrin, reference_in(line.substr(66, 7)));
    }
  }
  ASSERT_GT(page, 1000);
  size_t past_1000 = 0;
  for (const auto& ref : references) {
    ASSERT_EQ(page_of_family.count(ref.first), 1u) << "family " << ref.first << " never placed";
    EXPECT_EQ(ref.second, page_of_family[ref.first]) << "MRIN " << ref.first;
    past_1000 += ref.second >= 1000;
  }
  EXPECT_GT(references.size(), 400u);
  EXPECT_GT(past_1000, 50u);
}

// The report shown on the console through a pipe whose reader stops after
// the first 20000 bytes of the pages: it ends quietly with 141, as SIGPIPE
// would end it, and the page files are kept whole.
TEST(GnTreesLongReport, PipeClosedByItsReaderEndsTheReportQuietly) {
  TreesFolder f;
  build_long_report_database(&f);
  ASSERT_EQ(f.run("M1\n20\n").status, 0);
  const std::string pages = f.file("GN_TREE1.TMP");
  ASSERT_GT(pages.size(), 1000000u);  // far more than a pipe holds
  write_whole_file(f.dir + "/pages/GN_TREE1.TMP", "");
  write_whole_file(f.dir + "/input", "M1\n20\n");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (chdir(f.dir.c_str()) != 0) _exit(99);
    dup2(fds[1], 1);
    int in = open("input", O_RDONLY), err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(err, 2);
    setenv("GN_TODAY", "2024-03-05", 1);
    setenv("GN_CHARSET", "cp437", 1);
    execl("bin/GN_TREES", "GN_TREES", static_cast<char*>(nullptr));
    _exit(98);
  }
  close(fds[1]);
  std::string seen;
  char buf[4096];
  while (seen.find("Descendants of") == std::string::npos || seen.size() < 20000) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 141);
  EXPECT_EQ(read_whole_file(f.dir + "/err").find("Write to the console failed"), std::string::npos);
  // Kept as the printing found it: all the pages, without the printer reset
  // that a finished run writes when it closes the file.
  const std::string kept = f.file("GN_TREE1.TMP");
  EXPECT_TRUE(kept + "\x1b" "E\r\n" == pages) << kept.size() << " of " << pages.size();
}

// A print command that reads nothing, given more than its pipe holds: the
// report waits in its write to the command, and SIGTERM there ends the
// command and the report (143), the page file whole.
TEST(GnTreesLongReport, SigtermWhileTheWriteToAHungPrintCommandWaits) {
  TreesFolder f;
  build_long_report_database(&f);
  f.write_config(false, true);
  write_whole_file(f.dir + "/input", "M1\n20\n");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(f.dir.c_str()) != 0) _exit(99);
    int in = open("input", O_RDONLY), out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644),
        err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("GN_TODAY", "2024-03-05", 1);
    setenv("GN_CHARSET", "cp437", 1);
    setenv("GN_PRN", "|echo $$ > pid; exec sleep 100", 1);
    execl("bin/GN_TREES", "GN_TREES", static_cast<char*>(nullptr));
    _exit(98);
  }
  std::string group;
  ASSERT_TRUE(wait_for([&] {
    group = read_whole_file(f.dir + "/pid");
    return !group.empty() && group.back() == '\n';
  }));
  // The report writes its pages to the pipe until the pipe is full.
  usleep(500000);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 143);
  EXPECT_TRUE(wait_for([&] { return kill(-std::stoi(group), 0) != 0; }));
  EXPECT_NE(read_whole_file(f.dir + "/err").find("the print command was stopped\n"), std::string::npos);
  EXPECT_GT(f.file("GN_TREE1.TMP").size(), 1000000u);
}

}  // namespace
