// GN_TREES with GN_PRN unset on a machine with a PDF print queue: the
// report goes through gnpdf and lp to a CUPS scheduler of the test's own
// (private configuration in a temporary folder, listening on a socket
// there only, every path inside it, a file:// device there), and the PDF
// that comes out of the spooler holds the report's pages; two-sided, the
// odd and the even pages are two jobs, the pause between them. A job's end
// is read from the scheduler's page log (its "total" line), since the file
// device keeps only the last job's file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "pdf_check.h"
#include "testing/scratch_folder.h"

extern char** environ;

namespace {

const char kCupsd[] = "/usr/sbin/cupsd";
const char kPdfDriver[] = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";  // "Generic PDF Printer"

bool installed(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A scheduler of the test's own; stopped (by its pid) and removed at the end.
class PrivateCups {
 public:
  PrivateCups() {
    // The scheduler runs its filters as an unprivileged user when started
    // by root: the folders must be open to it.
    chmod(dir.c_str(), 0755);
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "out", "tmp"}) mkdir((dir + "/" + sub).c_str(), 0755);
    chmod((dir + "/out").c_str(), 0777);
    chmod((dir + "/tmp").c_str(), 01777);
    socket = dir + "/cups.sock";
    write_whole_file(dir + "/etc/cupsd.conf",
               "Listen " + socket + "\n"
               "Browsing No\nBrowseLocalProtocols none\nWebInterface No\nLogLevel info\n"
               "DefaultAuthType None\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    write_whole_file(dir + "/etc/cups-files.conf",
               "ServerRoot " + dir + "/etc\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                   "/cache\nStateDir " + dir + "/state\nTempDir " + dir + "/tmp\nErrorLog " + dir +
                   "/log/error_log\nAccessLog " + dir + "/log/access_log\nPageLog " + dir +
                   "/log/page_log\nPrintcap " + dir + "/printcap\nFileDevice Yes\n" +
                   (getuid() == 0 ? "SystemGroup root\n" : ""));
  }
  ~PrivateCups() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status;
      waitpid(pid, &status, 0);
    }
  }

  bool start() {
    std::string conf = dir + "/etc/cupsd.conf", files = dir + "/etc/cups-files.conf", log = dir + "/log/cupsd.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    int err = posix_spawn(&pid, kCupsd, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    for (int i = 0; i < 200 && !installed(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return installed(socket);
  }

  // A command with lp, lpadmin and lpstat pointed at this scheduler.
  ShellRun run(const std::string& command) const {
    return run_command("export CUPS_SERVER=" + sh_quoted(socket) + "; " + command);
  }

  std::string log() const { return read_whole_file(dir + "/log/error_log") + read_whole_file(dir + "/log/cupsd.out"); }

  ScratchFolder scratch{"cups"};
  std::string dir = scratch.path(), socket;
  pid_t pid = -1;
};

// A scheduler of the test's own with a PDF queue as its default, and
// GN_TREES with gnpdf beside it, the PCL example configuration on the
// sample.
class CupsSpooler : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed(kCupsd) || !installed(kPdfDriver)) {
      GTEST_SKIP() << "cupsd or the Generic PDF Printer driver is not installed (Debian: cups, cups-filters): "
                      "the print spooler test is skipped";
    }
    ASSERT_TRUE(cups.start()) << cups.log();
    ShellRun add = cups.run("lpadmin -p gn_pdf_queue -E -v " + sh_quoted("file://" + printed) + " -P " +
                               sh_quoted(kPdfDriver) + " 2>&1");
    ASSERT_EQ(add.status, 0) << add.out << cups.log();
    // The queue becomes the scheduler's default (the scheduler may still be
    // busy with the new queue for a moment).
    ShellRun by_default;
    for (int i = 0; i < 50 && (by_default = cups.run("lpadmin -d gn_pdf_queue 2>&1")).status != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(by_default.status, 0) << by_default.out << cups.log();
    // GN_TREES and gnpdf beside it; lp on PATH; GN_PRN unset.
    write_whole_file(f.dir + "/bin/gnpdf", read_whole_file(GN_PDF_PATH));
    chmod((f.dir + "/bin/gnpdf").c_str(), 0755);
    write_example_config(f, kLanguages[1], GN_SAMPLE_DIR);
    write_whole_file(f.dir + "/input", "M1\n5\n");
  }

  // GN_TREES in its folder with GN_PRN unset (or `prn`) and `options`.
  std::string trees(const std::string& options, const std::string& prn = "") const {
    return "cd " + sh_quoted(f.dir) + " && env -u GN_PRN -u PRINTER -u LPDEST GN_TODAY=2024-03-05 " +
           "PATH=/usr/bin:/bin " + (prn.empty() ? "" : "GN_PRN=" + sh_quoted(prn) + " ") + "bin/GN_TREES " +
           options;
  }

  // The page files of the report shown on the screen.
  std::string page_file(const std::string& options, const char* name) {
    EXPECT_EQ(run_command(trees("t_p=0 " + options + " <input >/dev/null 2>&1")).status, 0);
    return f.file(name);
  }

  // The jobs the scheduler has finished: the page log's line of each, the
  // total of its pages.
  std::vector<std::string> finished_jobs() const {
    std::vector<std::string> jobs;
    std::istringstream log(read_whole_file(cups.dir + "/log/page_log"));
    for (std::string line; std::getline(log, line);) {
      if (line.find(" total ") != std::string::npos) jobs.push_back(line);
    }
    return jobs;
  }
  // Waits (up to a minute) until `n` jobs are finished.
  bool jobs_finish(size_t n) const {
    for (int i = 0; i < 600; ++i) {
      if (finished_jobs().size() >= n && installed(printed)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The pages of the PDF the file device holds (the last job's) against the
  // pages of a page file.
  void expect_printed(const std::string& pages) {
    PdfView pdf = read_pdf(printed);
    std::vector<std::vector<std::string>> expected = expected_pages(pages, kLanguages[1]);
    ASSERT_EQ(pdf.pages.size(), expected.size()) << cups.log();
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pdf.pages[i].lines, expected[i]) << "page " << i + 1;
  }

  PrivateCups cups;
  std::string printed = cups.dir + "/out/printed.pdf";
  TreesFolder f;
};

TEST_F(CupsSpooler, TheDefaultPrinterPrintsTheReportThroughAPdfQueue) {
  std::string pages = page_file("", "GN_TREE1.TMP");
  ASSERT_FALSE(pages.empty());
  ShellRun printing = cups.run(trees("t_p=1 <input 2>&1"));
  ASSERT_EQ(printing.status, 0) << printing.out;
  EXPECT_EQ(printing.out.find("Printer error"), std::string::npos) << printing.out;
  // lp was given the PDF as a file, and its answer stands on a line of its
  // own, not on the end of the progress line.
  EXPECT_NE(printing.out.find("Printing all pages in numerical order\nrequest id is gn_pdf_queue-1 (1 file(s))\n"),
            std::string::npos)
      << printing.out;

  // The job goes through the queue's filters to the file device.
  ASSERT_TRUE(jobs_finish(1)) << cups.run("lpstat -l -o").out << cups.log();
  expect_printed(pages);
  EXPECT_EQ(read_pdf(printed).pages.size(), 14u);
  // The job is titled with the report's heading.
  std::vector<std::string> jobs = finished_jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find(" total 14 - localhost Descendants of Aldwin Corvanne QUENSTAD-1"), std::string::npos)
      << jobs[0];
}

// Two-sided by hand through the default printer: the odd pages are a job
// of their own, finished before the operator is asked to feed the paper
// back (the key is held back until the test has seen that job's pages),
// and the even pages a second job, started by the key.
TEST_F(CupsSpooler, TwoSidedTheOddPagesArePrintedBeforeThePauseAndTheEvenAfterTheKey) {
  std::string odd = page_file("b_s=1", "GN_TREE1.TMP"), even = f.file("GN_TREE0.TMP");
  ASSERT_FALSE(even.empty());
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, keys[0], 0);
  posix_spawn_file_actions_addclose(&actions, keys[1]);
  std::string line = "export CUPS_SERVER=" + sh_quoted(cups.socket) + "; " + trees("t_p=1 b_s=1 >out 2>err");
  const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(keys[0]);
  ASSERT_EQ(write(keys[1], "M1\n5\n", 6), 6);

  // The pause comes after the odd pages' job has been handed over whole.
  const std::string pause = " 5. Hit key 'c' or 'C' to continue printing.";
  bool paused = false;
  for (int i = 0; i < 600 && !paused; ++i) {
    paused = read_whole_file(f.dir + "/err").find(pause) != std::string::npos;
    if (!paused) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(paused) << read_whole_file(f.dir + "/err");
  std::string before_key = read_whole_file(f.dir + "/out");
  EXPECT_EQ(count_of(before_key, "request id is"), 1u) << before_key;
  ASSERT_TRUE(jobs_finish(1)) << cups.log();
  expect_printed(odd);
  EXPECT_EQ(footer_number(read_pdf(printed).pages.back()), 13);
  // Nothing more while the key is held back: GN_TREES waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(finished_jobs().size(), 1u);
  EXPECT_EQ(cups.run("lpstat -o").out, "");
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);

  ASSERT_EQ(write(keys[1], "c", 1), 1);
  close(keys[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_whole_file(f.dir + "/err");
  EXPECT_NE(read_whole_file(f.dir + "/err").find(pause + "Printing even numbered pages.\n"), std::string::npos);
  ASSERT_TRUE(jobs_finish(2)) << cups.log();
  expect_printed(even);
  std::vector<std::string> jobs = finished_jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[0].find(" 1 [") , std::string::npos) << jobs[0];
  EXPECT_NE(jobs[0].find(" total 7 "), std::string::npos) << jobs[0];
  EXPECT_NE(jobs[1].find(" 2 ["), std::string::npos) << jobs[1];
  EXPECT_NE(jobs[1].find(" total 7 "), std::string::npos) << jobs[1];
  EXPECT_FALSE(f.exists("GN_TREE0.TMP"));  // printed: the page files go
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));
}

// The odd pages' job fails (lp refuses a queue the scheduler does not
// have): its line, no pause, no second job, the page files kept, status 1.
TEST_F(CupsSpooler, AFailingFirstJobGivesItsLineAndNoPause) {
  std::string odd = page_file("b_s=1", "GN_TREE1.TMP");
  ShellRun printing =
      cups.run(trees("t_p=1 b_s=1 <input 2>&1", "|" + f.dir + "/bin/gnpdf --lp -d no_such_queue"));
  EXPECT_EQ(printing.status, 1) << printing.out;
  EXPECT_NE(printing.out.find("): the print command ended with status 1\n"), std::string::npos) << printing.out;
  EXPECT_EQ(count_of(printing.out, "Printer error"), 1u) << printing.out;
  EXPECT_EQ(printing.out.find("Prepare the printer"), std::string::npos) << printing.out;
  EXPECT_EQ(f.file("GN_TREE1.TMP"), odd);
  EXPECT_TRUE(f.exists("GN_TREE0.TMP"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(finished_jobs().empty());
}

}  // namespace
