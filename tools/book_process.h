// gnbook's temporary folder, the signals that end a run, and the program it
// runs (GN_TREES), over the host layer. gnbook is built on Linux only, as
// gnpdf is, whose printer pass it runs.
//
// - The folder: new, readable by its owner alone, in TMPDIR when that is an
//   absolute path that a configuration line holds whole (no blank, no
//   backslash, short), else in /tmp; removed with all it holds at every end
//   of the run (a link in it is removed, never what it points to).
// - The ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are caught from
//   the folder's making on (host_catch_ending_signals) and noted
//   (host_pending_signal); the program running gets a signal
//   that was sent to gnbook alone (Ctrl-C at the terminal reaches it by
//   itself: it runs in gnbook's process group), so it ends as it ends on
//   one, its print command with it. The run stops at its next step,
//   removes the folder, and ends by the signal (128 + N to the shell).
#ifndef GN_TOOLS_BOOK_PROCESS_H_
#define GN_TOOLS_BOOK_PROCESS_H_

#include <string>
#include <vector>

// The longest folder name the temporary folder may have: the page folder
// in it and the database folder in it must fit a configuration line.
extern const size_t kBookFolderLongest;

// Makes the folder; false with *error (a sentence) when it cannot be made.
bool book_folder_make(std::string* path, std::string* error);
// Removes it and everything in it; links in it are removed themselves.
void book_folder_remove(const std::string& path);

struct BookProgram {
  std::string path;                  // the program to run
  std::vector<std::string> set_env;  // "NAME=value", added or replacing
  std::vector<std::string> unset_env;
  std::string input;           // the file its standard input reads
  std::string output, errors;  // new files for its output and errors (made by the run)
};
// Runs the program (its path as argv[0], no arguments) and waits for it. Its exit status, 128 + N after signal N; -1 when it could not be
// started, with *error.
int book_run(const BookProgram& program, std::string* error);

#endif  // GN_TOOLS_BOOK_PROCESS_H_
