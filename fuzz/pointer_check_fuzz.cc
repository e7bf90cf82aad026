// The notes-file pointer check over a fuzzed INDIV2.DAT and NOTES2.DAT: it
// must end, change no byte of either file, give its table's memory back, and
// give the verdict its own findings call for.
//
// Input parts (split at "@@GN@@"): INDIV2.DAT, NOTES2.DAT.
#include <cstdio>

#include "fuzz/editor_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = split_parts(data, size, 2);
  fresh_run();
  reset_editor_state();
  std::string db = open_fuzzed_database(parts[0], parts[1]);
  const uint64_t budget = fake.budget;

  CheckReport report;
  try {
    report = run_pointer_check();
  } catch (const FakeExit& e) {
    fuzz_fail("the pointer check ended the program with status " + std::to_string(e.status));
  }
  close_editor_files();

  FUZZ_CHECK(read_whole_file(db + "INDIV2.DAT") == parts[0], "the check changed INDIV2.DAT");
  FUZZ_CHECK(read_whole_file(db + "NOTES2.DAT") == parts[1], "the check changed NOTES2.DAT");
  FUZZ_CHECK(fake.budget == budget, "the owner table's memory was not given back");
  if (!report.skipped) {
    bool errors = report.header_error || !report.findings.empty();
    FUZZ_CHECK(report.clean == !errors, "verdict does not match the findings:\n" + report.text);
    FUZZ_CHECK(report.header_error == (report.header_count != report.size_count),
               "header line does not match the counts:\n" + report.text);
  }
  return 0;
}
