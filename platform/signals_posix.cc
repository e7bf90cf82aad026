// Ctrl-C and the termination signals: the handler only notes the signal; the
// program ends through host_exit(128 + signal) at its next key or line read,
// or where it calls host_check_signal, unless the signal is held.
//
// Ctrl-Z (SIGTSTP) is noted the same way and carried out there: the terminal
// is put back to its normal mode, the process stops, and when it goes on
// (SIGCONT, after `fg`) the console takes its key mode again and shows the
// screen as it was, so the prompt is back and waits for a key typed for it.
// While signals are held (an import's writes) the signals that stop a
// process are blocked as well, so no stop falls between two writes.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"
#include "platform/host_posix.h"

namespace {

volatile sig_atomic_t g_pending = 0;
volatile sig_atomic_t g_stop_asked = 0;
volatile sig_atomic_t g_continued = 0;
volatile pid_t g_child = 0;  // run_argv's program, while signals are passed on
bool g_pass_on = false;      // host_catch_ending_signals was called
int g_hold_depth = 0;
bool g_catch_stop = false;  // SIGTSTP is handled here (not ignored at start)
sigset_t g_held_mask;       // the mask before the outermost hold

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

extern "C" void note_signal(int sig) {
  if (g_pending == 0) g_pending = sig;
}

// host_catch_ending_signals's handler: noted, and passed on to the program
// that runs when it was sent to this process alone (kill, not the terminal,
// whose signals reach that program by themselves in our process group).
extern "C" void note_and_pass_on(int sig, siginfo_t* info, void*) {
  if (g_pending == 0) g_pending = sig;
  const bool from_a_process = info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
  if (from_a_process && g_child > 0) kill(g_child, sig);
}

extern "C" void note_stop(int) { g_stop_asked = 1; }

extern "C" void note_continue(int) { g_continued = 1; }

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction sa;
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
  sigaction(sig, &sa, nullptr);
}

bool ignored_at_start(int sig) {
  struct sigaction old;
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// The stop itself: the terminal in its normal mode, SIGTSTP's own action
// (the shell then has the terminal), and on going on the handler again.
void stop_now() {
  g_stop_asked = 0;
  console_before_stop();
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &old);
  raise(SIGTSTP);  // returns after SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  catch_signal(SIGTSTP, note_stop);
}

}  // namespace

void signals_start() {
  for (int s : kEndingSignals) {
    // A signal ignored by whoever started us (nohup, a background job) stays
    // ignored, as the shell meant.
    if (!ignored_at_start(s)) catch_signal(s, note_signal);
  }
  // A shell without job control ignores SIGTSTP for its children: then
  // Ctrl-Z does nothing here either.
  g_catch_stop = !ignored_at_start(SIGTSTP);
  if (g_catch_stop) catch_signal(SIGTSTP, note_stop);
  catch_signal(SIGCONT, note_continue);
  // A print command that goes away makes its pipe's writes fail with EPIPE,
  // which the printer reports, instead of ending the program.
  signal(SIGPIPE, SIG_IGN);
}

void host_catch_ending_signals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = note_and_pass_on;
  sa.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals) sigaction(s, &sa, nullptr);
  g_pass_on = true;
}

void host_end_by_signal(int sig) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // (a signal whose default is not to end)
}

bool signals_passed_on() { return g_pass_on; }

void signals_pass_on_to(pid_t pid) { g_child = pid; }

void signals_block(void* old_mask) {
  sigset_t block;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  sigaddset(&block, SIGTSTP);
  sigaddset(&block, SIGCONT);
  sigprocmask(SIG_BLOCK, &block, static_cast<sigset_t*>(old_mask));
}

bool signals_held() { return g_hold_depth > 0; }

bool signals_waiting() {
  return (g_pending != 0 || g_stop_asked != 0 || g_continued != 0) && g_hold_depth == 0;
}

void signals_stop_default(bool to_default) {
  if (!to_default) g_continued = 0;
  if (!g_catch_stop) return;
  if (to_default)
    signal(SIGTSTP, SIG_DFL);
  else
    catch_signal(SIGTSTP, note_stop);
}

int host_pending_signal() { return g_pending; }

void host_clear_signal() {
  g_pending = 0;
  g_stop_asked = 0;
  g_continued = 0;
}

void host_check_signal() {
  if (g_hold_depth > 0) return;
  if (g_pending != 0) {
    int sig = g_pending;
    g_pending = 0;
    host_exit(128 + sig);
  }
  if (g_stop_asked != 0) stop_now();
  if (g_continued != 0) {
    g_continued = 0;
    console_after_continue();
  }
}

void signals_hold() {
  if (g_hold_depth++ > 0) return;
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : kStopSignals) sigaddset(&stops, s);
  sigprocmask(SIG_BLOCK, &stops, &g_held_mask);
}

void signals_release() {
  if (g_hold_depth > 0 && --g_hold_depth == 0) sigprocmask(SIG_SETMASK, &g_held_mask, nullptr);
}
