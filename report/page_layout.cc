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

#include "dbase/date_format.h"
#include "platform/host.h"
#include "report/page_columns.h"
#include "report/page_files.h"
#include "report/report_settings.h"
#include "report/report_text.h"

PageState page_state;

void page_write_to(HostFile* file, const std::string& bytes) {
  if (bytes.empty()) return;
  if (file == nullptr || !host.write(file, bytes.data(), bytes.size())) {
    host_fatal(kStdout, "Write to page file failed, terminating program.");
  }
}

void page_write(const std::string& bytes) { page_write_to(page_state.page_out, bytes); }

HostFile* page_file_for(int page_number) {
  return report_settings.b_s && page_number % 2 == 0 ? page_files.tree0 : page_files.tree1;
}

void write_stored_line(std::string& line) {
  // One write of the line and its newline, added for the write and taken off
  // again, so that the line is not copied (see PageState::spare_lines).
  line += '\n';
  page_write(line);
  line.pop_back();
  host.budget_release(line.size() + 1);
  ++page_state.page_line;
}

bool stored_lines_fit() {
  const PageState& ps = page_state;
  return static_cast<int>(ps.line_store.size()) <= kBlockEndLine - ps.page_line;
}

int32_t place_stored_lines(char kind, uint16_t mrin) {
  PageState& ps = page_state;
  if (ps.page_number == 0) begin_page();
  if (!stored_lines_fit()) {
    end_page();
    begin_page();
  }
  int32_t spouse_line = 0;
  for (std::string& line : ps.line_store) {
    // Only a full-width spouse line is moved and recorded: a shorter one
    // (a spouse line that had to be wrapped) has no room for the reference.
    if (kind == 'C' && mrin != 0 && line.find(kSpouseLabel) != std::string::npos &&
        line.size() >= kSpouseLineWidth) {
      line.replace(kSpouseMrinTo, kSpouseMrinWidth, line, kSpouseMrinFrom, kSpouseMrinWidth);
      line.replace(kPageRefColumn, kPageRefWidth, kPageRefWidth, ' ');
      int64_t pos = host.tell(ps.page_out);
      spouse_line = static_cast<int32_t>(ps.page_out == page_files.tree0 ? -pos : pos);
    }
    write_stored_line(line);
  }
  recycle_line_store();
  return spouse_line;
}

void begin_page() {
  PageState& ps = page_state;
  ++ps.page_number;
  ps.page_out = page_file_for(ps.page_number);
  host.move_cursor(kStdout, 18, 7);
  host_printf(kStdout, "PROCESSING DATA FOR PAGE NUMBER  %d\r", ps.page_number);
  page_write(ps.page_string);
  // The names go in as "%s" takes them: up to a 0 byte.
  page_write(strprintf("%*s%s\n", static_cast<int>(kHeadingLabelWidth), kHeadingLabel,
                       ps.heading_name.c_str()));
  ++ps.page_line;
  if (ps.children_continuation) {
    page_write(strprintf("%15sContinuation of %s family\n", " ", ps.continuation_name.c_str()));
    ++ps.page_line;
    page_write(std::string(kReportWidth, '-') + "\n");
    ++ps.page_line;
  }
}

void end_page() {
  PageState& ps = page_state;
  while (ps.page_line < kFooterLine) {
    page_write("\n");
    ++ps.page_line;
  }
  int year = 0, month = 1, day = 1;
  host.today(&year, &month, &day);
  const char* mon = month >= 1 && month <= 12 ? kShortMonthNames[month - 1] : "???";
  page_write(strprintf("%*s %d%20d %s %d\n\f\r", static_cast<int>(kFooterLabelWidth), kFooterLabel,
                       ps.page_number, day, mon, year));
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
