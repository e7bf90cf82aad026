// The console's bookkeeping, the same in both builds: which streams are the
// screen, program text in the run's character set, the tracked cursor and
// what stands on the screen, a line of its own below it, the reading of keys
// and lines from a pipe or a file (a key is a byte, a line is bytes up to LF,
// nothing read ahead), and where a bad GN_CHARSET's warning goes.
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"

// Constant-initialised (every member has a constant initialiser): ready
// whenever the console is first used.
ConsoleScreen console_screen;

namespace {

// What the program has written on the screen, row by row (the characters
// as written, at their columns). Made on first use and never freed: the
// end of the process (an atexit handler) may still write.
std::vector<std::string>& screen_rows() {
  static auto* rows = new std::vector<std::string>;
  return *rows;
}

std::string& row_text(const ConsoleScreen& s, int row) {
  std::vector<std::string>& rows = screen_rows();
  if (rows.size() != static_cast<size_t>(s.height)) rows.resize(static_cast<size_t>(s.height));
  return rows[static_cast<size_t>(row - 1)];
}

// The cursor goes to the next row; past the last one the screen scrolls.
void next_row(ConsoleScreen* s) {
  s->column = 1;
  if (s->row < s->height) {
    ++s->row;
    return;
  }
  std::vector<std::string>& rows = screen_rows();
  if (s->keep_rows && !rows.empty()) {
    rows.erase(rows.begin());
    rows.emplace_back();
  }
}

}  // namespace

void screen_track(ConsoleScreen* s, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      next_row(s);
    } else if (c == '\r') {
      s->column = 1;
    } else if (c == '\b') {
      if (s->column > s->width) s->column = s->width;
      if (s->column > 1) --s->column;
    } else if (c == '\t') {
      int next = ((s->column - 1) / 8 + 1) * 8 + 1;
      s->column = next > s->width ? s->width : next;
    } else if (c < 32 || c == 127) {
      // the bell and other control bytes do not move the cursor
    } else {
      if (s->column > s->width) next_row(s);
      if (s->keep_rows) {
        std::string& row = row_text(*s, s->row);
        if (row.size() < static_cast<size_t>(s->column)) row.resize(static_cast<size_t>(s->column), ' ');
        row[static_cast<size_t>(s->column - 1)] = static_cast<char>(c);
      }
      ++s->column;
    }
  }
}

void screen_home(ConsoleScreen* s) {
  for (std::string& r : screen_rows()) r.clear();
  s->column = 1;
  s->row = 1;
}

void screen_place(ConsoleScreen* s, int* column, int* row) {
  if (*column < 1) *column = 1;
  if (*row < 1) *row = 1;
  if (*column > s->width) *column = s->width;
  if (*row > s->height) *row = s->height;
  s->column = *column;
  s->row = *row;
}

void screen_cursor(const ConsoleScreen& s, int* column, int* row) {
  *column = s.column > s.width ? s.width : s.column;
  *row = s.row;
}

void screen_clear_to_eol(ConsoleScreen* s) {
  if (!s->keep_rows) return;
  std::string& row = row_text(*s, s->row);
  if (row.size() >= static_cast<size_t>(s->column)) row.resize(static_cast<size_t>(s->column - 1));
}

std::string screen_own_line(const ConsoleScreen& s) {
  // The lowest row that shows anything but blanks (the dialogue's own rows
  // below the cursor, a message left on a lower row).
  int lowest = 0;
  for (int row = s.height; row >= 1 && lowest == 0; --row) {
    if (row_text(s, row).find_first_not_of(' ') != std::string::npos) lowest = row;
  }
  if (s.column == 1 && lowest < s.row) return "";
  int below = (lowest > s.row ? lowest : s.row) + 1;
  return "\r" + std::string(static_cast<size_t>(below - s.row), '\n');
}

std::string cursor_sequence(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

const std::string& screen_row(const ConsoleScreen& s, int row) { return row_text(s, row); }

int read_piped_key(int (*read_byte)(unsigned char*), bool* input_ended) {
  for (;;) {
    host_check_signal();
    if (*input_ended) return kKeyEnd;
    unsigned char b;
    int r = read_byte(&b);
    if (r == 1) return b;
    if (r == 0) *input_ended = true;
  }
}

HostLineResult read_piped_line(std::string* line, int (*read_byte)(unsigned char*),
                               bool* input_ended) {
  // Byte by byte, so that a program started later reads what follows.
  for (;;) {
    host_check_signal();
    if (*input_ended) break;
    unsigned char b;
    int r = read_byte(&b);
    if (r < 0) continue;
    if (r == 0) {
      *input_ended = true;
      break;
    }
    if (b == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      host_check_signal();  // one that came while the line was read: before it is used
      return kLineRead;
    }
    line->push_back(static_cast<char>(b));
  }
  // A last line without its LF is still a line; the end comes after it.
  if (!line->empty()) return kLineRead;
  return kLineEndForGood;
}

void host_set_terminal(bool is_terminal) {
  console_start();
  console_screen.input_terminal = is_terminal;
  console_screen.output_terminal[kStdout] = is_terminal;
  console_screen.output_terminal[kStderr] = is_terminal;
  // A forced mode is the text screen the programs were made for (80x25),
  // cleared.
  console_screen.width = 80;
  console_screen.height = 25;
  screen_home(&console_screen);
  console_screen.input_ended = false;
}

bool host_is_terminal() {
  console_start();
  return console_screen.input_terminal;
}

bool host_output_is_terminal(HostStream s) {
  console_start();
  return console_screen.output_terminal[s];
}

void console_note_written(HostStream s, const char* text, size_t n) {
  if (n == 0) return;
  console_screen.line_open[s] = text[n - 1] != '\n';
  console_screen.last_written = s;
}

void console_write_text(HostStream s, const char* text, size_t n) {
  console_note_written(s, text, n);
  if (host_charset() != kCharsetUtf8) {
    console_write_bytes(s, text, n);
    return;
  }
  // ASCII is the same in both sets: a long run of it (most of a report)
  // goes out as it is. The rest is turned into one buffer kept for the run
  // (never freed, as the rows above: an atexit handler may still write),
  // written when it holds a piece or the text ends: no allocation a write,
  // and at most about a piece held.
  static auto* utf8 = new std::string;
  const size_t kStraight = 256, kPiece = 16384;
  utf8->clear();
  size_t i = 0;
  while (i < n) {
    const size_t run = ascii_run(text + i, n - i);
    if (run >= kStraight || (run == n - i && utf8->empty())) {
      console_write_bytes(s, utf8->data(), utf8->size());
      utf8->clear();
      console_write_bytes(s, text + i, run);
      i += run;
      continue;
    }
    size_t end = i + run;
    while (end < n && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    append_cp437_as_utf8(utf8, text + i, end - i);
    i = end;
    if (utf8->size() >= kPiece) {
      console_write_bytes(s, utf8->data(), utf8->size());
      utf8->clear();
    }
  }
  console_write_bytes(s, utf8->data(), utf8->size());
}

void shared_console_write_utf8(HostStream s, const char* text, size_t n) {
  console_start();
  std::string shown = utf8_shown_as_cp437(text, n);
  console_note_written(s, text, n);
  if (host_charset() == kCharsetUtf8) {
    console_write_bytes(s, text, n);
  } else {
    console_write_bytes(s, shown.data(), shown.size());
  }
  if (console_screen.output_terminal[s]) screen_track(&console_screen, shown.data(), shown.size());
}

void shared_cursor(int* column, int* row) {
  console_start();
  screen_cursor(console_screen, column, row);
}

void shared_start_own_line(HostStream s) {
  console_start();
  if (!console_screen.output_terminal[s]) return;
  std::string text = screen_own_line(console_screen);
  console_write_bytes(s, text.data(), text.size());
  screen_track(&console_screen, text.data(), text.size());
  console_flush();
}

void console_end_line() {
  console_start();
  if (console_screen.output_terminal[kStdout]) {
    shared_start_own_line(kStdout);
  } else if (console_screen.output_terminal[kStderr]) {
    shared_start_own_line(kStderr);
  }
}

void console_end_open_lines(bool one_file) {
  console_end_line();
  for (HostStream s : {kStdout, kStderr}) {
    if (console_screen.output_terminal[s] || !console_screen.line_open[s]) continue;
    if (one_file && s != console_screen.last_written) continue;
    console_write_bytes(s, "\n", 1);
    console_screen.line_open[s] = false;
  }
  console_flush();
}

// Shown before the console is handed over (to a child, at the end), the same
// in both builds, on a pipe too.
void console_show_charset_warning(bool after_clear) {
  std::string warning = charset_take_warning();
  if (warning.empty()) return;
  console_start();
  console_flush();
  if (after_clear && console_screen.output_terminal[kStderr]) {
    // On the bottom row, and the cursor back where the clear left it, so the
    // program's own screen is laid out as always.
    int column = console_screen.column, row = console_screen.row;
    console_move_cursor(kStderr, 1, console_screen.height);
    console_write_bytes(kStderr, warning.data(), warning.size());
    console_move_cursor(kStderr, column, row);
    return;
  }
  if (console_screen.output_terminal[kStderr] && console_screen.column != 1) warning = "\n" + warning;
  warning += "\n";
  console_note_written(kStderr, warning.data(), warning.size());
  console_write_bytes(kStderr, warning.data(), warning.size());
  if (console_screen.output_terminal[kStderr]) screen_track(&console_screen, warning.data(), warning.size());
}
