// Ctrl-C and the termination signals: the handler only notes the signal; the
// program ends through host_exit(128 + signal) at its next key or line read,
// or where it calls host_check_signal, unless the signal is held.
#include <signal.h>

#include "platform/host.h"
#include "platform/host_posix.h"

namespace {

volatile sig_atomic_t g_pending = 0;
int g_hold_depth = 0;

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void note_signal(int sig) {
  if (g_pending == 0) g_pending = sig;
}

}  // namespace

void signals_start() {
  struct sigaction sa;
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
  for (int s : kEndingSignals) {
    struct sigaction old;
    // A signal ignored by whoever started us (nohup, a background job) stays
    // ignored, as the shell meant.
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
  // A print command that goes away makes its pipe's writes fail with EPIPE,
  // which the printer reports, instead of ending the program.
  signal(SIGPIPE, SIG_IGN);
}

void signals_block(void* old_mask) {
  sigset_t block;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, static_cast<sigset_t*>(old_mask));
}

bool signals_held() { return g_hold_depth > 0; }

int host_pending_signal() { return g_pending; }

void host_clear_signal() { g_pending = 0; }

void host_check_signal() {
  if (g_pending == 0 || g_hold_depth > 0) return;
  int sig = g_pending;
  g_pending = 0;
  host_exit(128 + sig);
}

void host_hold_signals(bool hold) {
  if (hold) {
    ++g_hold_depth;
    return;
  }
  if (g_hold_depth > 0) --g_hold_depth;
  host_check_signal();
}
