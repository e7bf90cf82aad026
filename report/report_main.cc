// One run of GN_TREES: the stages in order.
#include "report/report_main.h"

#include "dbase/record_file.h"
#include "platform/host.h"
#include "report/command_line.h"
#include "report/configuration.h"
#include "report/family_block.h"
#include "report/family_walk.h"
#include "report/generation_queue.h"
#include "report/index_pages.h"
#include "report/name_index.h"
#include "report/page_files.h"
#include "report/page_layout.h"
#include "report/report_settings.h"
#include "report/start_dialogue.h"

void reset_report_state() {
  clear_line_store();
  reset_name_index();
  reset_generation_queues();
  report_settings = ReportSettings();
  page_state = PageState();
  page_files = PageFiles();
  family_walk = FamilyWalk();
  family_block = FamilyBlock();
}

int report_main(int argc, const char* const* argv) {
  host.clear_screen(kStdout);
  read_configuration(host.program_path());
  parse_command_line(argc, argv);
  std::string& dir = report_settings.data_dir;
  if (dir.empty() || dir.back() != '\\') dir += "\\";
  open_database_files(dir);
  copy_files_to_memory();
  family_walk.current_mrin = choose_starting_family();
  family_walk.generation_limit = ask_generation_count();
  family_walk.current_generation = 1;
  open_page_files();
  walk_descendants();
  sort_index();
  print_index();
  print_odd_or_all_pages();
  if (report_settings.t_p && report_settings.b_s) print_even_pages();
  close_database_files();
  return close_page_files();
}
