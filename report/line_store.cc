// The line store: composed lines wait here until their block is placed.
#include "platform/host.h"
#include "report/page_columns.h"
#include "report/page_layout.h"

namespace {

// A stored line costs its bytes and its terminator.
void store(const std::string& line, const char* failure) {
  if (!host.budget_charge(line.size() + 1)) host_fatal(kStdout, failure);
  std::vector<std::string>& spare = page_state.spare_lines;
  if (spare.empty()) {
    page_state.line_store.push_back(line);
    return;
  }
  page_state.line_store.push_back(std::move(spare.back()));
  spare.pop_back();
  page_state.line_store.back().assign(line);
}

}  // namespace

void save_line(const std::string& text, bool wrap) {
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
      store(text.substr(0, b), "MALLOC returned NULL in save_line(),1.");
      store(std::string(kWrapIndent, ' ') + text.substr(b + 1),
            "MALLOC returned NULL in save_line(),2.");
      return;
    }
  }
  store(text, "MALLOC returned NULL in save_line(),2.");
}

void recycle_line_store() {
  for (std::string& line : page_state.line_store) page_state.spare_lines.push_back(std::move(line));
  page_state.line_store.clear();
}

void clear_line_store() {
  for (const std::string& line : page_state.line_store) host.budget_release(line.size() + 1);
  page_state.line_store.clear();
}
