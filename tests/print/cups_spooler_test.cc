// GN_TREES with GN_PRN unset on a machine with a PDF print queue: the
// report goes through gnpdf and lp to a CUPS scheduler of the test's own
// (private configuration in a temporary folder, listening on a socket
// there only, every path inside it, a file:// device there), and the PDF
// that comes out of the spooler holds the report's pages.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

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
  CommandRun run(const std::string& command) const {
    return run_command("export CUPS_SERVER=" + sh_quoted(socket) + "; " + command);
  }

  std::string log() const { return read_whole_file(dir + "/log/error_log") + read_whole_file(dir + "/log/cupsd.out"); }

  ScratchFolder scratch{"cups"};
  std::string dir = scratch.path(), socket;
  pid_t pid = -1;
};

TEST(CupsSpooler, TheDefaultPrinterPrintsTheReportThroughAPdfQueue) {
  if (!installed(kCupsd) || !installed(kPdfDriver)) {
    GTEST_SKIP() << "cupsd or the Generic PDF Printer driver is not installed (Debian: cups, cups-filters): "
                    "the print spooler test is skipped";
  }
  PrivateCups cups;
  ASSERT_TRUE(cups.start()) << cups.log();
  std::string printed = cups.dir + "/out/printed.pdf";
  CommandRun add = cups.run("lpadmin -p gn_pdf_queue -E -v " + sh_quoted("file://" + printed) + " -P " +
                            sh_quoted(kPdfDriver) + " 2>&1");
  ASSERT_EQ(add.status, 0) << add.out << cups.log();
  // The queue becomes the scheduler's default (the scheduler may still be
  // busy with the new queue for a moment).
  CommandRun by_default;
  for (int i = 0; i < 50 && (by_default = cups.run("lpadmin -d gn_pdf_queue 2>&1")).status != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(by_default.status, 0) << by_default.out << cups.log();

  // GN_TREES and gnpdf beside it; lp on PATH; GN_PRN unset.
  TreesFolder f;
  write_whole_file(f.dir + "/bin/gnpdf", read_whole_file(GN_PDF_PATH));
  chmod((f.dir + "/bin/gnpdf").c_str(), 0755);
  const Language& pcl = kLanguages[1];
  write_example_config(f, pcl, GN_SAMPLE_DIR);
  write_whole_file(f.dir + "/input", "M1\n5\n");
  std::string run = "cd " + sh_quoted(f.dir) + " && env -u GN_PRN -u PRINTER -u LPDEST GN_TODAY=2024-03-05 PATH=/usr/bin:/bin bin/GN_TREES ";
  ASSERT_EQ(run_command(run + "t_p=0 <input >/dev/null 2>&1").status, 0);
  std::string pages = f.file("GN_TREE1.TMP");
  ASSERT_FALSE(pages.empty());
  CommandRun printing = cups.run(run + "t_p=1 <input 2>&1");
  ASSERT_EQ(printing.status, 0) << printing.out;
  EXPECT_EQ(printing.out.find("Printer error"), std::string::npos) << printing.out;
  // lp was given the PDF as a file.
  EXPECT_NE(printing.out.find("(1 file(s))"), std::string::npos) << printing.out;

  // The job goes through the queue's filters to the file device.
  bool done = false;
  for (int i = 0; i < 600 && !done; ++i) {
    done = installed(printed) && cups.run("lpstat -o").out.empty();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(done) << cups.run("lpstat -l -o").out << cups.log();
  PdfView pdf = read_pdf(printed);
  std::vector<std::vector<std::string>> expected = expected_pages(pages, pcl);
  ASSERT_EQ(pdf.pages.size(), expected.size()) << cups.log();
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pdf.pages[i].lines, expected[i]) << "page " << i + 1;
  EXPECT_TRUE(pdf.pages.size() == 14u);
  // The job is titled with the report's heading.
  std::string page_log = read_whole_file(cups.dir + "/log/page_log");
  EXPECT_NE(page_log.find("Descendants of Aldwin Corvanne QUENSTAD-1"), std::string::npos) << page_log;
}

}  // namespace
