// The devices PRN and CON, the same in both builds: CON is standard output
// (LF); PRN is what GN_PRN names, a file (written by the one writer, as a
// name the user gave) or "|command", a pipe to a command, else the build's
// own default (a print command, or its file, PRN.TXT or PRINTER.TXT, a
// name of the program's own: never written through a link). PRN is
// opened on its first write, so a run that prints nothing starts no print
// job, and it gets CR LF line ends (text that already has them, as a text
// file stores it, goes as it is: device_print_stored). A failure is said
// once, on standard error; later writes fail quietly until the device is
// closed. A signal
// that ends the program while it writes to the print command or waits for
// it ends the command too (printer_stop_command), says so, and then ends
// the program with 128 + the signal through its closing steps; the page
// files stay, since the report's own ending never ran.
//
// Print passes (two-sided printing by hand): a new pass ends the print
// command of the pass before and waits for it, so that its pages are out
// before the operator is asked for the paper; the next first write starts
// the command again, GN_PRN_PASS telling it which pass it serves. A file
// stays open over the passes: one file gets the whole report.
//
// What the command writes stands on lines of its own: the console's open
// lines (GN_TREES's progress line) are ended before it starts, and before
// a printer's failure is said. When the default writes a file, one line
// says where the print went and why, once it is written.
// The system side of a pipe (starting the command, writing, closing, its
// status) is in device_posix.cc and device_win32.cc.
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
  bool own_name = false;      // the default, not GN_PRN
  PrinterDefault by_default;  // with own_name: the file and why
  HostOutput* file = nullptr;  // PRN as a file; null for a pipe
  HostPrintPass pass = kPrintAll;  // the pass the next command serves
};

PrinterState printer;

void report(const std::string& what, bool with_error_text) {
  std::string text = "Printer error (" + printer.target + "): " + what;
  if (with_error_text) text += std::string(": ") + system_error_text();
  text += "\n";
  console_end_open_lines(console_streams_are_one_file());
  host.console_write(kStderr, text.data(), text.size());
  printer.failed = true;
}

void printer_target() {
  const char* prn = host.getenv("GN_PRN");
  printer.own_name = prn == nullptr || *prn == '\0';
  if (printer.own_name) printer.by_default = printer_default();
  printer.target = printer.own_name ? printer.by_default.target : prn;
}

const char* pass_name(HostPrintPass pass) {
  return pass == kPrintOdd ? "odd" : pass == kPrintEven ? "even" : "all";
}

// The default wrote a file: where the print went and why, in one line.
void say_where_the_default_printed() {
  if (!printer.own_name || printer.by_default.file.empty()) return;
  console_end_open_lines(console_streams_are_one_file());
  host_printf_host_text(kStderr, "The print went to %s in %s: %s.\n", printer.by_default.file.c_str(),
                        host.current_dir().c_str(), printer.by_default.why.c_str());
}

// "|" with nothing but blanks after it names no command: the print would
// go nowhere, so the first write fails.
bool names_no_command(const std::string& target) {
  return target[0] == '|' && target.find_first_not_of(" \t", 1) == std::string::npos;
}

void abandon_printer_file() {
  if (printer.file == nullptr) return;
  host_output_abandon(printer.file, nullptr);
  printer.file = nullptr;
  printer.open = false;
  printer.failed = false;
}

bool open_printer() {
  printer_target();
  printer.failed = false;
  if (names_no_command(printer.target)) {
    report("GN_PRN names no command", false);
    return false;
  }
  if (printer.target[0] != '|') {
    std::string message;
    printer.file = host_output_open(printer.target, printer.own_name ? kNameOwn : kNameGiven, kBinary, &message);
    if (printer.file == nullptr) {
      report(message, false);
      return false;
    }
    if (!message.empty()) host_puts(kStderr, (message + "\n").c_str());
    // A program that ends before the device is closed (a fatal message, a
    // signal) leaves the file as it was: this hook, armed after the
    // writer's own, lets go of it first.
    host_at_exit(abandon_printer_file);
  } else {
    // What the command says (lp's answer, its errors) goes on lines of its
    // own, not on the end of the program's last line.
    console_end_open_lines(console_streams_are_one_file());
    std::string failure = printer_open(printer.target, pass_name(printer.pass));
    if (!failure.empty()) {
      report(failure, true);
      return false;
    }
    printer.output_open = true;
  }
  printer.open = true;
  return true;
}

bool printer_put(const char* p, size_t n) {
  if (printer.file != nullptr) return host.write(host_output_file(printer.file), p, n);
  return printer_write_all(p, n);
}

bool close_output() {
  if (!printer.output_open) return true;
  printer.output_open = false;
  return printer_close_output();
}

// The print command stopped (if one runs) before its input is closed, so
// that it never sees the end of a cut print; the device is closed.
void stop_printer() {
  if (printer.file != nullptr) {  // a file is left as it was
    abandon_printer_file();
    return;
  }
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

// PRN's bytes as they go out; a failure is said once.
bool printer_send(const char* p, size_t n) {
  if (!printer_put(p, n)) {
    if (signal_ends_program_now()) end_for_signal();
    report("cannot write", true);
    return false;
  }
  return true;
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
  return printer_send(stored.get(), static_cast<size_t>(to - stored.get()));
}

// PRN as a file ends: what was written replaces the file whole, or, after
// a failure, the file is as it was.
bool close_printer_file(bool ok) {
  std::string message;
  HostOutput* file = printer.file;
  printer.file = nullptr;
  if (!ok) {
    host_output_abandon(file, nullptr);
    return false;
  }
  if (host_output_finish(file, &message)) return true;
  report(message, false);
  return false;
}

// A print command's input closed and its end awaited: false when a write
// failed or it ended with another status than 0 (said).
bool end_print_command(bool ok) {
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

bool printer_close() {
  if (!printer.open) {
    bool ok = !printer.failed;
    printer.failed = false;
    return ok;
  }
  bool ok = !printer.failed;
  if (printer.file != nullptr) {
    ok = close_printer_file(ok);
    printer.open = false;
    printer.failed = false;
  } else {
    ok = end_print_command(ok);
  }
  if (ok) say_where_the_default_printed();
  printer.pass = kPrintAll;  // the run's print is over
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

bool shared_device_print_stored(const void* buf, size_t n) {
  if (printer.failed) return false;
  if (!printer.open && !open_printer()) return false;
  return printer_send(static_cast<const char*>(buf), n);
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

bool shared_device_begin_pass(HostPrintPass pass) {
  bool ok = !printer.failed;
  // The pass before goes out whole first; a file takes every pass.
  if (printer.open && printer.file == nullptr) ok = end_print_command(ok);
  printer.pass = pass;
  return ok;
}
