// GN_TREES.CFG, read by line position, from the first folder of the
// configuration search that holds it (host.h, host_open_config).
//
// File format (text, CR LF or LF line ends; each line "label: value", the
// label ignored up to the first colon; at most 83 characters a line):
//   line  value      effect
//   1     bytes      printer_init = value
//   2-4   bytes      printer_init += value
//   5     bytes      normal_mode = value
//   6     bytes      normal_mode += value
//   7     bytes      notes_mode = value
//   8     bytes      notes_mode += value
//   9     bytes      printer_reset = value
//   10    Y/other    form_setup on when the value begins with 'Y'
//   11    Y/other    b_s        (two-sided printing)
//   12    Y/other    s_b        (leave out empty names and events)
//   13    Y/other    p_n        (print notes)
//   14    P/other    t_p        on when the value begins with 'P' (printer)
//   15    path       data_dir
//   16    path       page_dir
//   17    any        checked for length only
// Value decoding: blanks dropped everywhere; "ESC" -> byte 27; "{digits}" ->
// one byte, the number mod 256 ({0} ends the value). In the path lines 15
// and 16 "ESC" and braces stay literal, so a folder such as C:\ESCROW keeps
// its name. Lines after the seventeenth are not read.
//
// Malformed files, as this reader takes them:
//   line without a colon      all label: the value is empty
//   no line end on line 17    the line counts (a line end may be missing
//                             only after the last line)
//   fewer than 17 lines       refused with a message (the folders would
//                             otherwise silently be the root); an empty file
//                             too; a Ctrl-Z end mark ends the file there
//   a byte 0 in a value       ends the value, as {0} does (a setting is a
//                             zero-terminated string; paths included)
//   "{" without digits and a  the characters as they stand
//   closing brace
//   any other byte (Ctrl-Z    itself: printer strings may need any byte
//   within a line, CR, tab,
//   bytes 128-255)
//   a value beyond the old    kept whole (the line limit of 83 still holds)
//   capacity of its setting
//   GN_TREES.CFG a folder     "Unable to open file GN_TREES.CFG, ..." (the
//                             first folder holding the name is the one read)
#include "report/configuration.h"

#include "platform/host.h"
#include "report/report_settings.h"

namespace {

const int kConfigLines = 17;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string decode_config_value(const std::string& line, bool literal) {
  std::string value;
  size_t colon = line.find(':');
  // A line without a colon has nothing after its label: its value is empty.
  if (colon == std::string::npos) return value;
  size_t i = colon + 1;
  while (i < line.size()) {
    char c = line[i];
    if (c == '\0') return value;  // as {0}: the stored string ends here
    if (c == ' ') {
      ++i;
      continue;
    }
    if (!literal && line.compare(i, 3, "ESC") == 0) {
      value += '\x1b';
      i += 3;
      continue;
    }
    if (!literal && c == '{') {
      // Only "{digits}" is a byte code; a brace without digits or without
      // its closing brace is taken as the characters it is.
      size_t j = i + 1;
      unsigned number = 0;
      while (j < line.size() && is_digit(line[j])) {
        number = (number * 10 + static_cast<unsigned>(line[j] - '0')) % 256;
        ++j;
      }
      if (j > i + 1 && j < line.size() && line[j] == '}') {
        if (number == 0) return value;  // a zero byte ends the stored string
        value += static_cast<char>(number);
        i = j + 1;
        continue;
      }
    }
    value += c;
    ++i;
  }
  return value;
}

void read_configuration() {
  // Beside the executable (as the host spells its folder), or where the
  // host keeps configurations (host_open_config); the file name itself is
  // found case-blind. The message keeps its words; the line after it says
  // where the file was looked for.
  std::string looked_in;
  HostFile* file = host_open_config("GN_TREES.CFG", &looked_in);
  if (file == nullptr) {
    std::string text = "Unable to open file GN_TREES.CFG, terminating program.\n" + looked_in + "\n";
    host_fatal(kStdout, text.c_str());
  }
  ReportSettings& s = report_settings;
  for (int n = 1; n <= kConfigLines; ++n) {
    std::string line;
    if (!host_read_line(file, &line)) {
      // Every line has its fixed meaning, so a short file would silently
      // leave the directories empty (the root folder): refuse it instead.
      host.close(file);
      host_fatal(kStdout, "GN_TREES.CFG has fewer than 17 lines, terminating program.");
    }
    if (line.size() > kConfigLineMax) {
      host.close(file);
      host_puts(kStderr, "Configuration line > 83 characters, terminating program.\n");
      host_fatal(kStderr, "Check GN_TREES.CFG for a line extended by spaces.\n");
    }
    std::string v = decode_config_value(line, n == 15 || n == 16);
    bool starts_y = !v.empty() && v[0] == 'Y';
    switch (n) {
      case 1: s.printer_init = v; break;
      case 2: case 3: case 4: s.printer_init += v; break;
      case 5: s.normal_mode = v; break;
      case 6: s.normal_mode += v; break;
      case 7: s.notes_mode = v; break;
      case 8: s.notes_mode += v; break;
      case 9: s.printer_reset = v; break;
      case 10: s.form_setup = starts_y; break;
      case 11: s.b_s = starts_y; break;
      case 12: s.s_b = starts_y; break;
      case 13: s.p_n = starts_y; break;
      case 14: s.t_p = !v.empty() && v[0] == 'P'; break;
      case 15: s.data_dir = v; break;
      case 16: s.page_dir = v; break;
      default: break;  // line 17: read for its length only
    }
  }
  // Nothing more is read from the file; it is not needed again.
  host.close(file);
}
