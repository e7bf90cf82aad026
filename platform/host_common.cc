// Helpers over the host table, the same for every implementation: printf to
// the console and to files, the fatal end, and the exit hooks.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

// Never destroyed: the end of the process (a return from main) runs the hooks
// from an atexit handler, after function-local statics made later are gone.
std::vector<void (*)()>& exit_hooks() {
  static auto* hooks = new std::vector<void (*)()>;
  return *hooks;
}

std::string format(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  char small[512];
  int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return "";
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(&big[0], big.size(), fmt, ap);
  big.resize(static_cast<size_t>(n));
  return big;
}

}  // namespace

void host_vprintf(HostStream s, const char* fmt, va_list ap) {
  std::string text = format(fmt, ap);
  host.console_write(s, text.data(), text.size());
}

void host_printf(HostStream s, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  host_vprintf(s, fmt, ap);
  va_end(ap);
}

bool host_fprintf(HostFile* f, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = format(fmt, ap);
  va_end(ap);
  return host.write(f, text.data(), text.size());
}

void host_puts(HostStream s, const char* text) { host.console_write(s, text, std::strlen(text)); }

void host_printf_host_text(HostStream s, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = format(fmt, ap);
  va_end(ap);
  host.console_write_host(s, text.data(), text.size());
}

void host_exit(int status) {
  host.exit(status);
  // An exit entry returns only when a test's fake is broken.
  std::abort();
}

void host_fatal(HostStream s, const char* text) {
  host.console_write(s, text, std::strlen(text));
  host_exit(1);
}

void host_at_exit(void (*hook)()) { exit_hooks().push_back(hook); }

void host_run_exit_hooks() {
  std::vector<void (*)()>& hooks = exit_hooks();
  while (!hooks.empty()) {
    void (*hook)() = hooks.back();
    hooks.pop_back();
    hook();
  }
}

void host_clear_exit_hooks() { exit_hooks().clear(); }

const char kDataLockWaitText[] = "Waiting for another program to finish with the notes file...";

bool host_take_data_lock(HostFile* notes, bool for_writing, int max_wait_ms, void (*say_waiting)()) {
  const int kStepMs = 100, kSayAfterMs = 1000;
  // Time is counted in the pauses made, which is what the wait is made of.
  for (int waited = 0;; waited += kStepMs) {
    HostLockResult r = host.try_data_lock(notes, for_writing);
    if (r != kLockBusy) return r == kLockTaken;
    if (waited == kSayAfterMs && say_waiting != nullptr) say_waiting();
    if (max_wait_ms >= 0 && waited >= max_wait_ms) return false;
    host_check_signal();
    host.sleep_ms(kStepMs);
  }
}

void host_release_data_lock(HostFile* notes) {
  if (notes != nullptr) host.release_data_lock(notes);
}

HostSignalHold::HostSignalHold() : exceptions_at_start_(std::uncaught_exceptions()) { signals_hold(); }

HostSignalHold::~HostSignalHold() noexcept(false) {
  signals_release();
  if (std::uncaught_exceptions() == exceptions_at_start_) host_check_signal();
}

// The standard descriptors are made open first (before the terminal is
// looked at), then the character set is decided, the terminal's mode saved,
// the signals caught and the memory budget read.
void host_start() {
  static bool started = false;
  if (started) return;
  started = true;
  host_open_standard_descriptors();
  charset_start();
  console_start();
  signals_start();
  host_budget_reset();
  std::atexit(end_of_process);
}
