// The printer device: GN_PRN as a file or a print command, its default,
// opening on the first write, and failures reported once and returned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

class DeviceTest : public TempDirTest {
 protected:
  bool print(const std::string& text) {
    return host.device_write(kDevicePrn, text.data(), text.size());
  }
};

// The running program's path, for the renderer looked for beside it.
std::string program_path_for_test;
std::string test_program_path() { return program_path_for_test; }

TEST_F(DeviceTest, PrintsToTheFileOrCommandThatGnPrnNames) {
  // Fake lp and gnpdf: each keeps what it reads and its arguments.
  auto fake = [this](const std::string& rel, const std::string& name) {
    write_file(rel, "#!/bin/sh\necho \"$@\" > '" + at(name + ".args") + "'\n/bin/cat > '" + at(name + ".out") + "'\n",
               true);
  };
  fake("bin/lp", "lp");
  fake("renderer/gnpdf", "gnpdf");
  fake("program/gnpdf", "gnpdf");
  write_file("program/GN_TREES", "", true);
  write_file("alone/GN_TREES", "", true);
  // The line said when the default writes a file.
  auto went = [this](const std::string& file, const std::string& why) {
    return "The print went to " + file + " in " + host.current_dir() + ": " + why + ".\n";
  };
  struct Case {
    const char* gn_prn;   // null: unset
    std::string path;     // PATH while printing
    std::string program;  // the running program
    std::string printed;  // file that receives the print
    std::string args;     // its arguments, for the fakes
    std::string said;     // on standard error
  } cases[] = {
      {"printed.txt", "/usr/bin:/bin", at("alone/GN_TREES"), "printed.txt", "", ""},
      {"|cat > piped.txt", "/usr/bin:/bin", at("alone/GN_TREES"), "piped.txt", "", ""},
      // lp and gnpdf on PATH: the renderer hands its PDF to lp
      {nullptr, at("bin") + ":" + at("renderer") + ":/bin", at("alone/GN_TREES"), "gnpdf.out", "--lp\n", ""},
      // gnpdf not on PATH but beside the program
      {nullptr, at("bin") + ":/bin", at("program/GN_TREES"), "gnpdf.out", "--lp\n", ""},
      // lp alone: never the raw stream to lp, PRN.TXT here
      {nullptr, at("bin") + ":/usr/bin:/bin", at("alone/GN_TREES"), "PRN.TXT", "",
       went("PRN.TXT", "gnpdf was not found, and lp cannot print the raw stream")},
      // gnpdf without lp: the PDF into REPORT.PDF here, never through a link
      {nullptr, at("renderer"), at("alone/GN_TREES"), "gnpdf.out", "--no-follow -o REPORT.PDF\n",
       went("REPORT.PDF", "lp, which would print it, was not found")},
      {nullptr, at("alone"), at("program/GN_TREES"), "gnpdf.out", "--no-follow -o REPORT.PDF\n",
       went("REPORT.PDF", "lp, which would print it, was not found")},
      // neither: PRN.TXT here
      {nullptr, at("alone"), at("alone/GN_TREES"), "PRN.TXT", "", went("PRN.TXT", "neither gnpdf nor lp was found")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed + " " + c.path);
    ScopedEnv prn("GN_PRN", c.gn_prn);
    ScopedEnv path("PATH", c.path.c_str());
    program_path_for_test = c.program;
    host.program_path = test_program_path;
    ConsoleCapture err;
    EXPECT_TRUE(host.device_close(kDevicePrn));  // never written: never opened
    EXPECT_FALSE(host.exists(c.printed.c_str()));
    EXPECT_TRUE(print("page 1\n\f"));
    EXPECT_TRUE(print("line\n"));
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_whole_file(at(c.printed)), "page 1\r\n\fline\r\n");
    if (!c.args.empty()) {
      std::string name = c.printed.substr(0, c.printed.find('.'));
      EXPECT_EQ(read_whole_file(at(name + ".args")), c.args);
    }
    EXPECT_EQ(ConsoleCapture::text(), c.said);
    std::remove(at(c.printed).c_str());
  }
}

// Two-sided printing by hand: each pass through a command of its own, the
// first ended (and its status known) before the second starts; the command
// finds its pass in GN_PRN_PASS. A file gets every pass, and is written
// whole at the close.
TEST_F(DeviceTest, EachPrintPassIsACommandOfItsOwnAndAFileTakesThemAll) {
  const std::string command = "|echo $GN_PRN_PASS >> passes.txt; cat >> piped.txt";
  struct Pass {
    HostPrintPass pass;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<Pass> passes;
    std::string passes_seen;  // GN_PRN_PASS of each command, in turn
  } cases[] = {
      {"one-sided", {{kPrintAll, "all pages\n"}}, "all\n"},
      {"two-sided", {{kPrintOdd, "page 1\n\f"}, {kPrintEven, "page 2\n\f"}}, "odd\neven\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv prn("GN_PRN", command.c_str());
    ScopedEnv pass("GN_PRN_PASS", "all");  // a value of our own is replaced
    std::remove(at("passes.txt").c_str());
    std::remove(at("piped.txt").c_str());
    std::string all;
    for (const Pass& p : c.passes) {
      EXPECT_TRUE(host.device_begin_pass(p.pass));
      // The pass before has ended: its command read everything.
      EXPECT_EQ(read_whole_file(at("piped.txt")), all);
      EXPECT_TRUE(print(p.text));
      for (char ch : p.text) all += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_whole_file(at("piped.txt")), all);
    EXPECT_EQ(read_whole_file(at("passes.txt")), c.passes_seen);
  }
  // A file: opened once, both passes in it, replaced at the close.
  write_file("prn.txt", "the last print");
  ScopedEnv prn("GN_PRN", "prn.txt");
  EXPECT_TRUE(host.device_begin_pass(kPrintOdd));
  EXPECT_TRUE(print("page 1\n\f"));
  EXPECT_TRUE(host.device_begin_pass(kPrintEven));
  EXPECT_EQ(read_whole_file(at("prn.txt")), "the last print");
  EXPECT_TRUE(print("page 2\n\f"));
  EXPECT_TRUE(host.device_close(kDevicePrn));
  EXPECT_EQ(read_whole_file(at("prn.txt")), "page 1\r\n\fpage 2\r\n\f");
}

// The odd pages' command fails: the new pass says so in one line and
// returns false, and starts nothing.
TEST_F(DeviceTest, APassWhoseCommandFailedIsSaidAndReturned) {
  ScopedEnv prn("GN_PRN", "|cat > /dev/null; exit 3");
  ConsoleCapture err;
  EXPECT_TRUE(host.device_begin_pass(kPrintOdd));
  EXPECT_TRUE(print("page 1\n\f"));
  EXPECT_FALSE(host.device_begin_pass(kPrintEven));
  EXPECT_EQ(ConsoleCapture::text(), "Printer error (|cat > /dev/null; exit 3): the print command ended with status 3\n");
  EXPECT_TRUE(host.device_close(kDevicePrn));  // nothing open any more
}

TEST_F(DeviceTest, ThePrinterGetsCrLfForEachLineEndAndEveryOtherByteAsIs) {
  struct Case {
    std::string written, printed;
  } cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"\n", "\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\nb", "a\r\r\nb"},  // a CR of a printer string stays
      {std::string("\0\x1b\n\f\r", 5), std::string("\0\x1b\r\n\f\r", 6)},
  };
  for (const Case& c : cases) {
    ScopedEnv prn("GN_PRN", "printed.txt");
    EXPECT_TRUE(print(c.written));
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_whole_file(at("printed.txt")), c.printed) << c.written;
  }
}

// Stored text (a page file read back) already has the printer's line
// ends: it reaches PRN byte for byte, beside text written with device_write.
TEST_F(DeviceTest, StoredTextReachesThePrinterAsItIs) {
  struct Case {
    std::string written, stored, printed;
  } cases[] = {
      {"", "", ""},
      {"", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"", std::string("\n\r\0\f\r\r\n", 7), std::string("\n\r\0\f\r\r\n", 7)},  // no byte changed
      {"head\n", "page\r\n\f\r", "head\r\npage\r\n\f\r"},
  };
  for (const Case& c : cases) {
    ScopedEnv prn("GN_PRN", "printed.txt");
    EXPECT_TRUE(print(c.written));
    EXPECT_TRUE(host.device_print_stored(c.stored.data(), c.stored.size()));
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_whole_file(at("printed.txt")), c.printed) << c.stored;
  }
}

TEST_F(DeviceTest, FailuresAreReportedInOneLineAndReturned) {
  struct Case {
    const char* gn_prn;
    bool writes_fail;  // else only the close fails
    std::string message_part;
  } cases[] = {
      {"no/such/folder/prn.txt", true, "cannot write no/such/folder/prn.txt: No such file or directory"},
      {"|cat > /dev/null; exit 3", false, "status 3"},
      // a command that reads nothing: the pipe breaks, the program goes on
      {"|exec 0<&-; sleep 0", true, "Broken pipe"},
  };
  // Text to convert and stored text fail alike.
  for (bool stored : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.gn_prn) + (stored ? ", stored" : ""));
      ScopedEnv prn("GN_PRN", c.gn_prn);
      ConsoleCapture err;
      // More than a pipe holds, so a reader that went away is noticed.
      std::string big(1 << 20, 'x');
      auto write = [&] { return stored ? host.device_print_stored(big.data(), big.size()) : print(big); };
      EXPECT_EQ(write() && write(), !c.writes_fail);
      EXPECT_FALSE(host.device_close(kDevicePrn));
      const std::string& text = ConsoleCapture::text();
      EXPECT_NE(text.find(c.message_part), std::string::npos) << text;
      EXPECT_EQ(text.find('\n'), text.size() - 1) << text;  // one line
    }
}

// PRN as a file is written whole at its close, or not at all: a program
// that ends before the close (its exit hooks run, then the layer closes
// what is open) leaves the file as it was and nothing beside it.
TEST_F(DeviceTest, APrinterFileIsReplacedAtItsCloseOrLeftAsItWas) {
  write_file("prn.txt", "the last print");
  ScopedEnv prn("GN_PRN", "prn.txt");
  ASSERT_TRUE(print("half a print\n"));
  EXPECT_EQ(read_whole_file(at("prn.txt")), "the last print");
  host_run_exit_hooks();
  EXPECT_TRUE(host.device_close(kDevicePrn));  // nothing open any more
  EXPECT_EQ(read_whole_file(at("prn.txt")), "the last print");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
  ASSERT_TRUE(print("a whole print\n"));
  EXPECT_TRUE(host.device_close(kDevicePrn));
  EXPECT_EQ(read_whole_file(at("prn.txt")), "a whole print\r\n");
}

TEST_F(DeviceTest, ConIsStandardOutputWithLfLineEnds) {
  ConsoleCapture out;
  EXPECT_TRUE(host.device_write(kDeviceCon, "a\nb\n", 4));
  EXPECT_TRUE(host.device_close(kDeviceCon));
  EXPECT_EQ(ConsoleCapture::text(), "a\nb\n");
}

}  // namespace
