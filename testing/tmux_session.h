// The one driver of every test in a real terminal: a tmux server of the
// test's own (its socket in a scratch folder, no user configuration) with
// one session, whose screen is captured and whose keyboard is scripted.
// Keys for a program's prompt are typed only once the prompt shows and the
// program waits for them: a read that drops what was typed ahead of it
// would otherwise lose them.
#ifndef GN_TESTING_TMUX_SESSION_H_
#define GN_TESTING_TMUX_SESSION_H_

#include <string>
#include <vector>

#include "testing/scratch_folder.h"

// Whether tmux is installed (the tests skip without it).
bool have_tmux();

class TmuxSession {
 public:
  // `utf8`: a terminal of today, in the C.UTF-8 locale (the server and the
  // programs in it take theirs from the command that starts it).
  explicit TmuxSession(bool utf8 = false);
  ~TmuxSession();  // the server ended, with whatever still runs in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the session: `command` run by /bin/sh in a pane of `columns` x
  // `rows`, its words as the shell reads them (quoted here for tmux). False
  // when tmux could not start it.
  bool start(const std::string& command, int columns = 80, int rows = 25);

  // A tmux command of this server (`args` as the shell reads them): its
  // exit status, or what it printed.
  int tmux(const std::string& args);
  std::string output(const std::string& args);

  std::string screen();             // the pane as text, a row a line
  std::vector<std::string> rows();  // its rows, every one of them
  std::vector<std::string> history();  // every row written, the ones
                                       // scrolled off the top included

  // Waits up to `seconds` for `text` on the screen; whether it came.
  bool wait_for_text(const std::string& text, int seconds = 10);
  // Row `row` (from 1) once it holds `text`; "" when it does not come.
  std::string wait_row(int row, const std::string& text);

  // Keys as tmux's send-keys takes them ("Enter", "C-c", "-l 'text'"), sent
  // at once: for a program that is not at a prompt of its own (an editor, a
  // shell).
  void keys(const std::string& args);
  // The same, sent once every process in the pane sleeps (three looks, 20
  // ms apart): the program waits in its read of the keyboard, the only wait
  // at a prompt. False when that does not come (the keys are sent anyway).
  bool keys_when_waiting(const std::string& args);
  // Once `prompt` shows (within `seconds`), the keys, sent when the program
  // waits for them.
  bool answer(const std::string& prompt, const std::string& args, int seconds = 10);

 private:
  bool pane_waits();

  ScratchFolder folder_{"tmux"};
  std::string tmux_;  // the command line up to the server's arguments
  int rows_ = 25;
};

#endif  // GN_TESTING_TMUX_SESSION_H_
