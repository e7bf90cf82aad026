// GN_TREES as a process on the sample database, five generations from
// family 1 with notes, for each combination of t_p and b_s. The page files
// are compared byte for byte with reviewed copies under expected/; what
// reaches the printer is the preamble and those same pages.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/code_page.h"
#include "testing/report_fixture.h"
#include "testing/shell_run.h"
#include "testing/trees_process.h"
#include "testing/wait_for.h"
#include "tools/db_builder.h"

namespace {

const char kInput[] = "M1\n5\n";
const std::string kPreamble = "\x1b" "E" "\x1b" "&l66P" "\x1b" "(s10H";
const std::string kResetLine = "\x1b" "E\r\n";  // printer_reset closing GN_TREE1.TMP
const std::string kReset0 = "\x1b" "E";          // and GN_TREE0.TMP

std::string expected(const std::string& name) {
  std::string bytes = read_whole_file(std::string(GN_EXPECTED_DIR) + "/" + name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

std::string without(const std::string& s, const std::string& tail) {
  EXPECT_GE(s.size(), tail.size());
  EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
  return s.substr(0, s.size() - tail.size());
}

TEST(GnTreesProcess, ConsoleAllPages) {
  TreesFolder f;
  f.write_config(false, false);
  ProcessRun r = f.run(kInput);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string pages = f.file("GN_TREE1.TMP");
  EXPECT_EQ(pages, expected("all_pages.TMP"));
  EXPECT_FALSE(f.exists("GN_TREE0.TMP"));
  EXPECT_EQ(count_of(pages, "\n\f\r"), 14u);            // pages
  EXPECT_EQ(count_of(pages, "CHILD PARENT RIN   MRIN"), 1u);  // the last one the index
  // The console shows the file as it was before printer_reset, with LF.
  EXPECT_NE(r.out.find(without_cr(without(pages, kResetLine))), std::string::npos);
  EXPECT_EQ(r.prn, "");  // no print job started
}

TEST(GnTreesProcess, ConsoleTwoSidedShowsOddPagesOnly) {
  TreesFolder f;
  f.write_config(true, false);
  ProcessRun r = f.run(kInput);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string odd = f.file("GN_TREE1.TMP"), even = f.file("GN_TREE0.TMP");
  EXPECT_EQ(odd, expected("odd_pages.TMP"));
  EXPECT_EQ(even, expected("even_pages.TMP"));
  EXPECT_EQ(count_of(odd, "\n\f\r"), 7u);
  EXPECT_EQ(count_of(even, "\n\f\r"), 7u);  // the index page, 14, among them
  EXPECT_NE(r.out.find(without_cr(without(odd, kResetLine))), std::string::npos);
  EXPECT_EQ(r.out.find("Page 2 "), std::string::npos);
  // Taken in turns, odd and even pages are the pages of the one-sided report.
  std::string all = expected("all_pages.TMP"), merged = kPreamble;
  size_t o = kPreamble.size(), e = kPreamble.size();
  const std::string end = "\n\f\r";
  for (int page = 1;; ++page) {
    std::string& from = page % 2 ? odd : even;
    size_t& at = page % 2 ? o : e;
    size_t stop = from.find(end, at);
    if (stop == std::string::npos) break;
    merged += from.substr(at, stop + end.size() - at);
    at = stop + end.size();
  }
  EXPECT_EQ(merged + kResetLine, all);
  EXPECT_EQ(r.prn, "");
}

TEST(GnTreesProcess, PrinterAllPagesInOrder) {
  TreesFolder f;
  f.write_config(false, true);
  ProcessRun r = f.run(kInput);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.prn, kPreamble + without(expected("all_pages.TMP"), kResetLine));
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));  // deleted after printing
  EXPECT_NE(r.err.find("Printing all pages in numerical order"), std::string::npos);
}

TEST(GnTreesProcess, PrinterTwoSidedOddThenEvenAfterThePause) {
  TreesFolder f;
  f.write_config(true, true);
  // After the dialogue the operator pause reads keys until 'c'.
  ProcessRun r = f.run(std::string(kInput) + "xyc");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.prn, kPreamble + without(expected("odd_pages.TMP"), kResetLine) + "\f\r" +
                       without(expected("even_pages.TMP"), kReset0));
  EXPECT_FALSE(f.exists("GN_TREE0.TMP"));
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));
  EXPECT_NE(r.err.find(" 5. Hit key 'c' or 'C' to continue printing."), std::string::npos);
  EXPECT_NE(r.err.find("Printing even numbered pages."), std::string::npos);
}

TEST(GnTreesProcess, OptionsOnTheCommandLineOverrideTheConfiguration) {
  TreesFolder f;
  f.write_config(true, true);  // both on in the file, both off by option
  ProcessRun r = f.run(kInput, "T_P=0 b_s=0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
}

TEST(GnTreesProcess, PrinterFailureKeepsThePageFiles) {
  TreesFolder f;
  f.write_config(false, true);
  // A print command that fails: the host reports it, the pages stay.
  std::string cmd = "cd '" + f.dir + "' && printf 'M1\\n5\\n' | GN_TODAY=2024-03-05 GN_PRN='|exit 3' "
                    "bin/GN_TREES >out 2>err";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
}

// GN_TREES started in `f` with GN_PRN set to `prn`, its input the report's;
// its process number.
pid_t start_report(const TreesFolder& f, const std::string& prn) {
  write_whole_file(f.dir + "/input", kInput);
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
    setenv("GN_PRN", prn.c_str(), 1);
    execl("bin/GN_TREES", "GN_TREES", static_cast<char*>(nullptr));
    _exit(98);
  }
  return pid;
}

// A print command that hangs (it reads nothing and never ends) while
// GN_TREES waits for it: a termination signal, Ctrl-C or a hang-up ends the
// command's whole process group (SIGTERM, and SIGKILL after 5 seconds for
// one that ignores SIGTERM), then the report with 128 + the signal, its
// line on standard error, the page file kept.
TEST(GnTreesProcess, AHungPrintCommandIsEndedWithTheReportBySignals) {
  struct Case {
    const char* what;
    int signal;
    const char* command;  // writes its shell's process number (its group) to pid
  } cases[] = {
      {"SIGTERM", SIGTERM, "|echo $$ > pid; exec sleep 100"},
      {"SIGINT", SIGINT, "|echo $$ > pid; exec sleep 100"},
      {"SIGHUP", SIGHUP, "|echo $$ > pid; exec sleep 100"},
      {"SIGTERM, ignored by the command", SIGTERM, "|trap '' TERM; echo $$ > pid; sleep 100; sleep 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreesFolder f;
    f.write_config(false, true);
    pid_t report = start_report(f, c.command);
    std::string group;
    ASSERT_TRUE(wait_for([&] {
      group = read_whole_file(f.dir + "/pid");
      return !group.empty() && group.back() == '\n';
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(report, c.signal);
    int status = 0;
    waitpid(report, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    // Nothing of the command runs (what SIGKILL ended is reaped at once).
    EXPECT_TRUE(wait_for([&] { return kill(-std::stoi(group), 0) != 0; }));
    EXPECT_NE(read_whole_file(f.dir + "/err").find("Printer error (" + std::string(c.command) +
                                                   "): the print command was stopped\n"),
              std::string::npos)
        << read_whole_file(f.dir + "/err");
    // The page file as the printing found it (the closing reset of a
    // finished run is not written).
    EXPECT_TRUE(f.file("GN_TREE1.TMP") + kResetLine == expected("all_pages.TMP"));
  }
}

// Started with standard output closed, the report shown on the console must
// not land in the page file that took descriptor 1.
TEST(GnTreesProcess, ClosedStandardOutputLeavesThePageFileWhole) {
  TreesFolder f;
  f.write_config(false, false);
  std::string cmd = "cd '" + f.dir + "' && printf 'M1\\n5\\n' | GN_CHARSET=cp437 GN_TODAY=2024-03-05 bin/GN_TREES >&- 2>&-";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(rc), 0);
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
}

// While a store of GNMEMOS holds the notes file (here a stand-in that takes
// the same lock for writing), the report waits before it reads, says so on
// standard error after a second, and goes on once the store is done.
TEST(GnTreesProcess, ReportWaitsWhileAStoreHoldsTheNotesFile) {
  TreesFolder f;
  f.data_dir = f.dir + "/db";
  ASSERT_EQ(std::system(("mkdir '" + f.data_dir + "' && cp '" GN_SAMPLE_DIR "'/*.DAT '" + f.data_dir + "'").c_str()), 0);
  f.write_config(false, false);
  const std::string ready = f.dir + "/ready", go = f.dir + "/go";
  ASSERT_EQ(std::system(("'" GN_LOCK_HOLDER "' '" + f.data_dir + "/NOTES2.DAT' write '" + ready + "' '" + go +
                         "' &").c_str()), 0);
  ASSERT_TRUE(wait_for([&] { return access(ready.c_str(), F_OK) == 0; }));
  ProcessRun r;
  std::thread report([&] { r = f.run(kInput); });
  const std::string waiting = "Waiting for another program to finish with the notes file...";
  bool said = wait_for([&] { return read_whole_file(f.dir + "/err").find(waiting) != std::string::npos; });
  EXPECT_TRUE(said);
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));  // nothing read or written yet
  write_whole_file(go, "");
  report.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
}

// A console stream that takes no more text (here /dev/full, at the first
// prompt): the report ends with status 1 and says so on the other stream.
// (A closed pipe in the middle of the pages: GnTreesLongReport.)
TEST(GnTreesProcess, ConsoleThatFailsEndsTheReportWithItsLine) {
  const struct {
    const char* redirections;
    const char* other;  // where the line goes
  } cases[] = {{">/dev/full 2>said", "said"}, {">said 2>/dev/full", "said"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirections);
    TreesFolder f;
    f.write_config(false, false);
    std::string cmd = "cd '" + f.dir + "' && printf 'M1\\n5\\n' | GN_CHARSET=cp437 GN_TODAY=2024-03-05 bin/GN_TREES " + c.redirections;
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(read_whole_file(f.dir + "/" + c.other).find("Write to the console failed: No space left on device.\n"),
              std::string::npos)
        << read_whole_file(f.dir + "/" + c.other);
  }
}

TEST(GnTreesProcess, QuitAtTheFirstQuestionWritesNothing) {
  TreesFolder f;
  f.write_config(false, false);
  ProcessRun r = f.run("Q");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(f.exists("GN_TREE1.TMP"));
}

TEST(GnTreesProcess, MissingConfigurationFile) {
  TreesFolder f;
  // (The tests' user folder is one that does not exist: testing/test_main.cc.)
  ProcessRun r = f.run("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Unable to open file GN_TREES.CFG, terminating program.\n"
                   "Looked in: " + f.dir + "/bin, /nonexistent/config/gn, /etc/gn\n");
  r = f.run("", "", "GN_CONFIG_DIR='" + f.dir + "/cfg'");
  EXPECT_EQ(r.out, "Unable to open file GN_TREES.CFG, terminating program.\n"
                   "Looked in: " + f.dir + "/cfg (GN_CONFIG_DIR)\n");
}

// The configuration where Linux keeps it: the user's folder (by
// XDG_CONFIG_HOME, else HOME) when none lies beside the program, and the
// folder GN_CONFIG_DIR names in place of every other.
TEST(GnTreesProcess, ConfigurationFromTheUsersFolderOrGnConfigDir) {
  TreesFolder f;
  f.write_config(false, false);
  std::string config = read_whole_file(f.dir + "/bin/GN_TREES.CFG");
  std::remove((f.dir + "/bin/GN_TREES.CFG").c_str());
  struct Case {
    const char* folder;  // below f.dir
    std::string env;
  } cases[] = {
      {"xdg/gn", "XDG_CONFIG_HOME='" + f.dir + "/xdg'"},
      {"home/.config/gn", "HOME='" + f.dir + "/home' XDG_CONFIG_HOME="},
      {"only", "GN_CONFIG_DIR='" + f.dir + "/only'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::string folder = f.dir + "/" + c.folder;
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    write_whole_file(folder + "/GN_TREES.CFG", config);
    ProcessRun r = f.run("M1\n1\n", "p_n=0", c.env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Descendants of"), std::string::npos) << r.out;
    std::remove((folder + "/GN_TREES.CFG").c_str());
  }
  // GN_CONFIG_DIR alone: a file beside the program is not read then.
  write_whole_file(f.dir + "/bin/GN_TREES.CFG", config);
  ProcessRun r = f.run("M1\n1\n", "", "GN_CONFIG_DIR='" + f.dir + "/only'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Unable to open file GN_TREES.CFG"), 0u) << r.out;
}

// Names and notes with PC letters (0x81, 0x82, 0x94, 0xE1) and a box-drawing
// line (0xC4), written in UTF-8 as the builder reads them.
const char kLetters[] =
    "person 1 sex=M name=\"J\xC3\xBCrgen /M\xC3\xBCller/\"\n"
    "birth 1850 @ K\xC3\xB6ln\n"
    "note:\n| Caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 Stra\xC3\x9F" "e\n"
    "person 2 sex=F name=\"Ren\xC3\xA9" "e /Strau\xC3\x9F/\"\n"
    "person 3 sex=M name=\"Andr\xC3\xA9 /M\xC3\xBCller/\"\n"
    "family 1 husband=1 wife=2 children=3\n";

TEST(GnTreesProcess, Utf8ConsoleShowsTheLettersWhilePagesAndPrinterKeepTheBytes) {
  TreesFolder f;
  f.data_dir = f.dir + "/db";
  ASSERT_EQ(build_database_from_text(kLetters, f.data_dir), "");
  const std::string pc_name = "J\x81rgen M\x81LLER-1";
  const std::string pc_note = "Caf\x82 \xC4\xC4 Stra\xE1" "e";

  f.write_config(false, false);  // to the screen
  ProcessRun screen = f.run("M1\n1\n", "", "GN_CHARSET=utf-8");
  ASSERT_EQ(screen.status, 0) << screen.err;
  std::string pages = f.file("GN_TREE1.TMP");
  for (const std::string& pc : {pc_name, pc_note, std::string("K\x94ln"), std::string("Ren\x82" "e")}) {
    EXPECT_NE(pages.find(pc), std::string::npos) << pc;
    EXPECT_EQ(screen.out.find(pc), std::string::npos) << pc;
  }
  EXPECT_NE(screen.out.find("J\xC3\xBCrgen M\xC3\xBCLLER-1"), std::string::npos);
  EXPECT_NE(screen.out.find("Caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 Stra\xC3\x9F" "e"), std::string::npos);
  // The whole report, index included, is the page file's text in UTF-8.
  EXPECT_NE(screen.out.find(cp437_to_utf8(without_cr(without(pages, kResetLine)))), std::string::npos);

  f.write_config(false, true);  // to the printer
  ProcessRun printed = f.run("M1\n1\n", "", "GN_CHARSET=UTF-8");
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.prn, kPreamble + without(pages, kResetLine));

  // cp437, and a value that is neither: the old bytes on the console.
  f.write_config(false, false);
  for (const char* env : {"", "GN_CHARSET=latin1"}) {
    SCOPED_TRACE(env);
    ProcessRun old = f.run("M1\n1\n", "", env);
    EXPECT_EQ(old.status, 0) << old.err;
    EXPECT_NE(old.out.find(without_cr(without(pages, kResetLine))), std::string::npos);
    EXPECT_EQ(old.err.find("GN_CHARSET=latin1 is not cp437 or utf-8; cp437 is used.\n") == 0, *env != 0)
        << old.err;
  }
}

// ---- what the report writes ----

// A link planted under a page file's name, or under PRN.TXT (the default
// printer when GN_PRN is unset and no lp is found), is replaced itself: the
// file it names is never written.
TEST(GnTreesProcess, ALinkPlantedAsAPageFileOrAsPrnTxtLeavesItsTargetUntouched) {
  TreesFolder f;
  write_whole_file(f.dir + "/precious", "the user's file");
  std::filesystem::create_symlink(f.dir + "/precious", f.dir + "/pages/GN_TREE1.TMP");
  f.write_config(false, false);
  ProcessRun shown = f.run(kInput);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_FALSE(std::filesystem::is_symlink(f.dir + "/pages/GN_TREE1.TMP"));
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
  EXPECT_EQ(read_whole_file(f.dir + "/precious"), "the user's file");

  std::filesystem::create_symlink(f.dir + "/precious", f.dir + "/PRN.TXT");
  f.write_config(false, true);
  ProcessRun printed = f.run(kInput, "", "GN_PRN= PATH=/nonexistent");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_FALSE(std::filesystem::is_symlink(f.dir + "/PRN.TXT"));
  EXPECT_EQ(read_whole_file(f.dir + "/PRN.TXT"), kPreamble + without(expected("all_pages.TMP"), kResetLine));
  EXPECT_EQ(read_whole_file(f.dir + "/precious"), "the user's file");
}

// What a print command writes (lp's answer on standard output, its errors
// on standard error) stands on lines of its own: the open lines of both
// streams (the progress line) are ended before the command starts, once
// for each pass, and once when both streams are one file. A file as the
// printer starts nothing: the streams keep their bytes.
TEST(GnTreesProcess, APrintCommandsWordsStandOnLinesOfTheirOwn) {
  const std::string command = "GN_PRN='|cat >/dev/null; echo request id is q-1; echo lp: warning >&2'";
  {
    SCOPED_TRACE("two streams, two-sided");
    TreesFolder f;
    f.write_config(true, true);
    ProcessRun r = f.run(std::string(kInput) + "c", "", command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Printing odd numbered pages\nlp: warning\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Printing even numbered pages.\nlp: warning\n"), std::string::npos) << r.err;
    const std::string end = "NUMBER  13\r\nrequest id is q-1\nrequest id is q-1\n";
    ASSERT_GT(r.out.size(), end.size());
    EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
  }
  {
    SCOPED_TRACE("one file");
    TreesFolder f;
    f.write_config(false, true);
    write_whole_file(f.dir + "/input", kInput);
    ShellRun r = run_shell("sh -c \"cd '" + f.dir + "' && GN_CHARSET=cp437 GN_TODAY=2024-03-05 " + command +
                               " bin/GN_TREES <input 2>&1\"",
                           f.dir + "/out", f.dir + "/err");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Printing all pages in numerical order\nrequest id is q-1\nlp: warning\n"),
              std::string::npos)
        << r.out;
  }
  {
    SCOPED_TRACE("a file: the streams as they were");
    TreesFolder f;
    f.write_config(false, true);
    ProcessRun r = f.run(kInput);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - 50), "SORTING INDEXPrinting all pages in numerical order");
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "13\r");
  }
}

// GN_PRN of '|' alone (or with blanks) names no command: the print fails
// with a line naming the variable, the page files are kept, status 1.
TEST(GnTreesProcess, APrinterCommandOfNothingFailsAndKeepsThePageFiles) {
  for (const char* prn : {"|", "| "}) {
    SCOPED_TRACE(prn);
    TreesFolder f;
    f.write_config(false, true);
    ProcessRun r = f.run(kInput, "", std::string("GN_PRN='") + prn + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(count_of(r.err, "GN_PRN names no command"), 1u) << r.err;
    EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
  }
}

// GN_PRN naming a file of the database being reported (here through a
// link): refused before a byte is written, the database as it was, the
// page files kept.
TEST(GnTreesProcess, APrinterFileThatIsADatabaseFileIsRefused) {
  TreesFolder f;
  std::filesystem::copy(GN_SAMPLE_DIR, f.dir + "/db");
  f.data_dir = f.dir + "/db";
  f.write_config(false, true);
  const std::string before = read_whole_file(f.dir + "/db/NOTES2.DAT");
  std::filesystem::create_symlink(f.dir + "/db/NOTES2.DAT", f.dir + "/printer");
  ProcessRun r = f.run(kInput, "", "GN_PRN='" + f.dir + "/printer'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(f.dir + "/printer is a file of the database in " + f.dir + "/db; nothing was written."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_whole_file(f.dir + "/db/NOTES2.DAT"), before);
  EXPECT_EQ(f.file("GN_TREE1.TMP"), expected("all_pages.TMP"));
}

// An empty page folder line would put the page files at the root of the
// file system: the run ends first, before the dialogue or any file.
TEST(GnTreesProcess, AnEmptyPageFolderIsRefusedBeforeAnythingIsWritten) {
  TreesFolder f;
  f.write_config(false, false);
  std::string config = read_whole_file(f.dir + "/bin/GN_TREES.CFG");
  const std::string line16 = "Page directory: " + f.dir + "/pages\r\n";
  config.replace(config.find(line16), line16.size(), "Page directory:\r\n");
  write_whole_file(f.dir + "/bin/GN_TREES.CFG", config);
  ProcessRun r = f.run(kInput);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("The page folder cannot be used: it is empty."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ENTER"), std::string::npos);  // no dialogue
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir + "/pages"),
                          std::filesystem::directory_iterator()),
            0);
}

}  // namespace

