// GNMEMOS.CFG and the command line of GNMEMOS.
//
// GNMEMOS.CFG: a text file beside the program (or in the other folders of
// the configuration search, host_open_config), read by line position. Each
// line is "label: value": the label runs to the first colon and is not read;
// the blanks after the colon are skipped; the value is the rest of the line,
// trailing blanks included, upper-cased. Lines after the eleventh are not read.
//   line  setting         rule
//   1     wp_name         as is ("WP51"/"WP50" start the set-up swap)
//   2     data_dir        '\' appended unless it ends in one
//   3     -               ignored
//   4     gnvfy_command   '\' appended unless it ends in one, then "gnvfy"
//   5     -               ignored
//   6     edit_dir        '\' appended unless it ends in one; empty stays
//                         empty (a run refuses it: editor_program.cc)
//   7     -               ignored
//   8     wp_options      as is
//   9     check_pointers  set when the value starts with Y
//   10    run_gnvfy       set when the value starts with Y
//   11    wp_command      as is; + wp_options when wp_name begins with "WP"
//
// Command line: at most three arguments, each upper-cased and compared whole:
//   S / H   the last character of wp_command becomes S / H
//   C       check_pointers and run_gnvfy both set
//   other   as the first argument: the data directory ('\' appended);
//           later: "Argument %d not in refernce list.\n" on stderr, ignored
//   ""      (empty) reported like an unknown later argument, at any position
#include "noteedit/editor_configuration.h"

#include "noteedit/editor_settings.h"
#include "platform/code_page.h"
#include "platform/host.h"

namespace {

const size_t kConfigurationLines = 11;

// The value of one configuration line: after the first colon and the blanks
// that follow it, up to a 0 byte (where a DOS text ends; so the settings hold
// what the command and path layers will see). A value longer
// than its setting's room on DOS, or a line longer than 78 characters, is
// kept whole: cut, it would name another folder or command.
std::string config_value(const std::string& line) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return "";
  size_t start = colon + 1;
  while (start < line.size() && line[start] == ' ') ++start;
  std::string value = line.substr(start);
  size_t zero = value.find('\0');
  if (zero != std::string::npos) value.resize(zero);
  return ascii_upper(value);
}

bool starts_with_y(const std::string& value) {
  return !value.empty() && value[0] == 'Y';
}

// The settings of the lines a short file lacks (lines 3, 5 and 7 are not
// read), for the warning that names them: " line 6 (the edit folder), ...".
std::string missing_settings(size_t lines_read) {
  static const char* const kSettings[kConfigurationLines] = {
      "the word processor's name", "the data folder", nullptr, "GNVFY's folder", nullptr,
      "the edit folder", nullptr, "the word processor's options", "the pointer check",
      "running GNVFY", "the word processor's command"};
  std::string text;
  for (size_t i = lines_read; i < kConfigurationLines; ++i) {
    if (kSettings[i] == nullptr) continue;
    text += std::string(text.empty() ? " " : ", ") + "line " + std::to_string(i + 1) + " (" + kSettings[i] + ")";
  }
  return text;
}

}  // namespace

std::string wp_dir_of(const std::string& wp_command) {
  size_t slash = wp_command.rfind('\\');
  if (slash != std::string::npos) return wp_command.substr(0, slash + 1);
  std::string program = host.command_program(wp_command.c_str());
  size_t host_slash = program.rfind('/');
  if (host_slash == std::string::npos) return "";
  // A folder found along PATH is a host path: no GN_DRIVE_X moves it.
  return host_path_as_dos(program.substr(0, host_slash)) + "/";
}

int apply_editor_configuration_lines(const std::vector<std::string>& lines) {
  EditorSettings& s = editor_settings;
  // A file of fewer than eleven lines, and a line without a colon (an empty
  // line, say, that pushes the rest down), are said on the error stream but
  // do not end the run: the missing values count as empty, so the run goes
  // on with what the file does say. Lines 3, 5 and 7 are not read at all.
  int warnings = 0;
  std::string value[kConfigurationLines + 1];
  for (size_t i = 0; i < kConfigurationLines && i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (number != 3 && number != 5 && number != 7 && lines[i].find(':') == std::string::npos) {
      host_printf(kStderr, "GNMEMOS.CFG line %d has no colon; its value is taken as empty.\n", number);
      ++warnings;
    }
    value[i + 1] = config_value(lines[i]);
  }
  if (lines.size() < kConfigurationLines) {
    host_printf(kStderr, "GNMEMOS.CFG has %d of its 11 lines; the missing values are taken as empty:%s.\n",
                static_cast<int>(lines.size()), missing_settings(lines.size()).c_str());
    ++warnings;
  }

  s.wp_name = value[1];
  s.data_dir = with_final_backslash(value[2]);
  s.gnvfy_command = with_final_backslash(value[4]) + "gnvfy";
  s.edit_dir = value[6].empty() ? "" : with_final_backslash(value[6]);
  s.wp_options = value[8];
  s.check_pointers = starts_with_y(value[9]);
  s.run_gnvfy = starts_with_y(value[10]);
  s.wp_command = value[11];
  if (s.wp_name.size() >= 2 && s.wp_name[0] == 'W' && s.wp_name[1] == 'P') {
    s.wp_command += s.wp_options;
  }
  s.wp_dir = wp_dir_of(s.wp_command);
  return warnings;
}

int read_editor_configuration() {
  // Beside the executable (its folder as the host spells it), or where the
  // host keeps configurations (host_open_config); only the file name is
  // looked up case-blind. The message keeps its words; the line after it
  // says where the file was looked for.
  std::string looked_in;
  HostFile* f = host_open_config("gnmemos.CFG", &looked_in);
  if (!f) {
    host_puts(kStdout, "Unable to open file GNMEMOS.CFG, terminating program\n.");
    std::string text = "GNMEMOS.CFG must be in the same subdirectory as GNMEMOS.EXE\n" + looked_in + "\n";
    host_fatal(kStdout, text.c_str());
  }
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kConfigurationLines && host_read_line(f, &line)) lines.push_back(line);
  host.close(f);
  return apply_editor_configuration_lines(lines);
}

void read_editor_command_line(const std::vector<std::string>& args) {
  if (args.size() > 3) {
    host_fatal(kStdout, "To many arguments on command line, terminating program.");
  }
  EditorSettings& s = editor_settings;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = ascii_upper(args[i]);
    if (arg.empty()) {
      // An empty argument ("" from a script's unset variable) names no
      // folder: were it the data directory, that would be the root folder.
      host_printf(kStderr, "Argument %d not in refernce list.\n", static_cast<int>(i + 1));
    } else if (arg == "S" || arg == "H") {
      // With no command configured there is no last character to replace.
      if (!s.wp_command.empty()) s.wp_command.back() = arg[0];
    } else if (arg == "C") {
      s.check_pointers = true;
      s.run_gnvfy = true;
    } else if (i == 0) {
      s.data_dir = with_final_backslash(arg);
    } else {
      host_printf(kStderr, "Argument %d not in refernce list.\n", static_cast<int>(i + 1));
    }
  }
}
