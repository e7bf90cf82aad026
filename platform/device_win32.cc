// The devices PRN and CON on Windows. PRN is what GN_PRN names: a file
// (created or truncated) or "|command", a pipe to a command run by cmd.exe.
// Unset, it is the file PRINTER.TXT in the current folder (docs/host-settings.md
// says how to print it): not PRN.TXT as on Linux, since Windows takes any
// name PRN.<extension> for the printer port itself. PRN is opened on its first write, so a run that
// prints nothing starts no print job, and it gets CR LF line ends; CON is
// standard output (LF), as on Linux.
#include <windows.h>

#include <string>

#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

struct PrinterState {
  bool open = false;
  bool failed = false;  // reported already; later writes fail quietly
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE process = nullptr;  // the print command, when PRN is a pipe
  std::string target;        // as GN_PRN gives it (or the default)
};

PrinterState printer;

void report(const std::string& what, bool with_error_text) {
  std::string text = "Printer error (" + printer.target + "): " + what;
  if (with_error_text) text += std::string(": ") + win32_error_text();
  text += "\n";
  host.console_write(kStderr, text.data(), text.size());
  printer.failed = true;
}

std::string printer_target() {
  const char* prn = host.getenv("GN_PRN");
  if (prn != nullptr && *prn != '\0') return prn;
  return "PRINTER.TXT";
}

bool open_printer() {
  printer.target = printer_target();
  printer.failed = false;
  if (printer.target[0] != '|') {
    printer.handle = CreateFileW(system_name(printer.target).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (printer.handle == INVALID_HANDLE_VALUE) {
      note_last_system_error();
      report("cannot open", true);
      return false;
    }
    printer.open = true;
    return true;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
    note_last_system_error();
    report("cannot start the print command", true);
    return false;
  }
  // Only the reading end goes to the command; ours stays here, so that the
  // command sees the end of the print when we close it.
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  console_flush();
  std::wstring cmd = cmd_exe();
  std::wstring line = L"\"" + cmd + L"\" /d /s /c \"" + wide_from_pc(printer.target.substr(1)) + L"\"";
  printer.process = static_cast<HANDLE>(start_process(cmd, line, read_end));
  CloseHandle(read_end);
  if (printer.process == nullptr) {
    CloseHandle(write_end);
    report("cannot start the print command", true);
    return false;
  }
  printer.handle = write_end;
  printer.open = true;
  return true;
}

bool write_all(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD w = 0;
    DWORD want = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
    if (!WriteFile(h, p, want, &w, nullptr) || w == 0) {
      note_last_system_error();
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

bool printer_write(const char* p, size_t n) {
  if (printer.failed) return false;
  if (!printer.open && !open_printer()) return false;
  // Each '\n' as CR LF; the runs between line ends go whole.
  std::string stored;
  stored.reserve(n + n / 8);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\n') stored += '\r';
    stored += p[i];
  }
  if (!write_all(printer.handle, stored.data(), stored.size())) {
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
  if (!CloseHandle(printer.handle) && ok) {
    note_last_system_error();
    report("cannot write", true);
    ok = false;
  }
  printer.handle = INVALID_HANDLE_VALUE;
  if (printer.process != nullptr) {
    WaitForSingleObject(printer.process, INFINITE);
    DWORD status = 0;
    bool known = GetExitCodeProcess(printer.process, &status);
    CloseHandle(printer.process);
    printer.process = nullptr;
    if (ok && (!known || status != 0)) {
      report("the print command ended with status " +
                 std::to_string(known ? static_cast<long>(status) : -1L),
             false);
      ok = false;
    }
  }
  printer.open = false;
  printer.failed = false;  // a later first write opens the device anew
  return ok;
}

}  // namespace

bool prn_is_open() { return printer.open; }

bool win32_device_write(HostDevice d, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  if (d == kDeviceCon) {
    host.console_write(kStdout, p, n);
    return true;
  }
  return printer_write(p, n);
}

bool win32_device_close(HostDevice d) {
  if (d == kDeviceCon) {
    console_flush();
    return true;
  }
  return printer_close();
}
