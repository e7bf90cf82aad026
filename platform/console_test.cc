// The console without a terminal (pipes and files), and the output rules
// with a terminal forced: cursor sequences, the tracked cursor, flushing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"
#include "testing/host_fixture.h"

namespace {

class ConsoleTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    host_set_charset(kCharsetCp437);  // whatever the locale of the test run
  }
  void TearDown() override {
    host_set_terminal(false);
    host_set_charset(kCharsetCp437);
    TempDirTest::TearDown();
  }

  // Runs `body` with standard input a pipe that holds `bytes`, then closed.
  void with_input(const std::string& bytes, const std::function<void()>& body) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fds[1]);
    int saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    host_set_terminal(false);
    body();
    dup2(saved, 0);
    close(saved);
  }

  // Standard output and standard error both into one file, as written.
  std::string capture_output(const std::function<void()>& body) {
    fflush(stdout);
    fflush(stderr);
    int file = open(at("screen.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int saved_out = dup(1), saved_err = dup(2);
    dup2(file, 1);
    dup2(file, 2);
    close(file);
    body();
    fflush(stdout);
    fflush(stderr);
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    return read_whole_file(at("screen.out"));
  }
};

TEST_F(ConsoleTest, PipeInputGivesKeysAndLinesThenStaysAtItsEnd) {
  with_input("M4\n2\r\n\nlast", [] {
    std::string line;
    EXPECT_EQ(host.read_key(), 'M');
    EXPECT_EQ(host.read_line(&line), kLineRead);
    EXPECT_EQ(line, "4");
    EXPECT_EQ(host.read_line(&line), kLineRead);
    EXPECT_EQ(line, "2");  // the CR before the LF dropped
    EXPECT_EQ(host.read_line(&line), kLineRead);
    EXPECT_EQ(line, "");
    EXPECT_EQ(host.read_line(&line), kLineRead);
    EXPECT_EQ(line, "last");  // a last line without its LF
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(host.read_line(&line), kLineEndForGood);
      EXPECT_EQ(host.read_key(), kKeyEnd);
    }
    host.discard_typeahead();  // nothing to discard on a pipe
  });
  with_input("\x04\x1b[A", [] {
    EXPECT_EQ(host.read_key(), 4);  // bytes as they come, escape included
    EXPECT_EQ(host.read_key(), 27);
    EXPECT_EQ(host.read_key(), '[');
  });
}

TEST_F(ConsoleTest, NothingIsReadAheadOfAChildProgram) {
  with_input("9\nfirst\nrest for the child\nand more\n", [this] {
    host.discard_typeahead();
    EXPECT_EQ(host.read_key(), '9');
    EXPECT_EQ(host.read_key(), '\n');
    std::string line;
    ASSERT_EQ(host.read_line(&line), kLineRead);
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(host.run_command("cat > child.txt", {}));
    EXPECT_EQ(read_whole_file(at("child.txt")), "rest for the child\nand more\n");
    EXPECT_EQ(host.read_line(&line), kLineEndForGood);
  });
}

TEST_F(ConsoleTest, CursorOperationsWriteNothingWithoutATerminal) {
  std::string out = capture_output([] {
    host.clear_screen(kStdout);
    host_puts(kStdout, "a\rb\a");
    host.move_cursor(kStdout, 10, 5);
    host.clear_to_eol(kStderr);
    host.device_write(kDeviceCon, "con\n", 4);
  });
  EXPECT_EQ(out, "a\rb\acon\n");
}

TEST_F(ConsoleTest, ATerminalGetsAnsiSequencesOnTheStreamTheyPlace) {
  host_set_terminal(true);
  std::string out = capture_output([] {
    host.clear_screen(kStdout);
    host_puts(kStdout, "x");
    host.move_cursor(kStderr, 10, 7);
    host.clear_to_eol(kStderr);
    host_puts(kStderr, "y");
    host.move_cursor(kStdout, 200, 0);  // kept on the screen
  });
  EXPECT_EQ(out, "\x1b[H\x1b[2Jx\x1b[7;10H\x1b[Ky\x1b[1;80H");
}

TEST_F(ConsoleTest, StreamsKeepTheirOrderAcrossCursorOperationsAndReads) {
  with_input("k", [this] {
    std::string out = capture_output([] {
      host_puts(kStdout, "A");
      host.clear_to_eol(kStderr);  // flushes standard output first
      host_puts(kStderr, "B");
      host_puts(kStdout, "C");
      host.read_key();
      host_puts(kStderr, "D");
    });
    EXPECT_EQ(out, "ABCD");
  });
}

TEST_F(ConsoleTest, TheCursorIsTrackedFromWhatIsWritten) {
  host_set_terminal(true);  // the 80x25 screen
  const std::string full(80, '=');
  struct Case {
    std::string text;
    int column, row;
  } cases[] = {
      {"abc", 4, 1},
      {"abc\n", 1, 2},
      {"abc\rx", 2, 1},
      {"ab\a\b", 2, 1},  // the bell does not move, backspace does
      {"\tx", 10, 1},
      {full, 80, 1},          // the last column: the next character wraps
      {full + "\n", 1, 2},    // a full line and its line end: one row down
      {full + "x", 2, 2},
      {std::string(30, '\n'), 1, 25},  // the screen scrolls at row 25
  };
  for (const Case& c : cases) {
    capture_output([&] {
      host.clear_screen(kStdout);
      host_puts(kStdout, c.text.c_str());
    });
    int column, row;
    host.cursor(&column, &row);
    EXPECT_EQ(column, c.column) << c.text;
    EXPECT_EQ(row, c.row) << c.text;
  }
  capture_output([] {
    host.move_cursor(kStderr, 10, 7);
    host_puts(kStderr, "ab");
  });
  int column, row;
  host.cursor(&column, &row);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 7);
}

// "J\x81rgen M\x81LLER" with an e acute, a sharp s and a box-drawing line.
const std::string kPcText = "J\x81rgen M\x81LLER \x82\xE1\xC4";
const std::string kUtf8Text = "J\xC3\xBCrgen M\xC3\xBCLLER \xC3\xA9\xC3\x9F\xE2\x94\x80";

TEST_F(ConsoleTest, Utf8ModeTurnsHighBytesOnEveryConsoleStreamAndNothingElse) {
  ScopedEnv prn("GN_PRN", "printed.txt");
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    host_set_terminal(terminal);
    for (HostCharset charset : {kCharsetCp437, kCharsetUtf8}) {
      host_set_charset(charset);
      const std::string& shown = charset == kCharsetUtf8 ? kUtf8Text : kPcText;
      std::string out = capture_output([] {
        host_puts(kStderr, (kPcText + "\r\a\f").c_str());  // unbuffered: first
        host_puts(kStdout, (kPcText + "\n").c_str());
        host.device_write(kDeviceCon, kPcText.data(), kPcText.size());
        host.device_write(kDevicePrn, kPcText.data(), kPcText.size());
        host.device_close(kDevicePrn);
      });
      EXPECT_EQ(out, shown + "\r\a\f" + shown + "\n" + shown);
      EXPECT_EQ(read_whole_file(at("printed.txt")), kPcText);  // the printer keeps its bytes
    }
  }
}

// A long write goes out in pieces, its long runs of ASCII as they are: the
// bytes come out in order, each turned as alone, however the runs and the
// pieces fall.
TEST_F(ConsoleTest, ALongWriteInUtf8ModeComesOutWholeAndInOrder) {
  host_set_charset(kCharsetUtf8);
  std::string pc;
  for (int i = 0; i < 4000; ++i) {
    // Runs of every length from 0 to 300 between the high bytes.
    pc += std::string(static_cast<size_t>((i * 37) % 301), static_cast<char>('a' + i % 26));
    pc += static_cast<char>(0x80 + i % 128);
  }
  ASSERT_GT(pc.size(), 3 * 16384u);
  std::string out = capture_output([&pc] { host.device_write(kDeviceCon, pc.data(), pc.size()); });
  EXPECT_EQ(out, cp437_to_utf8(pc));
}

TEST_F(ConsoleTest, TheCursorCountsCharactersInUtf8Mode) {
  host_set_terminal(true);
  host_set_charset(kCharsetUtf8);
  capture_output([] {
    host.clear_screen(kStdout);
    host_puts(kStdout, kPcText.c_str());  // 17 PC characters, 25 UTF-8 bytes
  });
  int column, row;
  host.cursor(&column, &row);
  EXPECT_EQ(column, 18);
  EXPECT_EQ(row, 1);
}

TEST_F(ConsoleTest, TextThatIsUtf8AlreadyIsWrittenAsItIsOrAsPcBytes) {
  host_set_terminal(true);
  const std::string text = "(\xE2\x82\xAC \xC3\xA9)";  // a euro sign and an e acute
  struct Case {
    HostCharset charset;
    std::string shown;
  } cases[] = {
      {kCharsetUtf8, text},
      {kCharsetCp437, "(? \x82)"},
  };
  for (const Case& c : cases) {
    host_set_charset(c.charset);
    std::string out = capture_output([&] {
      host.move_cursor(kStdout, 1, 1);
      host.console_write_utf8(kStdout, text.data(), text.size());
    });
    EXPECT_EQ(out, "\x1b[1;1H" + c.shown);
    int column, row;
    host.cursor(&column, &row);
    EXPECT_EQ(column, 6);  // five characters
  }
}

// A host path ("FAM" and an E acute in UTF-8, then a byte that is no
// UTF-8) goes out as the host gave it in either character set, never taken
// for PC bytes; database text put beside it is in the run's character set.
TEST_F(ConsoleTest, HostTextIsWrittenAsTheHostGaveIt) {
  host_set_terminal(true);
  const std::string path = "/d/FAM\xC3\x89/\xE9";
  for (HostCharset charset : {kCharsetUtf8, kCharsetCp437}) {
    host_set_charset(charset);
    std::string out = capture_output([&] {
      host.move_cursor(kStdout, 1, 1);
      host_printf_host_text(kStdout, "in %s.", path.c_str());
    });
    EXPECT_EQ(out, "\x1b[1;1Hin " + path + ".");
    int column, row;
    host.cursor(&column, &row);
    // One column a character at a utf-8 terminal, a byte at any other.
    EXPECT_EQ(column, charset == kCharsetUtf8 ? 14 : 15);
    EXPECT_EQ(host_text_from_pc("M\x81LLER"), charset == kCharsetUtf8 ? "M\xC3\xBCLLER" : "M\x81LLER");
  }
}

// start_own_line at a terminal: the line ended and the rows that hold text
// below the cursor passed; nothing where the cursor starts a row of its own
// already, and nothing ever to a pipe.
TEST_F(ConsoleTest, ALineOfItsOwnStartsBelowEveryRowThatHoldsText) {
  struct Case {
    const char* what;
    std::function<void()> screen;
    std::string written;
    int row;
  } cases[] = {
      {"after text", [] { host_puts(kStdout, "abc"); }, "\r\n", 2},
      {"after a line end", [] { host_puts(kStdout, "abc\n"); }, "", 2},
      {"the dialogue's rows below",
       [] {
         host.move_cursor(kStdout, 10, 11);
         host_puts(kStdout, "Hit any key");
         host.move_cursor(kStdout, 10, 9);
         host_puts(kStdout, "message");
         host.move_cursor(kStderr, 18, 7);
         host_puts(kStderr, "SORTING INDEX");
       },
       "\r\n\n\n\n\n", 12},
      {"a row cleared below",
       [] {
         host.move_cursor(kStdout, 10, 9);
         host_puts(kStdout, "message");
         host.move_cursor(kStdout, 1, 9);
         host.clear_to_eol(kStdout);
         host.move_cursor(kStdout, 10, 7);
         host_puts(kStdout, "question");
       },
       "\r\n", 8},
      {"column 1 above text",
       [] {
         host.move_cursor(kStdout, 1, 5);
         host_puts(kStdout, "x");
         host.move_cursor(kStdout, 1, 3);
       },
       "\r\n\n\n", 6},
      {"the bottom row", [] { host.move_cursor(kStdout, 1, 25); host_puts(kStdout, "x"); }, "\r\n", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool terminal : {true, false}) {
      host_set_terminal(terminal);
      capture_output([&] {
        host.clear_screen(kStdout);
        c.screen();
      });
      std::string out = capture_output([] { host.start_own_line(kStdout); });
      EXPECT_EQ(out, terminal ? c.written : "");
      if (!terminal) continue;
      int column, row;
      host.cursor(&column, &row);
      EXPECT_EQ(column, 1);
      EXPECT_EQ(row, c.row);
    }
  }
}

TEST_F(ConsoleTest, ABadSettingIsShownOnceAfterTheFirstClearOnARowOfItsOwn) {
  const std::string warning = "GN_CHARSET=latin1 is not cp437 or utf-8; cp437 is used.";
  ScopedEnv bad("GN_CHARSET", "latin1");
  struct Case {
    bool terminal;
    std::string shown;
  } cases[] = {
      // The bottom row, then the cursor back at the top, so the program's
      // screen is laid out as always.
      {true, "\x1b[H\x1b[2J\x1b[25;1H" + warning + "\x1b[1;1Hx\x1b[H\x1b[2Jy"},
      {false, warning + "\nxy"},
  };
  for (const Case& c : cases) {
    host_set_terminal(c.terminal);
    charset_start();
    EXPECT_EQ(host_charset(), kCharsetCp437);
    std::string out = capture_output([] {
      host_puts(kStderr, "");
      host.clear_screen(kStdout);
      host_puts(kStdout, "x");
      host.clear_screen(kStdout);  // shown once
      host_puts(kStdout, "y");
    });
    EXPECT_EQ(out, c.shown);
  }
  // A run that ends before any clear shows it at its end.
  charset_start();
  std::string out = capture_output([] {
    host_puts(kStdout, "usage");
    console_show_charset_warning(false);
  });
  EXPECT_EQ(out, "usage" + warning + "\n");
}

}  // namespace
