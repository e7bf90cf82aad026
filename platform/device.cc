// The devices PRN and CON, the same in both builds: CON is standard output
// (LF); PRN is what GN_PRN names, a file (created or truncated) or
// "|command", a pipe to a command, else the build's own default. PRN is
// opened on its first write, so a run that prints nothing starts no print
// job, and it gets CR LF line ends. A failure is said once, on standard
// error; later writes fail quietly until the device is closed. A signal
// that ends the program while it writes to the print command or waits for
// it ends the command too (printer_stop_command), says so, and then ends
// the program with 128 + the signal through its closing steps; the page
// files stay, since the report's own ending never ran.
// The system side (opening, writing, closing, the command's status) is in
// device_posix.cc and device_win32.cc.
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

struct PrinterState {
  bool open = false;
  bool output_open = false;  // the file or pipe is not closed yet
  bool failed = false;  // reported already; later writes fail quietly
  std::string target;   // as GN_PRN gives it (or the default)
};

PrinterState printer;

void report(const std::string& what, bool with_error_text) {
  std::string text = "Printer error (" + printer.target + "): " + what;
  if (with_error_text) text += std::string(": ") + system_error_text();
  text += "\n";
  host.console_write(kStderr, text.data(), text.size());
  printer.failed = true;
}

std::string printer_target() {
  const char* prn = host.getenv("GN_PRN");
  if (prn != nullptr && *prn != '\0') return prn;
  return printer_default_target();
}

bool open_printer() {
  printer.target = printer_target();
  printer.failed = false;
  std::string failure = printer_open(printer.target);
  if (!failure.empty()) {
    report(failure, true);
    return false;
  }
  printer.open = true;
  printer.output_open = true;
  return true;
}

bool close_output() {
  if (!printer.output_open) return true;
  printer.output_open = false;
  return printer_close_output();
}

// The print command stopped (if one runs) before its input is closed, so
// that it never sees the end of a cut print; the device is closed.
void stop_printer() {
  if (printer_stop_command()) report("the print command was stopped", false);
  close_output();
  printer.open = false;
  printer.failed = false;
}

// A signal that ends the program came while the printer waited: the
// command is stopped and the program ends with 128 + the signal.
void end_for_signal() {
  stop_printer();
  host_check_signal();
}

bool printer_write(const char* p, size_t n) {
  if (printer.failed) return false;
  if (!printer.open && !open_printer()) return false;
  // Each '\n' as CR LF; the runs between line ends go whole, into a buffer
  // kept for the next write (at most twice the text).
  static std::unique_ptr<char[]> stored;
  static size_t stored_room = 0;
  if (stored_room < 2 * n) {
    stored.reset(new char[2 * n]);
    stored_room = 2 * n;
  }
  char* to = copy_with_crlf(stored.get(), p, n);
  if (!printer_write_all(stored.get(), static_cast<size_t>(to - stored.get()))) {
    if (signal_ends_program_now()) end_for_signal();
    report("cannot write", true);
    return false;
  }
  return true;
}

bool printer_close() {
  if (!printer.open) {
    bool ok = !printer.failed;
    printer.failed = false;
    return ok;
  }
  bool ok = !printer.failed;
  if (!close_output() && ok) {
    report("cannot write", true);
    ok = false;
  }
  int status = 0;
  bool waited = printer_wait_command(&status);
  if (waited && status == kPrintWaitInterrupted) end_for_signal();
  if (waited && ok && status != 0) {
    report("the print command ended with status " + std::to_string(status), false);
    ok = false;
  }
  printer.open = false;
  printer.failed = false;  // a later first write opens the device anew
  return ok;
}

}  // namespace

bool shared_device_write(HostDevice d, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  if (d == kDeviceCon) {
    host.console_write(kStdout, p, n);
    return true;
  }
  return printer_write(p, n);
}

void shared_device_end(bool by_signal) {
  if (!printer.open) return;
  if (by_signal)
    stop_printer();
  else
    printer_close();
}

bool status_after_signal(int status) { return status > 128 && status < 128 + 65; }

bool shared_device_close(HostDevice d) {
  if (d == kDeviceCon) {
    console_flush();
    return true;
  }
  return printer_close();
}
