// PRN on Windows (device.cc keeps the device): a file, or "|command" through
// cmd.exe. Unset, it is the file PRINTER.TXT in the current folder
// (docs/host-settings.md says how to print it): not PRN.TXT as on Linux,
// since Windows takes any name PRN.<extension> for the printer port itself.
#include <windows.h>

#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

struct PrinterOutput {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE process = nullptr;  // the print command, when PRN is a pipe
};

PrinterOutput output;

}  // namespace

std::string printer_default_target() { return "PRINTER.TXT"; }

std::string printer_open(const std::string& target) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
    note_last_system_error();
    return "cannot start the print command";
  }
  // Only the reading end goes to the command; ours stays here, so that the
  // command sees the end of the print when we close it.
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  console_flush();
  std::wstring cmd = cmd_exe();
  std::wstring line = L"\"" + cmd + L"\" /d /s /c \"" + wide_from_pc(target.substr(1)) + L"\"";
  output.process = static_cast<HANDLE>(start_process(cmd, line, read_end));
  CloseHandle(read_end);
  if (output.process == nullptr) {
    CloseHandle(write_end);
    return "cannot start the print command";
  }
  output.handle = write_end;
  return "";
}

bool printer_write_all(const char* p, size_t n) {
  while (n > 0) {
    DWORD w = 0;
    DWORD want = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
    if (!WriteFile(output.handle, p, want, &w, nullptr) || w == 0) {
      note_last_system_error();
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

bool printer_close_output() {
  bool ok = CloseHandle(output.handle) != 0;
  if (!ok) note_last_system_error();
  output.handle = INVALID_HANDLE_VALUE;
  return ok;
}

bool printer_wait_command(int* status) {
  if (output.process == nullptr) return false;
  WaitForSingleObject(output.process, INFINITE);
  DWORD code = 0;
  bool known = GetExitCodeProcess(output.process, &code);
  CloseHandle(output.process);
  output.process = nullptr;
  *status = known ? static_cast<int>(code) : -1;
  return true;
}
