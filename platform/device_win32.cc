// PRN on Windows (device.cc keeps the device): a file, or "|command" through
// cmd.exe. Unset, it is the file PRINTER.TXT in the current folder
// (docs/host-settings.md says how to print it): not PRN.TXT as on Linux,
// since Windows takes any name PRN.<extension> for the printer port itself.
//
// The print command runs in a job object of its own, so that its whole
// process tree (cmd.exe and what its line starts) can be ended together:
// Ctrl-C, Ctrl-Break or the console's closing while the program writes to
// the command or waits for it ends the tree, then the program.
#include <windows.h>

#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

struct PrinterOutput {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE process = nullptr;  // the print command, when PRN is a pipe
  HANDLE job = nullptr;      // its process tree (null if none could be made)
};

PrinterOutput output;

void forget_command() {
  signals_set_print_job(nullptr);
  if (output.job != nullptr) CloseHandle(output.job);
  if (output.process != nullptr) CloseHandle(output.process);
  output.job = nullptr;
  output.process = nullptr;
}

}  // namespace

PrinterDefault printer_default() { return {"PRINTER.TXT", "PRINTER.TXT", "GN_PRN is not set"}; }

bool console_streams_are_one_file() {
  BY_HANDLE_FILE_INFORMATION out, err;
  // A pipe has no such information: taken as two (at worst a blank line).
  return GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &out) &&
         GetFileInformationByHandle(GetStdHandle(STD_ERROR_HANDLE), &err) &&
         out.dwVolumeSerialNumber == err.dwVolumeSerialNumber && out.nFileIndexHigh == err.nFileIndexHigh &&
         out.nFileIndexLow == err.nFileIndexLow;
}

std::string printer_open(const std::string& target, const char* pass) {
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
  // Our environment, with GN_PRN_PASS the pass the command serves.
  HostRunSetup with_pass;
  with_pass.set_env = {std::string("GN_PRN_PASS=") + pass};
  const std::wstring environment = environment_with(with_pass);
  ProcessStreams streams;
  streams.input = read_end;
  streams.environment = &environment;
  output.job = CreateJobObjectW(nullptr, nullptr);
  output.process = static_cast<HANDLE>(start_process(cmd, line, streams, output.job));
  CloseHandle(read_end);
  if (output.process == nullptr) {
    CloseHandle(write_end);
    forget_command();
    return "cannot start the print command";
  }
  signals_set_print_job(output.job);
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
  // The wait ends for the command's end, or for a console event that ends
  // the program (the command is then left to printer_stop_command).
  HANDLE waits[2] = {output.process, static_cast<HANDLE>(signal_event())};
  for (;;) {
    if (signal_ends_program_now()) {
      *status = kPrintWaitInterrupted;
      return true;
    }
    DWORD r = WaitForMultipleObjects(waits[1] == nullptr ? 1 : 2, waits, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0 + 1) break;
    if (!signal_ends_program_now()) waits[1] = nullptr;  // held: the command's end alone
  }
  DWORD code = 0;
  bool known = GetExitCodeProcess(output.process, &code);
  forget_command();
  *status = known ? static_cast<int>(code) : -1;
  return true;
}

bool printer_stop_command() {
  if (output.process == nullptr) return false;
  if (output.job == nullptr || !TerminateJobObject(output.job, 1)) TerminateProcess(output.process, 1);
  WaitForSingleObject(output.process, 5000);
  forget_command();
  return true;
}
