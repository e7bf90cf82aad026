// What the GNMEMOS harnesses share: a fuzzed database written into the
// scratch folder and opened as the editor opens it, and the pointer check's
// report taken apart into its findings.
#ifndef GN_FUZZ_EDITOR_FUZZ_SUPPORT_H_
#define GN_FUZZ_EDITOR_FUZZ_SUPPORT_H_

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "fuzz/fuzz_support.h"
#include "noteedit/editor_files.h"
#include "noteedit/editor_settings.h"
#include "noteedit/pointer_check.h"
#include "platform/host_fake.h"

// NAME2.DAT is opened by the editor but not read by the harnesses' stages:
// a header record alone.
inline std::string small_name_file() {
  std::string header(21, '\0');
  header.replace(0, 3, " 1 ");
  return header;
}

// Writes INDIV2.DAT, NAME2.DAT and NOTES2.DAT into <scratch>/db/ and opens
// them as GNMEMOS does, with data_dir set. Returns the folder.
inline std::string open_fuzzed_database(const std::string& indiv, const std::string& notes) {
  std::string db = scratch_subdir("db");
  write_fuzz_file(db + "INDIV2.DAT", indiv);
  write_fuzz_file(db + "NAME2.DAT", small_name_file());
  write_fuzz_file(db + "NOTES2.DAT", notes);
  editor_settings.data_dir = db;
  open_editor_files(editor_settings.data_dir);
  return db;
}

// One run of the pointer check: its findings ("Pointer error: ..." lines and
// the header line), its verdict and the counts it printed.
struct CheckReport {
  std::string text;
  std::set<std::string> findings;
  bool header_error = false;
  bool clean = false;    // "NO POINTER ERRORS DETECTED."
  bool skipped = false;  // no memory for the owner table
  int header_count = -1, size_count = -1;
};

inline CheckReport run_pointer_check() {
  fake.out.clear();
  check_note_pointers();
  CheckReport r;
  r.text = fake.out;
  fake.out.clear();
  for (const std::string& line : split_lines(r.text)) {
    if (line.compare(0, 14, "Pointer error:") == 0) r.findings.insert(line);
    if (line == "File header record number error.") r.header_error = true;
    if (line == "NO POINTER ERRORS DETECTED.") r.clean = true;
    if (line.compare(0, 27, "Not enough memory for the p") == 0) r.skipped = true;
    std::sscanf(line.c_str(), "Number of records from file header = %d", &r.header_count);
    std::sscanf(line.c_str(), "Number of records from file size = %d", &r.size_count);
  }
  return r;
}

#endif  // GN_FUZZ_EDITOR_FUZZ_SUPPORT_H_
