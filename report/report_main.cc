// One run of GN_TREES: the stages in order.
#include "report/report_main.h"

#include "dbase/notes_journal.h"
#include "dbase/record_file.h"
#include "platform/host.h"
#include "report/command_line.h"
#include "report/configuration.h"
#include "report/family_walk.h"
#include "report/generation_queue.h"
#include "report/index_pages.h"
#include "report/memory_copies.h"
#include "report/name_index.h"
#include "report/page_files.h"
#include "report/page_layout.h"
#include "report/report_settings.h"
#include "report/start_dialogue.h"
#include "report/usage.h"

void reset_report_state() {
  clear_line_store();
  reset_name_index();
  reset_generation_queues();
  report_settings = ReportSettings();
  page_state = PageState();
  page_files = PageFiles();
  family_walk = FamilyWalk();
  host_unguard_databases();
}

namespace {

const int kJournalWarningRow = 13;

// A notes import that GNMEMOS did not finish may have left NOTES2.DAT half
// written; the report only reads, so it says so and goes on. On standard
// error right after the memory-copy lines, but placed at row 13: the line is
// longer than the screen is wide, and there its second row stays clear of
// the dialogue (rows 7, 9, 11), the walk's memory line (row 5) and the
// progress line (row 7), so it is still readable when the user decides.
void warn_of_pending_journal(const std::string& data_dir) {
  std::string warning = notes_journal_warning(data_dir);
  if (warning.empty()) return;
  host.move_cursor(kStderr, 1, kJournalWarningRow);
  host_puts(kStderr, (warning + "\n").c_str());
}

// A store of GNMEMOS writes the notes file under the data lock: the report
// reads the files under it too, so it never reads a half-stored note. Held
// only while the files are read (the memory copies, the walk), never at a
// prompt or at the operator pause; a wait is shown where the journal's
// warning goes.
void say_waiting_for_notes() {
  host.move_cursor(kStderr, 1, kJournalWarningRow);
  host_puts(kStderr, (std::string(kDataLockWaitText) + "\n").c_str());
}

// The data lock for reading, waited for as long as a store waits; a notes
// file that stays busy ends the report.
void read_lock_notes(const std::string& dir) {
  if (!host_take_data_lock(database.notes.file, dir, false, kDataLockWaitMs, say_waiting_for_notes)) {
    host_fatal(kStderr, "The notes file stayed busy; nothing was read.\n");
  }
}

// The memory copies, under the data lock. Where lock files stand in for it
// and a store came while the files were copied, they are copied again.
void copy_database_to_memory(const std::string& dir) {
  for (;;) {
    read_lock_notes(dir);
    copy_files_to_memory();
    if (host_release_data_lock(database.notes.file)) return;
    host.budget_release(forget_memory_copies());
    host_puts(kStderr, "The notes file was written while it was copied; copying it again.\n");
  }
}

// The walk reads the files that are not in memory from disk, under the data
// lock. Where lock files stand in for it, a store that came meanwhile cannot
// be undone from the pages made: the report says so.
void walk_under_the_data_lock(const std::string& dir) {
  bool from_disk = false;
  for (const DatabaseFile* db : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    from_disk = from_disk || db->copy == nullptr;
  }
  read_lock_notes(dir);
  walk_descendants();
  if (!host_release_data_lock(database.notes.file) && from_disk) {
    host_puts(kStderr,
              "Warning: the notes file was written while the report read it; run the report again for "
              "what it holds now.\n");
  }
}

}  // namespace

int report_main(int argc, const char* const* argv) {
  if (asks_for_usage(argc, argv)) {
    print_report_usage();
    return 0;
  }
  if (asks_for_version(argc, argv)) {
    print_report_version();
    return 0;
  }
  host.clear_screen(kStdout);
  read_configuration();
  parse_command_line(argc, argv);
  refuse_an_empty_page_folder();
  std::string& dir = report_settings.data_dir;
  dir = with_final_backslash(dir);
  guard_database_files(dir);
  open_database_files(dir);
  copy_database_to_memory(dir);
  warn_of_pending_journal(dir);
  family_walk.current_mrin = choose_starting_family();
  family_walk.generation_limit = ask_generation_count();
  family_walk.current_generation = 1;
  open_page_files();
  walk_under_the_data_lock(dir);
  sort_index();
  print_index();
  print_odd_or_all_pages();
  if (report_settings.t_p && report_settings.b_s) print_even_pages();
  close_database_files();
  return close_page_files();
}
