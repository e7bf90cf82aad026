// The configurations gnsetup writes, line by line as the examples in docs/
// have them (docs/GN_TREES.CFG.screen, .escp, .pcl, docs/GNMEMOS.CFG.example;
// the tests compare them byte for byte).
//
// GN_TREES.CFG (each line "label: value"; blanks in a value are dropped when
// it is read, so no folder here holds one):
//   line   screen   escp          pcl                  label
//   1      -        ESC@          ESC E                Printer initialisation 1
//   2      -        ESCC{66}      ESC&l0E              Printer initialisation 2
//   3      -        -             ESC&l66F             Printer initialisation 3
//   4      -        -             -                    Printer initialisation 4
//   5      -        ESCP{18}      ESC(s10H ESC(s0B     Normal print mode
//   6      -        -             -                    Normal print mode 2
//   7      -        {15}          ESC(s16.67H          Notes print mode
//   8      -        -             -                    Notes print mode 2
//   9      -        ESC@          ESC E                Printer reset
//   10-12  N, N, Y (no form set-up, one-sided, empty lines left out)
//   13     Y or N   print notes
//   14     S        P             P                    Printer or screen (P/S)
//   15     the data folder                             Data directory
//   16     the page folder                             Page directory
//   17     -                                           End of configuration
// (ESC/P: reset, a 66-line form, pica, condensed notes; PCL: reset, no
// perforation skip, 66 lines, 10 pitch upright, 16.67 pitch notes.)
//
// GNMEMOS.CFG (every value is upper-cased when it is read; paths are still
// found whatever their case):
//   1 EDIT (no WordPerfect set-up swap)   2 the data folder   3 -
//   4 the folder of gnvfy   5 -   6 the edit folder   7 -   8 - (options)
//   9 Y (the pointer check)   10 N (gnvfy at the end only with C)
//   11 the editor command on NOTES.TXT
#include "tools/setup_configuration.h"

#include <cctype>
#include <vector>

#include "platform/code_page.h"

namespace {

const size_t kLineMost = 83;

struct PrinterStrings {
  const char* name;
  const char* values[9];  // lines 1 to 9
  char line14;
};

const PrinterStrings kPrinters[] = {
    {"screen", {"", "", "", "", "", "", "", "", ""}, 'S'},
    {"escp", {"ESC@", "ESCC{66}", "", "", "ESCP{18}", "", "{15}", "", "ESC@"}, 'P'},
    {"pcl", {"ESC E", "ESC&l0E", "ESC&l66F", "", "ESC(s10H ESC(s0B", "", "ESC(s16.67H", "", "ESC E"}, 'P'},
};

const char* const kPrinterLabels[9] = {
    "Printer initialisation 1", "Printer initialisation 2", "Printer initialisation 3",
    "Printer initialisation 4", "Normal print mode",        "Normal print mode 2",
    "Notes print mode",         "Notes print mode 2",       "Printer reset",
};

std::string line(const std::string& label, const std::string& value) {
  return value.empty() ? label + ":\n" : label + ": " + value + "\n";
}

// A path line within the limit: the example's label, else the short one.
bool path_line(const char* label, const char* short_label, const std::string& folder, std::string* out) {
  std::string full = line(label, folder);
  if (full.size() - 1 <= kLineMost) {
    *out += full;
    return true;
  }
  std::string brief = line(short_label, folder);
  if (brief.size() - 1 > kLineMost) return false;
  *out += brief;
  return true;
}

}  // namespace

const size_t kSetupLongestFolder = kLineMost - 7;  // "Pages: "
const char kEditorWrapperName[] = "notes-editor";

bool setup_printer_named(const std::string& name, SetupPrinter* printer) {
  std::string n = ascii_lower(name);
  if (n == "esc/p") n = "escp";
  for (size_t i = 0; i < sizeof kPrinters / sizeof kPrinters[0]; ++i) {
    if (n == kPrinters[i].name) {
      *printer = static_cast<SetupPrinter>(i);
      return true;
    }
  }
  return false;
}

std::string trees_configuration(const SetupChoices& c) {
  const PrinterStrings& p = kPrinters[static_cast<int>(c.printer)];
  std::string text;
  for (int i = 0; i < 9; ++i) text += line(kPrinterLabels[i], p.values[i]);
  text += line("Form set-up (Y/N)", "N");
  text += line("Two-sided printing (Y/N)", "N");
  text += line("Skip empty lines (Y/N)", "Y");
  text += line("Print notes (Y/N)", c.notes ? "Y" : "N");
  text += line("Printer or screen (P/S)", std::string(1, p.line14));
  if (!path_line("Data directory", "Data", c.data_dir, &text)) return "";
  if (!path_line("Page directory", "Pages", c.page_dir, &text)) return "";
  text += line("End of configuration", "");
  return text;
}

std::string memos_configuration(const SetupChoices& c, const std::string& command) {
  return line("Word processor", "EDIT") + line("Data directory", c.data_dir) + line("Not read", "") +
         line("GNVFY directory", c.gnvfy_dir) + line("Not read", "") + line("Edit directory", c.edit_dir) +
         line("Not read", "") + line("Word-processor options", "") + line("Check pointers (Y/N)", "Y") +
         line("Run GNVFY (Y/N)", "N") + line("Command", command);
}

bool editor_needs_wrapper(const std::string& editor) {
  if (editor.empty()) return false;
  for (char ch : editor) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (!(std::isalnum(u) || ch == '.' || ch == '_' || ch == '-' || ch == '+' || ch == '/')) return true;
  }
  return false;
}

std::string editor_wrapper_script(const std::string& editor) {
  return "#!/bin/sh\n"
         "# The editor GNMEMOS runs on NOTES.TXT (line 11 of GNMEMOS.CFG names this\n"
         "# script). GNMEMOS turns its configured command into capitals, so the\n"
         "# command itself, with its options, stands here. Written by gnsetup.\n"
         "exec " + editor + " \"$@\"\n";
}
