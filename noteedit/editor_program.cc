// The stages of one GNMEMOS run, in order: settings, command line, edit
// folder, the instance locks, set-up swap, database, repair of an unfinished
// import, first check, editing cycles, second check, GNVFY, back to the start
// folder. Nothing is changed before the locks are held, so a run refused for
// them (or for its edit folder) leaves every file as it was.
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

// GNVFY on the data directory, the program (line 4's folder and "gnvfy")
// handed to the command layer apart from any command text, so that a folder
// with blanks or quotes names the program as it is. Its own status is not
// examined: what it finds is its to say.
void check_with_gnvfy(const EditorSettings& s) {
  host.clear_screen(kStdout);
  host_puts(kStdout, "RUNNING GNVFY\n");
  if (!host.run_program(s.gnvfy_command.c_str(), "", {gnvfy_argument(s.data_dir)})) {
    report_error_and_terminate("Error calling COMMAND.COM or the gnvfy.exe.");
  }
}

// The edit folder made current: NOTES.TXT is written and read there.
// Written where the run started instead, the edit file would replace a file
// of that name in the start folder, so a folder that cannot be made current,
// and an empty line 6 (which names none), end the run before anything is
// written. So does one from which the word processor could not be started
// on NOTES.TXT (on Windows, a folder too long to start a program in, with no
// shorter form of it to start from).
void enter_edit_folder(const std::string& configured, const std::string& wp_command) {
  if (configured.empty()) host_fatal(kStdout, "The edit folder cannot be used: it is empty.\n");
  std::string edit_dir = configured;
  if (edit_dir.size() > 1 && edit_dir.back() == '\\') edit_dir.pop_back();
  std::string problem;
  if (host.change_dir(edit_dir.c_str())) {
    problem = host.command_folder_problem(wp_command.c_str(), "NOTES.TXT");
    if (problem.empty()) return;
  } else {
    problem = host.error_text();
  }
  std::string text = "The edit folder " + edit_dir + " cannot be used: " + problem + ".\n";
  host_fatal(kStdout, text.c_str());
}

// NOTES.TXT is the one edit file, exactly as spelled: an entry of the same
// name in another case (a notes.txt of a folder copied from DOS) is left as
// it is, and said once, so the user knows which file is edited.
void name_a_differently_cased_edit_file() {
  std::string twin = host_case_twin("NOTES.TXT");
  if (twin.empty()) return;
  host_printf(kStderr, "The edit folder holds %s; it is left as it is: the notes are edited in NOTES.TXT.\n",
              twin.c_str());
  if (host_is_terminal()) {
    host_puts(kStdout, "Hit any key to continue.\n");
    host.read_key();
  }
}

// One writer per database and per edit folder: the instance lock on the data
// folder (as the database files are opened, from the edit folder) and on the
// edit folder, held to the end of the run. True when held. A folder that
// cannot be locked at all, not even by a lock file, is left to the steps
// that use it (the open of the database reports a missing folder; the
// repair of an unfinished import refuses to write).
bool lock_folder_or_end(const std::string& folder, const char* what) {
  HostLockHolder holder;
  HostLockResult r = host_lock_folder(folder.c_str(), &holder);
  if (r != kLockBusy) return r == kLockTaken;
  std::string text = "Another GNMEMOS" + host_lock_holder_text(holder) + " is using this " + what +
                     "; nothing was changed.\n" + host_lock_holder_advice(holder);
  host_fatal(kStdout, text.c_str());
}

// Check (1) before a store: a word processor that ended with a non-zero
// status or by a signal has said "do not use this" (vim's :cq, as git takes
// it); NOTES.TXT may be cut short. Nothing is stored, and the Rin prompt
// comes again. (Its 126 and 127, the shell's own, are a failure to start,
// reported by run_command.)
bool word_processor_failed() {
  int status = host.last_command_status();
  if (status == 0) return false;
  std::string line = status > 0 ? "The word processor ended with status " + std::to_string(status)
                                : "The word processor was ended by signal " + std::to_string(-status);
  say_before_the_rin_prompt((line + "; the notes were not stored.\n").c_str());
  return true;
}

// True when the data folder's lock is held.
bool lock_database_and_edit_folder(const std::string& data_dir) {
  std::string data_folder = data_dir;
  if (data_folder.size() > 1 && data_folder.back() == '\\') data_folder.pop_back();
  if (data_folder.empty()) data_folder = ".";
  const bool database_locked = lock_folder_or_end(data_folder, "database");
  lock_folder_or_end(".", "edit folder");
  return database_locked;
}

}  // namespace

void run_gnmemos(const std::vector<std::string>& args) {
  if (asks_for_usage(args)) {
    print_editor_usage();
    host_exit(0);
  }
  if (asks_for_version(args)) {
    print_editor_version();
    host_exit(0);
  }
  EditorSettings& s = editor_settings;
  s.start_dir = host.current_dir();
  if (read_editor_configuration() > 0 && host_is_terminal()) {
    // The first screen is cleared at once: at a terminal the warnings wait
    // for a key. From a pipe or a file nothing is read for them.
    host_puts(kStdout, "Hit any key to continue.\n");
    host.read_key();
  }
  read_editor_command_line(args);
  enter_edit_folder(s.edit_dir, s.wp_command);
  const bool database_locked = lock_database_and_edit_folder(s.data_dir);
  guard_database_files(s.data_dir);
  name_a_differently_cased_edit_file();
  if (wants_setup_swap(s.wp_name)) prepare_word_processor(s.wp_dir, s.wp_name);
  host_check_signal();

  open_editor_files(s.data_dir);
  recover_unfinished_import(s.data_dir, database_locked);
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
      outcome = word_processor_failed() ? kImportNotStored : import_notes(rin);
    } while (outcome == kImportEditAgain);
  }

  if (s.check_pointers) check_and_wait();
  close_editor_files();
  host_check_signal();
  if (s.run_gnvfy) check_with_gnvfy(s);
  bool back = host.change_dir(host_path_as_dos(s.start_dir).c_str());
  host_exit(back ? 0 : 255);
}
