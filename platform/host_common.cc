// Helpers over the host table, the same for every implementation: printf to
// the console and to files, the fatal end, the exit hooks, the data-lock
// wait and a folder's final backslash.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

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
const int kDataLockWaitMs = 30000;

namespace {

// A data lock held by a lock file (where the file system has none): a
// writer's NOTES2.LCK, or for a reader the notes file's stamp at the start
// of its read.
struct FileDataLock {
  HostFile* notes = nullptr;
  std::string lock_file;  // DOS path of NOTES2.LCK
  bool for_writing = false;
  std::string stamp;
};
std::vector<FileDataLock>& file_data_locks() {
  static auto* locks = new std::vector<FileDataLock>;
  return *locks;
}

// One try by the lock file. A lock file of another host (or one that says
// not whose it is) is not waited for: its line names the file.
HostLockResult try_data_lock_file(HostFile* notes, const std::string& data_dir, bool for_writing) {
  FileDataLock held;
  held.notes = notes;
  held.lock_file = lock_file_path(data_dir, kWriterLockFileName);
  held.for_writing = for_writing;
  // A reader's stamp is taken before it looks for the file: a writer that
  // comes after the look changes the notes file after the stamp.
  if (!for_writing) held.stamp = file_change_stamp(notes);
  HostLockHolder holder;
  HostLockResult r = for_writing ? take_lock_file(held.lock_file, &holder)
                                 : writer_lock_file_state(held.lock_file, &holder);
  if (r == kLockTaken) file_data_locks().push_back(held);
  if (r == kLockBusy && !holder.lock_file.empty()) {
    host_printf(kStderr, "The notes file is held%s. %s", host_lock_holder_text(holder).c_str(),
                host_lock_holder_advice(holder).c_str());
    return kLockFailed;
  }
  return r;
}

}  // namespace

bool host_take_data_lock(HostFile* notes, const std::string& data_dir, bool for_writing, int max_wait_ms,
                         void (*say_waiting)(), HostLockResult* answer) {
  const int kStepMs = 100, kSayAfterMs = 1000;
  bool by_file = false;
  HostLockResult ignored;
  if (answer == nullptr) answer = &ignored;
  // Time is counted in the pauses made, which is what the wait is made of.
  for (int waited = 0;; waited += kStepMs) {
    HostLockResult r = by_file ? kLockUnsupported : host.try_data_lock(notes, for_writing);
    if (r == kLockUnsupported) {
      if (!by_file) say_no_locks(data_dir);
      by_file = true;
      r = try_data_lock_file(notes, data_dir, for_writing);
    }
    *answer = r;
    if (r == kLockTaken) return true;
    // A writer that gives up lets go of its pending mark, so the readers
    // behind it go on.
    if (r != kLockBusy || (max_wait_ms >= 0 && waited >= max_wait_ms)) {
      if (!by_file) host.release_data_lock(notes);
      return false;
    }
    if (waited == kSayAfterMs && say_waiting != nullptr) say_waiting();
    host_check_signal();
    host.sleep_ms(kStepMs);
  }
}

bool host_release_data_lock(HostFile* notes) {
  if (notes == nullptr) return true;
  std::vector<FileDataLock>& locks = file_data_locks();
  for (size_t i = 0; i < locks.size(); ++i) {
    if (locks[i].notes != notes) continue;
    FileDataLock held = locks[i];
    locks.erase(locks.begin() + static_cast<std::ptrdiff_t>(i));
    if (held.for_writing) {
      let_go_of_lock_file(held.lock_file);
      return true;
    }
    HostLockHolder holder;
    return writer_lock_file_state(held.lock_file, &holder) == kLockTaken &&
           file_change_stamp(notes) == held.stamp;
  }
  host.release_data_lock(notes);
  return true;
}

bool signal_ends_program_now() { return host_pending_signal() != 0 && !signals_held(); }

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

std::string with_final_backslash(const std::string& dos_folder) {
  if (!dos_folder.empty() && dos_folder.back() == '\\') return dos_folder;
  return dos_folder + "\\";
}
