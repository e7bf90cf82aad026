// The console's bookkeeping, the same in both builds: the tracked cursor and
// what stands on the screen, and the reading of keys and lines from a pipe
// or a file (a key is a byte, a line is bytes up to LF, nothing read ahead).
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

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

void screen_text_mode(ConsoleScreen* s) {
  s->width = 80;
  s->height = 25;
  screen_home(s);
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
      return kLineRead;
    }
    line->push_back(static_cast<char>(b));
  }
  // A last line without its LF is still a line; the end comes after it.
  if (!line->empty()) return kLineRead;
  return kLineEndForGood;
}
