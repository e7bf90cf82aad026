// console_event [--typed KEYS] TEXT PROGRAM [ARGUMENT...]: Ctrl-C at a
// console, for the Windows tests under Wine. Starts PROGRAM on this
// helper's console, copies its standard output to this one's (its standard
// error is this one's), and once that output holds TEXT presses Ctrl-C: the
// event goes to every process of the console, and this helper lets it pass.
// Ends with PROGRAM's exit status; 2 when it could not do its part.
//
//   (no --typed)   PROGRAM's standard input is a pipe held open and empty,
//                  so it waits at its question.
//   --typed KEYS   PROGRAM reads the console itself: KEYS are written into
//                  the console's input (WriteConsoleInputW) as if typed,
//                  without Enter, then Ctrl-C is pressed, and a moment
//                  later Enter, for a console whose line read goes on to
//                  the Enter (Wine's): the program must end before it uses
//                  the line.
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

// One key pressed and let go, as the console's input holds it.
bool type_key(HANDLE console, wchar_t c, WORD virtual_key) {
  INPUT_RECORD r[2] = {};
  for (int i = 0; i < 2; ++i) {
    r[i].EventType = KEY_EVENT;
    r[i].Event.KeyEvent.bKeyDown = i == 0;
    r[i].Event.KeyEvent.wRepeatCount = 1;
    r[i].Event.KeyEvent.wVirtualKeyCode = virtual_key;
    r[i].Event.KeyEvent.uChar.UnicodeChar = c;
  }
  DWORD written = 0;
  return WriteConsoleInputW(console, r, 2, &written) && written == 2;
}

bool type_text(HANDLE console, const std::wstring& keys) {
  for (wchar_t c : keys)
    if (!type_key(console, c, static_cast<WORD>(VkKeyScanW(c) & 0xff))) return false;
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring typed;
  bool typing = argc > 2 && std::wstring(argv[1]) == L"--typed";
  if (typing) {
    typed = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_event [--typed KEYS] TEXT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (!GetConsoleMode(console, &mode)) return give_up("no console");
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
  si.hStdInput = typing ? console : in_read;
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
    if (typing) {
      Sleep(300);  // (the program is at its read: what was typed ahead is dropped)
      if (!type_text(console, typed)) {
        TerminateProcess(pi.hProcess, 2);
        return give_up("the keys cannot be typed");
      }
      Sleep(300);
    }
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      TerminateProcess(pi.hProcess, 2);
      return give_up("Ctrl-C cannot be sent");
    }
    if (typing && WaitForSingleObject(pi.hProcess, 1000) == WAIT_TIMEOUT)
      type_key(console, L'\r', VK_RETURN);
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(in_write);
  return pressed ? static_cast<int>(status) : give_up("the text never came");
}
