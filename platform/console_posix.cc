// The console: standard output and standard error as the screen, standard
// input as the keyboard, with the terminal rules (ANSI cursor sequences, key
// reads without echo, the terminal's own line editing) and the pipe rules
// (a key is a byte, a line is bytes up to LF, nothing read ahead).
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

struct ConsoleState {
  bool detected = false;
  bool have_saved_mode = false;
  termios saved_mode{};     // the terminal's normal mode, taken at start
  bool raw = false;         // echo and line mode are off right now
  bool in_read = false;     // waiting for a key or a typed line
  bool replaying = false;   // the screen shown again: not tracked
  // A write to standard output or error that failed: its error number and
  // stream; the program is then ending (see console_write_failed).
  int failure = 0;
  HostStream failed_stream = kStdout;
  bool failure_reported = false;
  bool ending = false;      // the process is in its last steps
};

// Constant-initialised (every member has a constant initialiser): ready
// whenever the console is first used.
ConsoleState console;

FILE* stream_of(HostStream s) { return s == kStderr ? stderr : stdout; }

void detect() {
  if (console.detected) return;
  console.detected = true;
  // The screen's text is kept, so that the screen can be shown again after
  // the process was stopped (Ctrl-Z) and the shell wrote over it, and a
  // line of its own starts below it.
  console_screen.keep_rows = true;
  console_screen.input_terminal = isatty(0) == 1;
  console_screen.output_terminal[kStdout] = isatty(1) == 1;
  console_screen.output_terminal[kStderr] = isatty(2) == 1;
  if (console_screen.input_terminal && tcgetattr(0, &console.saved_mode) == 0)
    console.have_saved_mode = true;
  // The row and column at which the screen scrolls and wraps: the window's
  // size when standard output is a terminal, else the 80x25 text screen.
  winsize ws;
  if (console_screen.output_terminal[kStdout] && ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
      ws.ws_row > 0) {
    console_screen.width = ws.ws_col;
    console_screen.height = ws.ws_row;
  }
}

void track(const char* text, size_t n) { screen_track(&console_screen, text, n); }

// A console stream that takes no more text (a full disk, /dev/full, a
// closed pipe): its text would be lost with a status of success, so the
// program ends, through its exit (the set-up restored, the page files kept).
// A closed pipe (`GN_TREES | head`) ends quietly with 141, as SIGPIPE would
// end it; anything else with status 1 and a line on the other stream, said
// once the exit hooks have run (console_end_status).
void console_write_failed(HostStream s) {
  if (console.failure != 0) return;  // already ending for it
  console.failure = errno != 0 ? errno : EIO;
  console.failed_stream = s;
  if (!console.ending) host_exit(1);
}

// A line typed at a utf-8 terminal arrives in UTF-8: it is taken as PC
// text, each character its PC byte ('?' for one the PC set lacks), so the
// programs see one byte a character, and the terminal's echo, one column a
// character, is tracked from it.
void take_typed_line(std::string* line) {
  if (host_charset() == kCharsetUtf8) *line = utf8_shown_as_cp437(line->data(), line->size());
  track(line->data(), line->size());
}

}  // namespace

void console_write_bytes(HostStream s, const char* text, size_t n) {
  if (n == 0) return;
  if (console.failure != 0 && console.failed_stream == s) return;  // dropped now
  errno = 0;
  if (fwrite(text, 1, n, stream_of(s)) != n) console_write_failed(s);
}

namespace {

// A terminal's sequence, out at once.
void write_sequence(HostStream s, const std::string& seq) {
  console_write_bytes(s, seq.data(), seq.size());
  fflush(stream_of(s));
}

void enter_raw() {
  if (!console.have_saved_mode || console.raw) return;
  termios t = console.saved_mode;
  t.c_lflag &= ~(ICANON | ECHO);
  t.c_lflag |= ISIG;  // Ctrl-C still interrupts
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &t) == 0) console.raw = true;
}

bool g_input_hung_up = false;  // the last wait saw the input's far end go

// Waits until standard input can be read. 1: ready; 0: the timeout passed;
// -1: a signal is pending that ends the program (the caller checks it).
int wait_input(int timeout_ms) {
  sigset_t old_mask;
  signals_block(&old_mask);
  if (signals_waiting()) {
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    return -1;
  }
  pollfd p = {0, POLLIN, 0};
  timespec ts = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  int r = ppoll(&p, 1, timeout_ms < 0 ? nullptr : &ts, &old_mask);
  int err = errno;
  g_input_hung_up = r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  if (r < 0) return err == EINTR ? -1 : 1;  // a poll error: let read report it
  return r > 0 ? 1 : 0;
}

// One byte of standard input: 1 read, 0 at its end, -1 interrupted.
int read_byte(unsigned char* b) {
  if (wait_input(-1) < 0) return -1;
  ssize_t r = read(0, b, 1);
  if (r == 1) return 1;
  if (r < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
  if (r < 0) note_error(errno);
  return 0;
}

// The rest of an escape sequence that arrives together with its ESC.
void swallow_escape_sequence() {
  unsigned char b;
  if (wait_input(25) != 1 || read(0, &b, 1) != 1) return;
  if (b == '[') {
    // CSI: parameters and intermediates, then a final byte 0x40..0x7E
    while (wait_input(25) == 1 && read(0, &b, 1) == 1)
      if (b >= 0x40 && b <= 0x7E) return;
  } else if (b == 'O') {
    if (wait_input(25) == 1) read(0, &b, 1);
  }
}

// Marks the time the program waits at a prompt: a stop then shows the
// screen again when the process goes on.
struct InRead {
  InRead() { console.in_read = true; }
  ~InRead() { console.in_read = false; }
};

// A key typed at a utf-8 terminal arrives as one UTF-8 sequence: it is one
// key, given as its PC byte, or as kKeyFunction when the PC set lacks it (or
// the bytes are not UTF-8), so no part of it is left as a second key.
int read_rest_of_utf8_key(unsigned char lead) {
  char bytes[4] = {static_cast<char>(lead)};
  size_t n = 1;
  size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  unsigned char b;
  while (n < want && wait_input(25) == 1 && read(0, &b, 1) == 1) bytes[n++] = static_cast<char>(b);
  size_t pos = 0;
  uint32_t cp = 0;
  if (!next_utf8(bytes, n, &pos, &cp) || pos != n) return kKeyFunction;
  int pc = unicode_to_cp437(cp);
  return pc < 0 ? kKeyFunction : pc;
}

int read_key_terminal() {
  InRead waiting;
  for (;;) {
    host_check_signal();
    if (console_screen.input_ended) return kKeyEnd;
    enter_raw();
    unsigned char b;
    int r = read_byte(&b);
    if (r < 0) {
      terminal_restore();
      continue;  // host_check_signal ends the program, unless held
    }
    if (r == 0) {  // the terminal went away (hang-up, read error)
      terminal_restore();
      console_screen.input_ended = true;
      return kKeyEnd;
    }
    if (b == 27 && wait_input(25) == 1) {
      swallow_escape_sequence();
      terminal_restore();
      return kKeyFunction;
    }
    int key = b >= 0x80 && host_charset() == kCharsetUtf8 ? read_rest_of_utf8_key(b) : b;
    terminal_restore();
    return key;
  }
}

HostLineResult read_line_terminal(std::string* line) {
  InRead waiting;
  terminal_restore();
  for (;;) {
    host_check_signal();
    if (console_screen.input_ended) return kLineEndForGood;
    if (wait_input(-1) < 0) continue;
    // In line mode one read returns one line: up to and with its LF, or the
    // text before a Ctrl-D, or nothing for a Ctrl-D on an empty line.
    char buf[4096];
    ssize_t r = read(0, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // A terminal that is gone (EIO after a hang-up whose signal is
      // ignored) would answer every new attempt at once: treat it as the
      // end of input for good, so no prompt loops.
      note_error(errno);
      console_screen.input_ended = true;
      return kLineEndForGood;
    }
    if (r == 0) {
      if (g_input_hung_up) {  // not a Ctrl-D: the terminal is gone
        console_screen.input_ended = true;
        return kLineEndForGood;
      }
      return kLineEndTyped;
    }
    line->append(buf, static_cast<size_t>(r));
    if (line->back() == '\n') {
      line->pop_back();
      take_typed_line(line);  // the terminal's echo
      track("\n", 1);
      return kLineRead;
    }
    if (static_cast<size_t>(r) == sizeof buf) continue;  // a very long line
    take_typed_line(line);
    return kLineEndTyped;
  }
}

}  // namespace

void console_start() { detect(); }

void console_flush() {
  for (HostStream s : {kStdout, kStderr}) {
    if (console.failure != 0 && console.failed_stream == s) continue;
    errno = 0;
    if (fflush(stream_of(s)) != 0) console_write_failed(s);
  }
}

void console_ending() { console.ending = true; }

int console_end_status(int status) {
  if (console.failure == 0) return status;
  if (console.failure == EPIPE) return 128 + SIGPIPE;
  if (!console.failure_reported) {
    console.failure_reported = true;
    std::string text = std::string("Write to the console failed: ") + strerror(console.failure) + ".\n";
    FILE* other = console.failed_stream == kStdout ? stderr : stdout;
    fwrite(text.data(), 1, text.size(), other);
    fflush(other);
  }
  return 1;
}

void console_before_stop() {
  console_flush();
  terminal_restore();
}

void console_after_continue() {
  if (!console.in_read) return;
  // Keys typed while the process was stopped were the shell's, not answers
  // to this prompt.
  if (console_screen.input_terminal) tcflush(0, TCIFLUSH);
  if (!console_screen.output_terminal[kStdout]) return;
  // The shell has written over the screen: it is cleared and shown again as
  // the program left it, the cursor where it was. Through the console's own
  // write, so the text is written as any other, but not tracked again.
  int column, row;
  screen_cursor(console_screen, &column, &row);
  std::string text = "\x1b[H\x1b[2J";
  for (int r = 1; r <= console_screen.height; ++r) {
    const std::string& line = screen_row(console_screen, r);
    if (line.empty()) continue;
    text += cursor_sequence(1, r) + line;
  }
  text += cursor_sequence(column, row);
  console.replaying = true;
  posix_console_write(kStdout, text.data(), text.size());
  console.replaying = false;
  fflush(stdout);
}

void terminal_restore() {
  if (console.raw && console.have_saved_mode) tcsetattr(0, TCSANOW, &console.saved_mode);
  console.raw = false;
}

void posix_console_write(HostStream s, const char* text, size_t n) {
  detect();
  console_write_text(s, text, n);
  // The cursor only places cursor sequences, and those go to a terminal
  // alone: text that never reaches the screen (a report shown on the console
  // with its output sent elsewhere) is not looked at byte by byte. It is
  // tracked over the PC bytes: one byte is one character on the screen in
  // either character set.
  if (console_screen.output_terminal[s] && !console.replaying) track(text, n);
}

void posix_console_write_host(HostStream s, const char* text, size_t n) {
  detect();
  console_note_written(s, text, n);
  console_write_bytes(s, text, n);
  if (!console_screen.output_terminal[s] || console.replaying) return;
  // A utf-8 terminal shows each character in one column; any other shows a
  // column a byte, as it shows the host's names anywhere.
  if (host_charset() == kCharsetUtf8) {
    std::string shown = utf8_shown_as_cp437(text, n);
    track(shown.data(), shown.size());
  } else {
    track(text, n);
  }
}

std::string host_text_from_pc(const std::string& pc) {
  if (host_charset() != kCharsetUtf8) return pc;
  return cp437_to_utf8(pc);
}

void posix_clear_screen(HostStream s) {
  detect();
  console_flush();
  if (console_screen.output_terminal[s]) write_sequence(s, "\x1b[H\x1b[2J");
  screen_home(&console_screen);
  console_show_charset_warning(true);
}

void console_move_cursor(HostStream s, int column, int row) {
  detect();
  console_flush();
  screen_place(&console_screen, &column, &row);
  if (console_screen.output_terminal[s]) write_sequence(s, cursor_sequence(column, row));
}

void posix_clear_to_eol(HostStream s) {
  detect();
  console_flush();
  if (console_screen.output_terminal[s]) {
    write_sequence(s, "\x1b[K");
    screen_clear_to_eol(&console_screen);
  }
}

int posix_read_key() {
  detect();
  console_flush();
  if (console_screen.input_terminal) return read_key_terminal();
  return read_piped_key(read_byte, &console_screen.input_ended);
}

void posix_discard_typeahead() {
  detect();
  if (console_screen.input_terminal) tcflush(0, TCIFLUSH);
}

HostLineResult posix_read_line(std::string* line) {
  detect();
  console_flush();
  line->clear();
  if (console_screen.input_terminal) return read_line_terminal(line);
  return read_piped_line(line, read_byte, &console_screen.input_ended);
}
