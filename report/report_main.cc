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

void read_lock_notes(bool hold) {
  if (hold)
    host_take_data_lock(database.notes.file, false, -1, say_waiting_for_notes);
  else
    host_release_data_lock(database.notes.file);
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
  if (dir.empty() || dir.back() != '\\') dir += "\\";
  guard_database_files(dir);
  open_database_files(dir);
  read_lock_notes(true);
  copy_files_to_memory();
  read_lock_notes(false);
  warn_of_pending_journal(dir);
  family_walk.current_mrin = choose_starting_family();
  family_walk.generation_limit = ask_generation_count();
  family_walk.current_generation = 1;
  open_page_files();
  read_lock_notes(true);
  walk_descendants();
  read_lock_notes(false);
  sort_index();
  print_index();
  print_odd_or_all_pages();
  if (report_settings.t_p && report_settings.b_s) print_even_pages();
  close_database_files();
  return close_page_files();
}
