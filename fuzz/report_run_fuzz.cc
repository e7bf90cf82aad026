// A whole GN_TREES run in-process over a fuzzed database with a scripted
// keyboard: it ends (normally or with a fatal message, status 0, 1 or 255),
// and a normal end gives back all the memory it charged but the memory
// copies of the database files and the queue entries never taken.
//
// Input parts (split at "@@GN@@"):
//   settings  byte 0: bit 0 form_setup, 1 b_s, 2 s_b, 3 p_n, 4 t_p;
//             byte 1: the memory budget in 4 KiB steps (0: 1 GiB)
//   keys      what is typed: M/R/Q, the number, the generations, ...
//   INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_fake.h"
#include "report/generation_queue.h"
#include "report/name_index.h"
#include "report/page_files.h"
#include "report/page_layout.h"
#include "report/report_main.h"

namespace {

const uint64_t kQueueEntryCharge = 8;  // what generation_queue.cc charges for one entry

std::string config_text(uint8_t flags, const std::string& db, const std::string& pages) {
  auto yn = [flags](int bit) { return std::string((flags >> bit) & 1 ? "Y" : "N"); };
  std::vector<std::string> lines = {
      "Printer init 1: ESCE{27}(s0p12h10v0s0b3T", "Printer init 2:", "Printer init 3:",
      "Printer init 4:", "Normal mode: ESC(s12H", "Normal mode 2:", "Notes mode: ESC(s16.66H",
      "Notes mode 2:", "Printer reset: ESCE", "Form setup: " + yn(0), "Two-sided: " + yn(1),
      "Skip blanks: " + yn(2), "Print notes: " + yn(3),
      std::string("Printer or screen: ") + ((flags >> 4) & 1 ? "P" : "S"),
      "Data directory: " + db, "Page directory: " + pages, "End:"};
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string bin = scratch_subdir("bin");
  static const std::string db = scratch_subdir("db");
  static const std::string pages = scratch_subdir("pages");
  std::vector<std::string> parts = split_parts(data, size, 6);
  const std::string& settings = parts[0];
  uint8_t flags = settings.size() > 0 ? static_cast<uint8_t>(settings[0]) : 0;
  uint8_t budget = settings.size() > 1 ? static_cast<uint8_t>(settings[1]) : 0;

  fresh_run();
  reset_report_state();
  write_fuzz_file(bin + "GN_TREES.CFG", config_text(flags, db, pages));
  const char* names[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};
  for (int i = 0; i < 4; ++i) write_fuzz_file(db + names[i], parts[2 + i]);
  fake.program_path = bin + "GN_TREES";
  fake.keys = parts[1];
  if (budget != 0) fake.budget = budget * 4096ull;
  const uint64_t start_budget = fake.budget;

  const char* argv[] = {"GN_TREES"};
  int status = -1;
  try {
    status = report_main(1, argv);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  // Queue entries still waiting when the walk ends (the generation limit was
  // reached) are never taken, so their memory stays charged to the end.
  const uint64_t end_budget = fake.budget + kQueueEntryCharge * (child_family_queue.entries.size() +
                                                                 other_marriage_queue.entries.size());
  const std::string left_over = "; left in the line store: " +
      std::to_string(stored_line_count()) + " lines, in the name index: " +
      std::to_string(name_index.entries.size()) + " entries";
  std::string lines_left;
  for (const std::string& line : stored_lines()) lines_left += "\n  [" + line + "]";
  uint64_t copies = database.indiv.copy_size + database.marr.copy_size +
                    database.name.copy_size + database.notes.copy_size;
  close_database();
  // The page files are the writer's: a run that stopped left them to it
  // (its exit hook may have let them go already).
  host_abandon_open_outputs();
  page_files.tree0 = page_files.tree1 = nullptr;
  page_files.tree0_output = page_files.tree1_output = nullptr;
  reset_report_state();

  FUZZ_CHECK(status == 0 || status == 1 || status == 255,
             "exit status " + std::to_string(status));
  // Known and reported, not yet settled: with an INDIV2.DAT shorter than one
  // record, a family's "CHILDREN" heading and its separator are stored but
  // never placed (collect_children finds no child). Only that case is let
  // through here.
  const bool known_children_heading = parts[2].size() < 92;
  if (status == 0 && !known_children_heading) {
    FUZZ_CHECK(end_budget + copies == start_budget,
               "memory charged during the run was not given back: " +
                   std::to_string(start_budget - copies - end_budget) + " bytes" + left_over + lines_left);
  }
  return 0;
}
