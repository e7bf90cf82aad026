// The report's settings: filled from GN_TREES.CFG and the command line at
// start-up, read-only afterwards.
#ifndef GN_REPORT_REPORT_SETTINGS_H_
#define GN_REPORT_REPORT_SETTINGS_H_

#include <string>

// Strings hold bytes (printer control codes included) and are kept whole
// whatever their length: the fixed capacities of the original layout
// (239, 39, 38, 46 bytes) are never a reason to lose part of a value.
struct ReportSettings {
  std::string printer_init;   // written at the start of each page file
  std::string normal_mode;    // printer mode of the ordinary text
  std::string notes_mode;     // printer mode of notes text
  std::string printer_reset;  // written at the end of each page file
  bool form_setup = false;    // a page file begins with the form set-up sequence
  bool b_s = false;           // two-sided printing
  bool s_b = false;           // empty names and events are left out
  bool p_n = false;           // notes are printed
  bool t_p = false;           // output to the printer (else the console)
  std::string data_dir;       // directory of the database files
  std::string page_dir;       // directory of the page files
};

extern ReportSettings report_settings;

#endif  // GN_REPORT_REPORT_SETTINGS_H_
