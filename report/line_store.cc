// The line store: composed lines wait here until their block is placed.
#include <cstring>
#include <memory>

#include "platform/host.h"
#include "report/page_columns.h"
#include "report/page_layout.h"

namespace {

// A stored line costs its bytes and its newline (the CR of its CR LF is
// not charged: the memory budget counts the line as composed).
void store(std::string_view head, size_t indent, std::string_view rest, const char* failure) {
  size_t n = indent + head.size() + rest.size();
  if (!host.budget_charge(n + 1)) host_fatal(kStdout, failure);
  LineStore& s = page_state.line_store;
  if (s.size + n + 2 > s.capacity) {
    size_t capacity = s.capacity < 4096 ? 4096 : s.capacity;
    while (capacity < s.size + n + 2) capacity *= 2;
    std::unique_ptr<char[]> text(new char[capacity]);
    if (s.size > 0) std::memcpy(text.get(), s.text.get(), s.size);
    s.text = std::move(text);
    s.capacity = capacity;
  }
  char* to = s.text.get() + s.size;
  std::memset(to, ' ', indent);
  to += indent;
  if (!head.empty()) std::memcpy(to, head.data(), head.size());
  to += head.size();
  if (!rest.empty()) std::memcpy(to, rest.data(), rest.size());
  to += rest.size();
  *to++ = '\r';
  *to++ = '\n';
  s.size = static_cast<size_t>(to - s.text.get());
  s.ends.push_back(s.size);
}

}  // namespace

std::string& compose_line() {
  page_state.line.clear();
  return page_state.line;
}

void save_line(std::string_view text, bool wrap) {
  if (text.size() > kReportWidth && wrap) {
    size_t b = kReportWidth;  // none found
    for (size_t i = kReportWidth; i-- > 0;) {
      if (text[i] == ' ' || text[i] == ',') {
        b = i;
        break;
      }
    }
    // A long line with no blank or comma to break at is kept whole rather
    // than cut in the middle of a word.
    if (b != kReportWidth) {
      store(text.substr(0, b), 0, {}, "MALLOC returned NULL in save_line(),1.");
      store({}, kWrapIndent, text.substr(b + 1), "MALLOC returned NULL in save_line(),2.");
      return;
    }
  }
  store(text, 0, {}, "MALLOC returned NULL in save_line(),2.");
}

size_t stored_line_count() { return page_state.line_store.ends.size(); }

std::string_view stored_line(size_t i) {
  const LineStore& s = page_state.line_store;
  size_t start = i == 0 ? 0 : s.ends[i - 1];
  return std::string_view(s.text.get() + start, s.ends[i] - 2 - start);
}

std::vector<std::string> stored_lines() {
  std::vector<std::string> lines;
  for (size_t i = 0; i < stored_line_count(); ++i) lines.emplace_back(stored_line(i));
  return lines;
}

void write_stored_lines(size_t first, size_t count) {
  if (count == 0) return;
  const LineStore& s = page_state.line_store;
  size_t start = first == 0 ? 0 : s.ends[first - 1];
  size_t end = s.ends[first + count - 1];
  page_write_stored(std::string_view(s.text.get() + start, end - start));
  host.budget_release(end - start - count);  // each line's CR uncharged
  page_state.page_line += static_cast<int>(count);
}

void empty_line_store() {
  page_state.line_store.size = 0;
  page_state.line_store.ends.clear();
}

void clear_line_store() {
  host.budget_release(page_state.line_store.size - page_state.line_store.ends.size());
  empty_line_store();
}
