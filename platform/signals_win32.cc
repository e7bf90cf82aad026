// Ctrl-C, Ctrl-Break and the console window's closing on Windows. The
// system calls the handler on a thread of its own; it only notes the event
// as the signal it stands for (Ctrl-C and Ctrl-Break as SIGINT, 2; the
// window closed, a log-off or a shut-down as a hang-up, 1), and the program
// ends through host_exit(128 + signal) at its next key or line read, or
// where it calls host_check_signal, unless the signal is held.
//
// Windows ends the process soon after the handler of a closing returns, so
// that handler waits until the program's closing steps are done (or the
// few seconds the system allows have nearly passed).
//
// While a print command runs, the handler also ends its process tree (its
// job object) at once: the main thread may be waiting in a write to a
// command that reads nothing, and only the command's end frees it.
#include <windows.h>

#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

const int kSigInt = 2, kSigHup = 1;
// Windows ends a closing process after five seconds.
const DWORD kClosingWaitMs = 4500;

volatile LONG g_pending = 0;
SRWLOCK g_print_job_lock = SRWLOCK_INIT;
HANDLE g_print_job = nullptr;  // under g_print_job_lock
volatile LONG g_child_running = 0;
bool g_pass_on = false;  // host_catch_ending_signals was called
int g_hold_depth = 0;
HANDLE g_pending_event = nullptr;  // manual reset: set while a signal is pending
HANDLE g_done_event = nullptr;     // set once the closing steps are done

void note(int sig) {
  InterlockedCompareExchange(&g_pending, sig, 0);
  SetEvent(g_pending_event);
  AcquireSRWLockExclusive(&g_print_job_lock);
  if (g_print_job != nullptr) TerminateJobObject(g_print_job, 128 + sig);
  ReleaseSRWLockExclusive(&g_print_job_lock);
}

}  // namespace

BOOL WINAPI signals_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // As system() does: while a child runs, the keys are the child's
      // (unless this program asked to note them: the console gives them to
      // both).
      if (g_child_running == 0 || g_pass_on) note(kSigInt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      note(kSigHup);
      WaitForSingleObject(g_done_event, kClosingWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

void signals_start() {
  g_pending_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_done_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(signals_console_event, TRUE);
}

// The console gives its events to every process on it: what is passed on
// elsewhere reaches the child by itself.
void host_catch_ending_signals() {
  g_pass_on = true;
  signals_start();
}

void host_end_by_signal(int sig) {
  signals_end_done();  // a closing handler waiting may return
  ExitProcess(128 + sig);
}

bool signals_passed_on() { return g_pass_on; }

void* signal_event() { return g_pending_event; }

void signals_set_print_job(void* job) {
  AcquireSRWLockExclusive(&g_print_job_lock);
  g_print_job = static_cast<HANDLE>(job);
  ReleaseSRWLockExclusive(&g_print_job_lock);
}

void signals_child_running(bool running) { InterlockedExchange(&g_child_running, running ? 1 : 0); }

void signals_end_done() {
  if (g_done_event) SetEvent(g_done_event);
}

bool signals_held() { return g_hold_depth > 0; }

int host_pending_signal() { return g_pending; }

void host_clear_signal() {
  InterlockedExchange(&g_pending, 0);
  if (g_pending_event) ResetEvent(g_pending_event);
}

void host_check_signal() {
  if (g_pending == 0 || g_hold_depth > 0) return;
  int sig = g_pending;
  host_clear_signal();
  host_exit(128 + sig);
}

void signals_hold() { ++g_hold_depth; }

void signals_release() {
  if (g_hold_depth > 0) --g_hold_depth;
}
