// The WordPerfect set-up swap and its restore at program end.
//
// Set-up files, all in wp_dir:
//   wp{wp}.set    the set-up WordPerfect reads
//   wp{pw}.set    the user's set-up, saved at start and copied back at the end
//   wp{gnmm}.set  the editor's own set-up, made once by the start-up macro
//                 gnmmwp51 / gnmmwp50 and reused by every later run
// When wp{wp}.set is byte for byte wp{gnmm}.set while a wp{pw}.set exists, an
// earlier run ended without its restore, and the user's set-up is still the
// one in wp{pw}.set: it is not overwritten by the save.
// Every copy replaces its destination whole or leaves it as it was (the
// command layer's copy), and tells whether it was made.
#include "noteedit/word_processor_setup.h"

#include "noteedit/editor_settings.h"
#include "noteedit/error_report.h"
#include "platform/host.h"

WordProcessorSetup word_processor_setup;

namespace {

// The copies go through the command layer's internal copy with both paths
// handed over apart from any command text, so a wp_dir holding blanks works.
bool copy_setup_file(const std::string& wp_dir, const char* from, const char* to) {
  std::string a = wp_dir + from;
  std::string b = wp_dir + to;
  return host.copy_file(a.c_str(), b.c_str());
}

void restore_hook() { restore_word_processor(); }

// The whole of a set-up file; false when it cannot be opened.
bool read_setup_file(const std::string& path, std::string* bytes) {
  bytes->clear();
  HostFile* f = host.open(path.c_str(), kOpenRead, kBinary);
  if (!f) return false;
  char buf[4096];
  for (size_t n; (n = host.read(f, buf, sizeof buf)) > 0;) bytes->append(buf, n);
  host.close(f);
  return true;
}

// A run that was killed outright (no exit hooks) leaves the editor's set-up
// in wp{wp}.set and the user's in wp{pw}.set. Saving wp{wp}.set again would
// put the editor's set-up over the user's, so the save is left out then.
bool editor_setup_left_in_place(const std::string& wp_dir) {
  std::string current, own;
  return host.exists((wp_dir + "wp{pw}.set").c_str()) &&
         read_setup_file(wp_dir + "wp{wp}.set", &current) &&
         read_setup_file(wp_dir + "wp{gnmm}.set", &own) && current == own;
}

}  // namespace

bool wants_setup_swap(const std::string& wp_name) {
  return wp_name == "WP51" || wp_name == "WP50";
}

void prepare_word_processor(const std::string& wp_dir, const std::string& wp_name) {
  std::string remembered = host.current_dir();
  // Whether wp{wp}.set may now hold another set-up than the user's: only
  // then is there anything to put back at the end.
  bool swapped = editor_setup_left_in_place(wp_dir);
  if (!swapped && !copy_setup_file(wp_dir, "wp{wp}.set", "wp{pw}.set")) {
    // The user's set-up could not be saved whole: going on, the restore at
    // the end would put a cut or stale wp{pw}.set over it. The run stops
    // here, before anything is swapped and before the word processor runs;
    // the user's wp{wp}.set is as it was.
    report_error("Error copying wp{wp}.set to wp{pw}.set.");
    host_exit(1);
  }
  std::string own = wp_dir + "wp{gnmm}.set";
  HostFile* f = host.open(own.c_str(), kOpenRead, kBinary);
  if (f) {
    host.close(f);
    // A copy that fails leaves wp{wp}.set as it was (the user's).
    if (copy_setup_file(wp_dir, "wp{gnmm}.set", "wp{wp}.set")) {
      swapped = true;
    } else {
      report_error("Error copying wp{gnmm}.set to wp{wp}.set");
    }
  } else {
    std::string macro = wp_dir + "wp/M-gnmmwp" + wp_name.substr(2, 3);
    // WordPerfect, once it ran, has changed wp{wp}.set itself.
    if (host.run_command(macro.c_str(), {})) {
      swapped = true;
    } else {
      report_error("Error calling WordPerfect to change setup paths.");
    }
    if (!copy_setup_file(wp_dir, "wp{wp}.set", "wp{gnmm}.set")) {
      report_error("Error copying WordPerfect setup file.");
    }
  }
  host.change_dir(host_path_as_dos(remembered).c_str());
  if (!swapped) return;  // the user's set-up never left wp{wp}.set
  word_processor_setup.wp_dir = wp_dir;
  word_processor_setup.armed = true;
  // Armed by the flag as well as the hook, so a hook left from an earlier
  // run in the same process (tests) does nothing.
  host_at_exit(restore_hook);
}

void restore_word_processor() {
  if (!word_processor_setup.armed) return;
  word_processor_setup.armed = false;  // never runs a second time, also when its copy fails
  if (copy_setup_file(word_processor_setup.wp_dir, "wp{pw}.set", "wp{wp}.set")) return;
  // A copy that failed where wp{wp}.set holds the user's set-up already
  // (the swap's own copy had failed) restored nothing because nothing was
  // to be restored: no message.
  std::string current, users;
  if (read_setup_file(word_processor_setup.wp_dir + "wp{wp}.set", &current) &&
      read_setup_file(word_processor_setup.wp_dir + "wp{pw}.set", &users) && current == users) {
    return;
  }
  host_fatal(kStdout,
      "Error calling system to restore WORDPERFECT setup to its\n"
      "origional condtion.  The path to documents and the path to macros\n"
      "has been changed in the file wp{wp}.set.  When gnmemos started it\n"
      "copied wp{wp}.set to wp{pw}.set.  Both of these files should be in\n"
      "the same directory as the WORDPERFECT files (wp.exe etc.).  To\n"
      "restore WORDPERFECT to its origional configuration gnmemos copies\n"
      "wp{pw}.set to wp{wp}.set just before the program terminates.  The\n"
      "failure occured while attempting that copy operation.  If wp{pw}.set\n"
      "is in the directory with the other wordperfect files it can be copied\n"
      "to wp{wp}.set or it can be renamed to that name using the DOS copy or\n"
      "rename command.\n"
      "\n"
      "The WORDPERFECT configuration can also be restored by starting\n"
      "wordperfect , and selecting SETUP then LOCATIONS and enter the\n"
      "path to the keyboard/macro files and the path to the document files.\n");
}
