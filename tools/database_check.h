// gncheck's check of a whole database: the four headers, every individual,
// every family and the notes file, read through the programs' own layers
// (the `database` instance, all four files open for reading). Each finding is
// one line on standard output, marked "error: " or "warning: "; a summary
// closes the run.
#ifndef GN_TOOLS_DATABASE_CHECK_H_
#define GN_TOOLS_DATABASE_CHECK_H_

#include <cstdint>
#include <string>

struct DatabaseFile;

// What the check found, and whether findings are printed (--quiet: only the
// summary).
struct CheckFindings {
  bool quiet = false;
  int errors = 0;
  int warnings = 0;
};

enum FindingLevel { kFindingWarning, kFindingError };

// Prints one finding ("error: " / "warning: " + text) unless quiet; counts it.
void report_finding(CheckFindings* findings, FindingLevel level, const std::string& text);

// "Rin 12 (Joren HOLM-12)", or "Rin 12" for a number outside INDIV2.DAT,
// which holds `individuals` records (record_count_with_partial, taken once
// by the caller: a finding per record must not ask the file's length each
// time).
std::string person_label(uint16_t rin, uint32_t individuals);

// ---- the parts of the check (each reports its own findings) ----

// Header counts and file lengths of all four files.
void check_headers(CheckFindings* findings);
// Individuals and families: name and place numbers, dates, and the links
// between them (children, marriages, parents).
void check_records(CheckFindings* findings);
// The notes file: a pending journal, the pointer check's findings, and the
// records no chain and no reuse list holds.
void check_notes_file(const std::string& data_dir, CheckFindings* findings);

// The whole run on an open database: findings, then the summary (records,
// people with notes, errors and warnings, verdict) naming `folder`.
void check_database(const std::string& data_dir, const std::string& folder, CheckFindings* findings);

#endif  // GN_TOOLS_DATABASE_CHECK_H_
