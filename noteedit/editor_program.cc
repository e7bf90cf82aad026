// The stages of one GNMEMOS run, in order: settings, set-up swap, edit folder,
// command line, database, repair of an unfinished import, first check,
// editing cycles, second check, GNVFY, back to the start folder.
#include "noteedit/editor_program.h"

#include "dbase/record_file.h"
#include "noteedit/editor_configuration.h"
#include "noteedit/editor_files.h"
#include "noteedit/editor_settings.h"
#include "noteedit/editor_usage.h"
#include "noteedit/error_report.h"
#include "noteedit/import_recovery.h"
#include "noteedit/notes_export.h"
#include "noteedit/notes_import.h"
#include "noteedit/pointer_check.h"
#include "noteedit/rin_prompt.h"
#include "noteedit/word_processor_setup.h"
#include "platform/host.h"

namespace {

void check_and_wait() {
  check_note_pointers();
  host_puts(kStdout, "\nHit any key to continue.\n");
  host.read_key();  // the end of input counts as a key
}

// The data directory for GNVFY without its final backslash, handed to the
// command layer as an argument of its own: whatever it holds, it reaches the
// program as one argument and is never read by the shell. A data directory
// that is the root alone ("\") is handed over as it is.
std::string gnvfy_argument(const std::string& data_dir) {
  if (data_dir.size() > 1 && data_dir.back() == '\\') return data_dir.substr(0, data_dir.size() - 1);
  return data_dir;
}

}  // namespace

void run_gnmemos(const std::vector<std::string>& args) {
  if (asks_for_usage(args)) {
    print_editor_usage();
    host_exit(0);
  }
  EditorSettings& s = editor_settings;
  s.start_dir = host.current_dir();
  if (read_editor_configuration(host.program_path()) > 0 && host_is_terminal()) {
    // The first screen is cleared at once: at a terminal the warnings wait
    // for a key. From a pipe or a file nothing is read for them.
    host_puts(kStdout, "Hit any key to continue.\n");
    host.read_key();
  }
  if (wants_setup_swap(s.wp_name)) prepare_word_processor(s.wp_dir, s.wp_name);
  host_check_signal();

  // A folder that cannot be made current is not reported: the edit file is
  // then written where the run started.
  std::string edit_dir = s.edit_dir;
  if (!edit_dir.empty() && edit_dir.back() == '\\') edit_dir.pop_back();
  host.change_dir(edit_dir.c_str());

  read_editor_command_line(args);
  open_editor_files(s.data_dir);
  recover_unfinished_import(s.data_dir);
  if (s.check_pointers) check_and_wait();

  int highest_rin = static_cast<int>(read_record_count(&database.indiv)) - 1;
  for (;;) {
    host_check_signal();
    uint16_t rin = 0;
    if (ask_for_rin(highest_rin, &rin) == kRinQuit) break;
    export_notes(rin);
    // The word processor runs again on the same NOTES.TXT for as long as the
    // import refuses the text and the user chooses to mend it.
    ImportOutcome outcome;
    do {
      if (!host.run_command(s.wp_command.c_str(), {})) {
        report_error_and_terminate("Error calling COMMAND.COM or the word processor.");
      }
      host_check_signal();
      outcome = import_notes(rin);
    } while (outcome == kImportEditAgain);
  }

  if (s.check_pointers) check_and_wait();
  close_editor_files();
  host_check_signal();
  if (s.run_gnvfy) {
    host.clear_screen(kStdout);
    host_puts(kStdout, "RUNNING GNVFY\n");
    if (!host.run_command(s.gnvfy_command.c_str(), {gnvfy_argument(s.data_dir)})) {
      report_error_and_terminate("Error calling COMMAND.COM or the gnvfy.exe.");
    }
  }
  bool back = host.change_dir(s.start_dir.c_str());
  host_exit(back ? 0 : 255);
}
