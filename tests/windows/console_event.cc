// console_event TEXT PROGRAM [ARGUMENT...]: Ctrl-C at a console, for the
// Windows tests under Wine. Starts PROGRAM on this helper's console with
// standard input a pipe held open and empty (so it waits at its question),
// copies its standard output to this one's (its standard error is this
// one's), and once that output holds TEXT presses Ctrl-C: the event goes to
// every process of the console, and this helper lets it pass. Ends with
// PROGRAM's exit status; 2 when it could not do its part.
//
// The console must be there already: under Wine, `wine` run on a terminal
// (`script` gives it one) makes one of it. Ctrl-Break is not tried: Wine
// delivers only Ctrl-C to a console's processes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/argument_quoting.h"

namespace {

BOOL WINAPI let_pass(DWORD) { return TRUE; }

int give_up(const char* what) {
  std::fprintf(stderr, "console_event: %s (error %lu)\n", what, GetLastError());
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_event TEXT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  DWORD mode;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return give_up("no console");
  std::string text;
  for (const wchar_t* p = argv[1]; *p; ++p) text += static_cast<char>(*p);  // (ASCII)
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0))
    return give_up("no pipe");
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  std::wstring line;
  for (int i = 2; i < argc; ++i) line += (i > 2 ? L" " : L"") + quote_argument(argv[i]);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read;
  si.hStdOutput = out_write;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi;
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return give_up("the program cannot be started");
  CloseHandle(in_read);
  CloseHandle(out_write);
  SetConsoleCtrlHandler(let_pass, TRUE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string seen;
  bool pressed = false;
  char buf[4096];
  DWORD n, w;
  while (ReadFile(out_read, buf, sizeof buf, &n, nullptr) && n > 0) {
    WriteFile(out, buf, n, &w, nullptr);
    if (pressed) continue;
    seen.append(buf, n);
    if (seen.find(text) == std::string::npos) continue;
    pressed = true;
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      TerminateProcess(pi.hProcess, 2);
      return give_up("Ctrl-C cannot be sent");
    }
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(in_write);
  return pressed ? static_cast<int>(status) : give_up("the text never came");
}
