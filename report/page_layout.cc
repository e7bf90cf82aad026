// Page composition. A report page is 66 printed lines:
//   line    page_line  content
//   1       5          page_string + "%33s%s\n" ("Descendants of ", heading_name)
//   2       6          with children_continuation only:
//                      "%15sContinuation of %s family\n" (" ", continuation_name)
//   3       7          with children_continuation only: 73 '-'
//   2|4-63  6|8-67     blocks of stored lines (a block longer than a page
//                      overruns it on a fresh page; the footer follows it)
//   ..65    ..69       empty lines
//   66      70         "%25s %d%20d %s %d\n\f\r" ("Page", page, day, MON, year)
// Every page goes whole into one page file: with two-sided printing even
// pages to GN_TREE0.TMP, odd ones to GN_TREE1.TMP; otherwise all to the latter.
#include "report/page_layout.h"

#include <cstring>

#include "dbase/date_format.h"
#include "dbase/decimal_text.h"
#include "platform/host.h"
#include "report/page_columns.h"
#include "report/page_files.h"
#include "report/report_settings.h"
#include "report/report_text.h"

PageState page_state;

namespace {

void write_stored_to(HostFile* file, std::string_view stored) {
  if (stored.empty()) return;
  if (file == nullptr || !host.write(file, stored.data(), stored.size())) {
    host_fatal(kStdout, "Write to page file failed, terminating program.");
  }
}

}  // namespace

void page_write_to(HostFile* file, std::string_view bytes) {
  std::string& stored = page_state.stored;
  // Grown, never cut, so that it is not filled anew for each write.
  if (stored.size() < 2 * bytes.size()) stored.resize(2 * bytes.size());
  char* end = copy_with_crlf(stored.data(), bytes.data(), bytes.size());
  write_stored_to(file, std::string_view(stored.data(), static_cast<size_t>(end - stored.data())));
}

void page_write(std::string_view bytes) { page_write_to(page_state.page_out, bytes); }

void page_write_stored(std::string_view stored) { write_stored_to(page_state.page_out, stored); }

HostFile* page_file_for(int page_number) {
  return report_settings.b_s && page_number % 2 == 0 ? page_files.tree0 : page_files.tree1;
}

bool stored_lines_fit() {
  const PageState& ps = page_state;
  return static_cast<int>(stored_line_count()) <= kBlockEndLine - ps.page_line;
}

int32_t place_stored_lines(char kind, uint16_t mrin) {
  PageState& ps = page_state;
  if (ps.page_number == 0) begin_page();
  if (!stored_lines_fit()) {
    end_page();
    begin_page();
  }
  int32_t spouse_line = 0;
  size_t written = 0;  // lines before this one are written
  size_t n = stored_line_count();
  for (size_t i = 0; kind == 'C' && mrin != 0 && i < n; ++i) {
    // Only a full-width spouse line is moved and recorded: a shorter one
    // (a spouse line that had to be wrapped) has no room for the reference.
    std::string_view line = stored_line(i);
    if (line.size() < kSpouseLineWidth || line.find(kSpouseLabel) == std::string_view::npos) continue;
    char* text = ps.line_store.text.get() + (line.data() - ps.line_store.text.get());
    std::memmove(text + kSpouseMrinTo, text + kSpouseMrinFrom, kSpouseMrinWidth);
    std::memset(text + kPageRefColumn, ' ', kPageRefWidth);
    // The lines before it go first, so that the file's position is the line's.
    write_stored_lines(written, i - written);
    written = i;
    int64_t pos = host.tell(ps.page_out);
    spouse_line = static_cast<int32_t>(ps.page_out == page_files.tree0 ? -pos : pos);
  }
  write_stored_lines(written, n - written);
  empty_line_store();
  return spouse_line;
}

namespace {

// "%*s" of a text: blanks before it up to width.
void append_right(std::string* text, std::string_view s, size_t width) {
  if (s.size() < width) text->append(width - s.size(), ' ');
  text->append(s);
}

// A name as "%s" takes it: up to a 0 byte.
std::string_view c_text(const std::string& s) { return std::string_view(s.c_str()); }

}  // namespace

void begin_page() {
  PageState& ps = page_state;
  ++ps.page_number;
  ps.page_out = page_file_for(ps.page_number);
  host.move_cursor(kStdout, 18, 7);
  // The progress line of every page, made on the stack rather than formatted.
  static const char kProgress[] = "PROCESSING DATA FOR PAGE NUMBER  ";
  char progress[sizeof kProgress + kDecimalMax + 1];
  std::memcpy(progress, kProgress, sizeof kProgress - 1);
  char* end = put_decimal(progress + sizeof kProgress - 1, ps.page_number);
  *end++ = '\r';
  host.console_write(kStdout, progress, static_cast<size_t>(end - progress));
  // The page's first lines in one write: the printer mode, the heading and,
  // where the children go on, the continuation line and its rule.
  std::string& head = compose_line();
  head = ps.page_string;
  append_right(&head, kHeadingLabel, kHeadingLabelWidth);
  head += c_text(ps.heading_name);
  head += '\n';
  ++ps.page_line;
  if (ps.children_continuation) {
    head.append(15, ' ');
    head += "Continuation of ";
    head += c_text(ps.continuation_name);
    head += " family\n";
    ++ps.page_line;
    head.append(kReportWidth, '-');
    head += '\n';
    ++ps.page_line;
  }
  page_write(head);
}

void end_page() {
  PageState& ps = page_state;
  int year = 0, month = 1, day = 1;
  host.today(&year, &month, &day);
  const char* mon = month >= 1 && month <= 12 ? kShortMonthNames[month - 1] : "???";
  // The empty lines to the footer and the footer, in one write, composed as
  // stored (CR LF): it holds only fixed texts and numbers.
  std::string& foot = compose_line();
  for (int i = ps.page_line; i < kFooterLine; ++i) foot.append("\r\n", 2);
  append_right(&foot, kFooterLabel, kFooterLabelWidth);
  foot += ' ';
  append_decimal(&foot, ps.page_number);
  append_decimal(&foot, day, 20);
  foot += ' ';
  foot += mon;
  foot += ' ';
  append_decimal(&foot, year);
  foot += "\r\n\f\r";
  page_write_stored(foot);
  ps.page_line = kFirstPageLine;
}

std::string compose_preamble() {
  const ReportSettings& s = report_settings;
  std::string bytes = s.printer_init + s.normal_mode;
  page_state.page_string = s.normal_mode;
  if (s.form_setup) {
    // 149 bytes: GS "A@", 71 x "@@", "A@", RS, CR.
    bytes += '\x1d';
    bytes += "A@";
    for (int i = 0; i < 71; ++i) bytes += "@@";
    bytes += "A@";
    bytes += '\x1e';
    bytes += '\r';
  }
  return bytes;
}
