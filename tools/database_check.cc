// The findings, the header checks, the notes file's part and the summary of
// gncheck's run.
//
// Header conventions the checks assume:
//   INDIV2.DAT, MARR2.DAT, NAME2.DAT   count = the records the file holds,
//       the header included (highest record number + 1), as the owning
//       program writes it and the programs' ranges read it (GN_TREES accepts
//       1 to the count, GNMEMOS 1 to the count - 1); a mismatch is a warning
//   NOTES2.DAT   count = the highest record number (file length / 256 - 1),
//       the pointer check's rule; a mismatch is an error
// A count is a number when bytes 0..11 hold blanks, decimal digits (a digit
// in byte 0 counts, another byte there is skipped as the programs skip it)
// and blanks only, and its value fits in 16 bits.
#include "tools/database_check.h"

#include <algorithm>

#include "dbase/name_format.h"
#include "dbase/notes_journal.h"
#include "dbase/pointer_findings.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"
#include "tools/notes_repair.h"

namespace {

int64_t file_length(const DatabaseFile& f) {
  return f.file == nullptr ? 0 : std::max<int64_t>(0, host.length(f.file));
}

// The count field as the header holds it, for the message ("60", "6O ").
std::string count_text(const uint8_t* header, size_t have) {
  std::string text;
  for (size_t i = 1; i < 12 && i < have; ++i) {
    uint8_t c = header[i];
    text += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool count_is_number(const uint8_t* header, size_t have) {
  if (have < 12) return false;
  size_t i = (header[0] >= '0' && header[0] <= '9') ? 0 : 1;
  while (i < 12 && header[i] == ' ') ++i;
  uint32_t value = 0;
  size_t digits = 0;
  while (i < 12 && header[i] >= '0' && header[i] <= '9') {
    value = value * 10 + static_cast<uint32_t>(header[i] - '0');
    if (value > 65535) return false;
    ++digits;
    ++i;
  }
  while (i < 12 && header[i] == ' ') ++i;
  return digits > 0 && i == 12;
}

void check_header(CheckFindings* findings, DatabaseFile* f) {
  const bool notes = f == &database.notes;
  const FindingLevel level = notes ? kFindingError : kFindingWarning;
  const std::string name = f->name;
  const int64_t length = file_length(*f);
  uint8_t header[12] = {};
  size_t have = static_cast<size_t>(std::min<int64_t>(length, 12));
  read_record(f, 0, header, 12);

  if (!count_is_number(header, have)) {
    report_finding(findings, level,
                   name + ": the header's count \"" + count_text(header, have) + "\" is not a number.");
  } else if (!notes) {
    // NOTES2.DAT's count is the pointer check's (its line comes with the
    // notes file's findings).
    const uint32_t held = record_count_with_partial(f);
    const uint16_t count = parse_record_count(header, 12);
    if (count != held) {
      report_finding(findings, level,
                     name + ": the header counts " + std::to_string(count) + " records, the file holds " +
                         std::to_string(held) + " (the count taken as the records in the file, the header "
                                                "included).");
    }
  }
  const int64_t cut = length % static_cast<int64_t>(f->record_size);
  if (cut != 0) {
    report_finding(findings, level,
                   name + ": its length " + std::to_string(length) + " is not a whole number of " +
                       std::to_string(f->record_size) + "-byte records: record " +
                       std::to_string(length / static_cast<int64_t>(f->record_size)) + " ends after " +
                       std::to_string(cut) + " bytes.");
  }
}

void note_pointer_finding(const char* line, void* findings) {
  report_finding(static_cast<CheckFindings*>(findings), kFindingError, line);
}

// "5, 9 to 11, 20" for a sorted list of record numbers.
template <typename T>
std::string ranges_text(const std::vector<T>& records) {
  std::string out;
  for (size_t i = 0; i < records.size();) {
    size_t j = i;
    while (j + 1 < records.size() && records[j + 1] == records[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(records[i]);
    if (j > i) out += " to " + std::to_string(records[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace

void report_finding(CheckFindings* findings, FindingLevel level, const std::string& text) {
  if (level == kFindingError) {
    ++findings->errors;
  } else {
    ++findings->warnings;
  }
  if (findings->quiet) return;
  host_puts(kStdout, level == kFindingError ? "error: " : "warning: ");
  host_puts(kStdout, text.c_str());
  host_puts(kStdout, "\n");
}

std::string person_label(uint16_t rin, uint32_t individuals) {
  if (rin == 0 || rin >= individuals || rin > kHighestLinkedRecord) return "Rin " + std::to_string(rin);
  IndividualRecord r;
  read_record(&database.indiv, rin, &r, kIndividualSize);
  std::string name = full_name(r, rin);
  name.erase(0, name.find_first_not_of(' '));  // no first given name: the name part that is there
  return "Rin " + std::to_string(rin) + " (" + name + ")";
}

void check_headers(CheckFindings* findings) {
  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    check_header(findings, f);
  }
}

void check_notes_file(const std::string& data_dir, CheckFindings* findings) {
  // The findings below may come from the half-made writes of the journal's
  // run: its repair comes first. One cut before anything was written is
  // only a leftover.
  const std::string pending = pending_journal_text(data_dir);
  if (!pending.empty()) {
    report_finding(findings, pending_journal(data_dir) == kPendingIncomplete ? kFindingWarning : kFindingError,
                   pending);
  }

  PointerFindings found;
  if (!find_pointer_errors(note_pointer_finding, findings, &found)) {
    report_finding(findings, kFindingError, "Not enough memory for the pointer check; it was not run.");
  }
  NotesRepairPlan plan = plan_notes_repair();
  if (!plan.lost.empty()) {
    report_finding(findings, kFindingWarning,
                   "NOTES2.DAT: " + std::to_string(plan.lost.size()) +
                       (plan.lost.size() == 1 ? " record is" : " records are") +
                       " lost space, held by no chain and no reuse list: " + ranges_text(plan.lost) +
                       (plan.anchor_owner == 0 ? " (gncheck --fix-notes puts them on the reuse list)." : "."));
  }
  if (!plan.unusable.empty()) {
    report_finding(findings, kFindingWarning,
                   "NOTES2.DAT: records " + ranges_text(plan.unusable) +
                       " lie above 32767, where no link can name them.");
  }
}

void check_database(const std::string& data_dir, const std::string& folder, CheckFindings* findings) {
  check_headers(findings);
  check_records(findings);
  check_notes_file(data_dir, findings);

  const uint32_t individuals = record_count_with_partial(&database.indiv);
  uint32_t with_notes = 0;
  for (uint32_t rin = 1; rin < individuals; ++rin) {
    IndividualRecord r;
    read_record(&database.indiv, static_cast<uint16_t>(rin), &r, kIndividualSize);
    if (!individual_deleted(r) && ind_first_note(r) != 0) ++with_notes;
  }
  auto less_header = [](uint32_t n, uint32_t header) { return n > header ? n - header : 0; };
  host_printf(kStdout, "Records: %u individuals, %u families, %u names, %u note records; %u people with notes.\n",
              less_header(individuals, 1), less_header(record_count_with_partial(&database.marr), 1),
              less_header(record_count_with_partial(&database.name), 1), less_header(record_count_with_partial(&database.notes), 2),
              with_notes);
  host_printf(kStdout, "Findings: %d %s, %d %s.\n", findings->errors, findings->errors == 1 ? "error" : "errors",
              findings->warnings, findings->warnings == 1 ? "warning" : "warnings");
  if (findings->errors > 0) {
    host_printf_host_text(kStdout, "ERRORS FOUND in the database in %s.\n", folder.c_str());
  } else {
    host_printf_host_text(kStdout, "No errors found in the database in %s.\n", folder.c_str());
  }
}
