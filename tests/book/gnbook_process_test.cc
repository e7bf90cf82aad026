// gnbook as a process: its command line and statuses; the sample database's
// book read back with poppler and qpdf, page for page what GN_TREES prints
// for the same start with the same printer, every page reference a link;
// Gramps' example data, exported by Gramps' command line, made a book from
// its GEDCOM file; the book handed to lp; and its temporary folder gone at
// every end: done, failed, stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/tool_run.h"
#include "testing/trees_process.h"
#include "testing/wait_for.h"
#include "tests/print/pdf_check.h"

namespace {

const std::string kGnbook = tool_path("gnbook");
const char kGrampsExample[] = "/usr/share/doc/gramps/example/gramps/example.gramps";

const char kSmall[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Aldo /Talmer/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ines /Mardo/\n1 SEX F\n1 FAMS @F1@\n1 BIRT\n2 DATE ABT 1870\n"
    "0 @I3@ INDI\n1 NAME Mara /Talmer/\n1 SEX F\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";

// A folder with its own TMPDIR, where gnbook makes its temporary folder.
struct BookFolder {
  ScratchFolder scratch{"book"};
  std::string dir = scratch.path();
  std::string tmp = dir + "/tmp";
  BookFolder() { std::filesystem::create_directories(tmp); }
  // gnbook ARGS in the folder, the date fixed as TreesFolder fixes it.
  ShellRun run(const std::string& args, const std::string& env = "") const {
    return run_shell("cd '" + dir + "' && TMPDIR='" + tmp + "' GN_TODAY=2024-03-05 " + env + " " + kGnbook +
                         " </dev/null " + args,
                     dir + "/out.txt", dir + "/err.txt");
  }
  bool temporary_gone() const { return std::filesystem::is_empty(tmp); }
};

TEST(GnbookCommandLine, StatusesMessagesAndRefusals) {
  BookFolder b;
  write_whole_file(b.dir + "/small.ged", kSmall);
  write_whole_file(b.dir + "/letter.txt", "Dear Ann,\n");
  std::filesystem::create_directories(b.dir + "/empty");
  write_whole_file(b.dir + "/taken.pdf", "the user's own");
  std::filesystem::create_directories(b.dir + "/db");
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
    std::filesystem::copy_file(std::string(GN_SAMPLE_DIR) + "/" + name, b.dir + "/db/" + name);
  }
  const std::string sample = "'" GN_SAMPLE_DIR "'";
  struct Case {
    std::string args;
    int status;
    const char* err;  // part of standard error
  } cases[] = {
      {"", 2, "gnbook: missing argument"},
      {"small.ged -x", 2, "unknown option '-x'"},
      {sample + " --family 1 --person 2 -o a.pdf", 2, "give --family or --person, not both"},
      {sample + " --generations 0 -o a.pdf", 2, "--generations needs a number from 1 to 32767, not '0'"},
      {sample + " --generations many -o a.pdf", 2, "--generations needs a number"},
      {sample + " --paper a5 -o a.pdf", 2, "unknown paper 'a5' (a4 or letter)"},
      {sample + " --printer screen -o a.pdf", 2, "unknown printer 'screen' (escp or pcl)"},
      {sample + " -o a.pdf --lp -d office", 2, "-o and --lp together"},
      {"- < small.ged", 2, "a GEDCOM file on standard input needs -o BOOK.pdf or --lp"},
      {sample + " --family M1 -o a.pdf", 2, "--family of a data folder is a number (an Mrin), not 'M1'"},
      {"missing.ged", 1, "gnbook: cannot read missing.ged: No such file or directory\n"},
      {"letter.txt -o a.pdf", 1, "gnbook: letter.txt is not a GEDCOM file (no 0 HEAD line).\n"},
      {"empty -o a.pdf", 1, "gnbook: cannot read "},
      {sample + " --family 99 -o a.pdf", 1, "there is no Mrin 99."},
      {sample + " --person 999 -o a.pdf", 1, "there is no Rin 999."},
      {"small.ged --family F9 -o a.pdf", 1, "gnbook: small.ged holds no family @F9@.\n"},
      {"small.ged --family @I1@ -o a.pdf", 1, "@I1@ in small.ged is a person: give it with --person."},
      {"small.ged --person I3 -o a.pdf", 1, "@I3@ (Rin 3) has no family of his or her own"},
      {"small.ged -o taken.pdf/book.pdf", 1, "gnpdf: cannot write "},
      // Never over what the book is made from.
      {"small.ged -o ./small.ged", 2, "gnbook: -o ./small.ged is the GEDCOM file itself"},
      {"db -o db/../db/indiv2.dat", 2, "gnbook: -o db/../db/indiv2.dat names a file of the database in db"},
      {"db -o db/Notes2.Jnl", 2, "names a file of the database in db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ShellRun r = b.run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(b.dir + "/a.pdf"));
    EXPECT_TRUE(b.temporary_gone());
  }
  // The default name is never put over a file already there.
  write_whole_file(b.dir + "/small.pdf", "the user's own");
  ShellRun taken = b.run("small.ged");
  EXPECT_EQ(taken.status, 1);
  EXPECT_NE(taken.err.find("gnbook: small.pdf is there already; nothing written (-o small.pdf replaces it"),
            std::string::npos)
      << taken.err;
  EXPECT_EQ(read_whole_file(b.dir + "/small.pdf"), "the user's own");
  EXPECT_EQ(read_whole_file(b.dir + "/taken.pdf"), "the user's own");
  EXPECT_EQ(read_whole_file(b.dir + "/small.ged"), kSmall);
  EXPECT_TRUE(read_whole_file(b.dir + "/db/INDIV2.DAT") == read_whole_file(GN_SAMPLE_DIR "/INDIV2.DAT"));
  EXPECT_FALSE(std::filesystem::exists(b.dir + "/db/NOTES2.JNL"));
  // Named with -o, it is replaced whole.
  ShellRun named = b.run("small.ged -o small.pdf");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(read_whole_file(b.dir + "/small.pdf").compare(0, 5, "%PDF-"), 0);
  // --help, the Linux-only line included.
  ShellRun help = b.run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Linux only"), std::string::npos);
  EXPECT_TRUE(b.temporary_gone());
}

// The book's pages are GN_TREES' pages for the same start, printer and
// options, page for page; each page reference is a link to its page; the
// PDF passes qpdf's check.
TEST(GnbookSample, TheBookIsTheReportGnTreesPrints) {
  struct Case {
    const char* args;
    const char* answers;    // GN_TREES' for the same book
    const char* language;   // the example configuration of the same printer
    bool notes;
  } cases[] = {
      {"", "M1\n32767\n", "pcl", true},
      {"--printer escp --family 4 --generations 2 --no-notes", "M4\n2\n", "escp", false},
      {"--person 3 --paper a4", "R3\n32767\n", "pcl", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    BookFolder b;
    ShellRun r = b.run("'" GN_SAMPLE_DIR "' -o book.pdf " + std::string(c.args));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(": book.pdf\n"), std::string::npos) << r.err;
    EXPECT_TRUE(b.temporary_gone());
    const std::string pdf = b.dir + "/book.pdf";
    EXPECT_EQ(run_command("qpdf --check '" + pdf + "' >/dev/null").status, 0);
    const Language& language = kLanguages[std::string(c.language) == "escp" ? 0 : 1];
    TreesFolder f;
    write_example_config(f, language, GN_SAMPLE_DIR);
    ProcessRun report = f.run(c.answers, std::string("t_p=0 b_s=0 p_n=") + (c.notes ? "1" : "0"));
    ASSERT_EQ(report.status, 0) << report.err;
    std::vector<std::vector<std::string>> expected = expected_pages(f.file("GN_TREE1.TMP"), language);
    PdfView book = read_pdf(pdf);
    ASSERT_EQ(book.pages.size(), expected.size());
    size_t links = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(book.pages[i].lines, expected[i]) << "page " << i + 1;
      for (const PdfPage::Link& l : book.pages[i].links) {
        EXPECT_GE(l.target, 0);
        EXPECT_LT(l.target, static_cast<int>(book.pages.size()));
        ++links;
      }
    }
    EXPECT_GT(links, 0u);
    EXPECT_FALSE(book.outline.empty());
    EXPECT_EQ(book.title.compare(0, 15, "Descendants of "), 0) << book.title;
  }
}

// A database folder: the default name after the folder's; a folder whose
// name a configuration line cannot hold (a blank in it) is read through a
// link, the folder as it was.
TEST(GnbookSample, FromADatabaseFolder) {
  BookFolder b;
  ShellRun r = b.run("'" GN_SAMPLE_DIR "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("gnbook: the book of Mrin 1, every generation, with notes: sample.pdf\n"), std::string::npos)
      << r.err;
  const std::string blank = b.dir + "/Ann's family";
  std::filesystem::create_directories(blank);
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
    std::filesystem::copy_file(std::string(GN_SAMPLE_DIR) + "/" + name, blank + "/" + name);
  }
  // (The book's name too, which the print command holds quoted.)
  ShellRun linked = b.run("\"" + blank + "\" -o \"Ann's \\$HOME book.pdf\"");
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(read_whole_file(b.dir + "/Ann's $HOME book.pdf") == read_whole_file(b.dir + "/sample.pdf"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(blank), std::filesystem::directory_iterator()), 4);
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
    EXPECT_TRUE(read_whole_file(blank + "/" + name) == read_whole_file(std::string(GN_SAMPLE_DIR) + "/" + name));
  }
  EXPECT_TRUE(b.temporary_gone());
}

// The book from a GEDCOM file: the default name beside the current folder,
// the import's summary, the book on standard output with -o -.
TEST(GnbookSample, FromAGedcomFile) {
  BookFolder b;
  write_whole_file(b.dir + "/family.ged", kSmall);
  ShellRun r = b.run("family.ged");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("gnbook: family.ged: GEDCOM 5.5.1, UTF-8 (CHAR UTF-8); 3 individuals, 1 family, 5 name and "
                       "place texts and 1 note record (notes for 1 person) imported.\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("gnbook:        1  dates the database cannot hold"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gnbook: the book of @F1@ (Mrin 1), every generation, with notes: family.pdf\n"),
            std::string::npos)
      << r.err;
  PdfView book = read_pdf(b.dir + "/family.pdf");
  ASSERT_FALSE(book.pages.empty());
  EXPECT_EQ(book.title, "Descendants of Aldo TALMER-1");
  ShellRun piped = b.run("- -o - < family.ged");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out == read_whole_file(b.dir + "/family.pdf"));
  EXPECT_NE(piped.err.find("gnbook: standard input: GEDCOM 5.5.1"), std::string::npos) << piped.err;
  EXPECT_NE(piped.err.find(", with notes: on standard output.\n"), std::string::npos) << piped.err;
  // More people than the four files can number: the book's branch is
  // imported.
  std::string big = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (int n = 1; n <= 32768; ++n) big += "0 @I" + std::to_string(n) + "@ INDI\n1 NAME P" + std::to_string(n) + " /Ek/\n";
  big += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
  write_whole_file(b.dir + "/big.ged", big);
  ShellRun branch = b.run("big.ged");
  ASSERT_EQ(branch.status, 0) << branch.err;
  EXPECT_NE(branch.err.find("gnbook: big.ged holds 32768 individuals and 1 family, with 32769 distinct name and place "
                            "texts and notes of 0 note records: the descendants of @F1@ and their spouses are "
                            "imported for the book.\n"),
            std::string::npos)
      << branch.err;
  EXPECT_NE(branch.err.find("; 3 individuals, 1 family,"), std::string::npos) << branch.err;
  EXPECT_EQ(read_pdf(b.dir + "/big.pdf").title, "Descendants of P1 EK-1");
  EXPECT_TRUE(b.temporary_gone());
}

// Gramps' example data: exported to GEDCOM by Gramps' command line, made a
// book by gnbook from one of its large families.
TEST(GnbookGramps, TheExampleDataBecomesABook) {
  if (!have_program("gramps")) {
    GTEST_SKIP() << "gramps is not installed (scripts/install-deps installs it)";
  }
  BookFolder b;
  const std::string env = "HOME='" + b.dir + "' GRAMPSHOME='" + b.dir + "' LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= ";
  ASSERT_EQ(run_shell("cd '" + b.dir + "' && " + env + "gramps -y -C example -i '" + kGrampsExample + "' && " + env +
                          "gramps -y -O example -e example.ged",
                      b.dir + "/gramps.out", b.dir + "/gramps.err")
                .status,
            0);
  ShellRun r = b.run("example.ged --family F0229 -o page.pdf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("2157 individuals, 762 families"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the book of @F0229@ (Mrin 230), every generation, with notes: page.pdf"), std::string::npos)
      << r.err;
  EXPECT_EQ(run_command("qpdf --check '" + b.dir + "/page.pdf' >/dev/null").status, 0);
  PdfView book = read_pdf(b.dir + "/page.pdf");
  ASSERT_GT(book.pages.size(), 50u);
  EXPECT_EQ(book.title, "Descendants of John PAGE-63");
  EXPECT_EQ(book.pages[0].lines[0], "Descendants of John PAGE-63");
  // The families in order, each page's footer its number, the index at the
  // end, the page references links.
  size_t links = 0;
  bool index = false;
  for (size_t i = 0; i < book.pages.size(); ++i) {
    EXPECT_EQ(footer_number(book.pages[i]), static_cast<int>(i + 1)) << i;
    links += book.pages[i].links.size();
    for (const std::string& line : book.pages[i].lines) index = index || line.find("CHILD PARENT") != std::string::npos;
  }
  EXPECT_TRUE(index);
  EXPECT_GT(links, 100u);
  EXPECT_GT(book.outline.size(), 50u);
  // The notes hold what the four files cannot: Gramps' sources, say.
  std::string all = run_command("pdftotext '" + b.dir + "/page.pdf' -").out;
  EXPECT_NE(all.find("More from the GEDCOM file:"), std::string::npos);
  // Without --family: the file's first family.
  ShellRun first = b.run("example.ged");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("the book of @F0000@ (Mrin 1), every generation, with notes: example.pdf"),
            std::string::npos);
  EXPECT_TRUE(b.temporary_gone());
}

// --lp: every argument after it goes to lp, which gets the PDF.
TEST(GnbookLp, TheBookIsHandedToLp) {
  BookFolder b;
  std::filesystem::create_directories(b.dir + "/bin");
  write_whole_file(b.dir + "/bin/lp",
                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$LP_LOG\"\nfor a; do f=$a; done\ncp \"$f\" \"$LP_LOG.pdf\"\n");
  std::filesystem::permissions(b.dir + "/bin/lp", std::filesystem::perms::owner_all);
  ShellRun r = b.run("'" GN_SAMPLE_DIR "' --lp -d office -o sides=two-sided-long-edge",
                     "PATH='" + b.dir + "/bin':\"$PATH\" LP_LOG='" + b.dir + "/lp.log'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(": handed to lp.\n"), std::string::npos) << r.err;
  const std::string args = read_whole_file(b.dir + "/lp.log");
  EXPECT_NE(args.find("-d\noffice\n-o\nsides=two-sided-long-edge\n--\n"), std::string::npos) << args;
  EXPECT_EQ(read_whole_file(b.dir + "/lp.log.pdf").compare(0, 5, "%PDF-"), 0);
  EXPECT_FALSE(std::filesystem::exists(b.dir + "/sample.pdf"));
  EXPECT_TRUE(b.temporary_gone());
}

// Stopped by a signal while GN_TREES waits for its print command (gnpdf,
// writing into a named pipe no one reads): the signal passed on, the run
// ends with 128 + the signal, the temporary folder removed, the pipe as it
// was.
TEST(GnbookEnds, ASignalRemovesTheTemporaryFolder) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    BookFolder b;
    const std::string fifo = b.dir + "/book.pdf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(b.dir.c_str()) != 0) _exit(97);
      setenv("TMPDIR", b.tmp.c_str(), 1);
      freopen("/dev/null", "r", stdin);
      freopen((b.dir + "/err.txt").c_str(), "w", stderr);
      execl(kGnbook.substr(1, kGnbook.size() - 2).c_str(), "gnbook", GN_SAMPLE_DIR, "-o", "book.pdf",
            static_cast<char*>(nullptr));
      _exit(98);
    }
    // Once its folder holds GN_TREES' screen, the report runs.
    ASSERT_TRUE(wait_for([&] {
      for (const auto& e : std::filesystem::directory_iterator(b.tmp)) {
        if (std::filesystem::exists(e.path() / "screen")) return true;
      }
      return false;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_NE(read_whole_file(b.dir + "/err.txt").find("gnbook: stopped by signal " + std::to_string(signal) +
                                                        "; the book was not made.\n"),
              std::string::npos)
        << read_whole_file(b.dir + "/err.txt");
    EXPECT_TRUE(b.temporary_gone());
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  }
}

}  // namespace
