// The console on Windows: standard output and error as the screen, standard
// input as the keyboard. At the console: cursor sequences after
// ENABLE_VIRTUAL_TERMINAL_PROCESSING (or the console's own calls where it
// has no such mode), a key without echo by ReadConsoleInputW, a typed line
// with the console's own line editing. From a pipe or a file: a key is a
// byte, a line is bytes up to LF, nothing read ahead, as on Linux.
//
// The output code page is the character set's for the run (GN_CHARSET:
// cp437, the PC bytes as on DOS, or UTF-8, into which every PC byte from
// 0x80 up is turned, as on Linux) and the console's own is put back at the
// end, with its modes.
#include <windows.h>

#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

enum InputKind { kInputConsole, kInputPipe, kInputOther };

struct ConsoleState {
  bool detected = false;
  HANDLE in = nullptr;
  HANDLE out[2] = {nullptr, nullptr};   // kStdout, kStderr
  InputKind input = kInputOther;
  bool output_console[2] = {false, false};  // a real console (its own calls work)
  bool virtual_terminal = false;  // the console reads cursor sequences
  DWORD saved_in_mode = 0, saved_out_mode = 0;
  bool have_in_mode = false, have_out_mode = false;
  UINT saved_output_cp = 0;
  std::string pending;  // standard output not yet handed over
};

ConsoleState console;

const UINT kPcCodePage = 437;

UINT run_code_page() { return host_charset() == kCharsetUtf8 ? CP_UTF8 : kPcCodePage; }

void detect() {
  if (console.detected) return;
  console.detected = true;
  // What stands on the screen is kept, so that a line of its own starts
  // below it.
  console_screen.keep_rows = true;
  console.in = GetStdHandle(STD_INPUT_HANDLE);
  console.out[kStdout] = GetStdHandle(STD_OUTPUT_HANDLE);
  console.out[kStderr] = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  if (console.in != nullptr && console.in != INVALID_HANDLE_VALUE &&
      GetConsoleMode(console.in, &mode)) {
    console.input = kInputConsole;
    console_screen.input_terminal = true;
    console.saved_in_mode = mode;
    console.have_in_mode = true;
  } else if (console.in != nullptr && GetFileType(console.in) == FILE_TYPE_PIPE) {
    console.input = kInputPipe;
  }
  for (int s = 0; s < 2; ++s) {
    if (console.out[s] != nullptr && GetConsoleMode(console.out[s], &mode)) {
      console.output_console[s] = console_screen.output_terminal[s] = true;
      if (s == kStdout) {
        console.saved_out_mode = mode;
        console.have_out_mode = true;
      }
    }
  }
  if (console.output_console[kStdout] || console.output_console[kStderr]) {
    console.saved_output_cp = GetConsoleOutputCP();
    SetConsoleOutputCP(run_code_page());
  }
  if (console.have_out_mode &&
      SetConsoleMode(console.out[kStdout], console.saved_out_mode |
                                               ENABLE_PROCESSED_OUTPUT |
                                               ENABLE_VIRTUAL_TERMINAL_PROCESSING))
    console.virtual_terminal = true;
  // The row and column at which the screen scrolls and wraps: the window's
  // size at a console, else the 80x25 text screen.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console.output_console[kStdout] && GetConsoleScreenBufferInfo(console.out[kStdout], &info)) {
    console_screen.width = info.srWindow.Right - info.srWindow.Left + 1;
    console_screen.height = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
}

void track(const char* text, size_t n) { screen_track(&console_screen, text, n); }

void write_handle(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD w = 0;
    DWORD want = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
    if (!WriteFile(h, p, want, &w, nullptr) || w == 0) return;  // a closed pipe: dropped
    p += w;
    n -= w;
  }
}

void flush_stdout() {
  if (console.pending.empty()) return;
  write_handle(console.out[kStdout], console.pending.data(), console.pending.size());
  console.pending.clear();
}

}  // namespace

// Standard output collects its writes (as a C stream would), standard error
// goes at once.
void console_write_bytes(HostStream s, const char* text, size_t n) {
  if (n == 0) return;
  if (s == kStderr) {
    write_handle(console.out[kStderr], text, n);
    return;
  }
  console.pending.append(text, n);
  if (console.pending.size() >= 65536 || console_screen.output_terminal[kStdout]) flush_stdout();
}

namespace {

// The console's own calls, where it reads no cursor sequences.
bool use_console_calls(HostStream s) { return console.output_console[s] && !console.virtual_terminal; }

COORD window_position(HostStream s, int column, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  COORD at = {static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
  if (GetConsoleScreenBufferInfo(console.out[s], &info)) {
    at.X = static_cast<SHORT>(info.srWindow.Left + column - 1);
    at.Y = static_cast<SHORT>(info.srWindow.Top + row - 1);
  }
  return at;
}

void fill_blanks(HostStream s, COORD from, DWORD count) {
  DWORD done;
  FillConsoleOutputCharacterW(console.out[s], L' ', count, from, &done);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(console.out[s], &info))
    FillConsoleOutputAttribute(console.out[s], info.wAttributes, count, from, &done);
}

// Waits until standard input has something, or a signal is pending.
// 1: ready; -1: a signal is pending (the caller checks it).
int wait_console_input() {
  HANDLE both[2] = {console.in, static_cast<HANDLE>(signal_event())};
  DWORD r = WaitForMultipleObjects(2, both, FALSE, INFINITE);
  return r == WAIT_OBJECT_0 ? 1 : -1;
}

// One byte of a pipe or file: 1 read, 0 at its end, -1 a signal is pending.
// A pipe is watched (PeekNamedPipe) so that a signal is seen while it is
// empty; a file or device is read at once.
int read_byte(unsigned char* b) {
  for (;;) {
    if (host_pending_signal() != 0 && !signals_held()) return -1;
    if (console.input == kInputPipe) {
      DWORD available = 0;
      if (!PeekNamedPipe(console.in, nullptr, 0, nullptr, &available, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        console.input = kInputOther;  // not a pipe that can be watched
      } else if (available == 0) {
        WaitForSingleObject(static_cast<HANDLE>(signal_event()), 10);
        continue;
      }
    }
    DWORD r = 0;
    if (ReadFile(console.in, b, 1, &r, nullptr) && r == 1) return 1;
    if (r == 0 && GetLastError() != ERROR_BROKEN_PIPE && GetLastError() != ERROR_HANDLE_EOF)
      note_last_system_error();
    return 0;
  }
}

// Keys that are no key by themselves: the modifiers and the locks.
bool is_modifier(WORD vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL ||
         vk == VK_NUMLOCK || vk == VK_SCROLL || vk == VK_LWIN || vk == VK_RWIN;
}

int read_key_console() {
  for (;;) {
    host_check_signal();
    if (console_screen.input_ended) return kKeyEnd;
    if (wait_console_input() < 0) continue;
    INPUT_RECORD rec;
    DWORD n = 0;
    if (!ReadConsoleInputW(console.in, &rec, 1, &n)) {
      note_last_system_error();
      console_screen.input_ended = true;
      return kKeyEnd;
    }
    if (n == 0 || rec.EventType != KEY_EVENT || !rec.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = rec.Event.KeyEvent;
    if (key.uChar.UnicodeChar != 0) {
      int b = unicode_to_cp437(static_cast<uint16_t>(key.uChar.UnicodeChar));
      return b < 0 ? '?' : b;
    }
    // A function or arrow key, one key as on Linux.
    if (!is_modifier(key.wVirtualKeyCode)) return kKeyFunction;
  }
}

const wchar_t kCtrlZ = 26;

HostLineResult read_line_console(std::string* line) {
  if (console.have_in_mode)
    SetConsoleMode(console.in, console.saved_in_mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                   ENABLE_PROCESSED_INPUT);
  std::wstring typed;
  for (;;) {
    host_check_signal();
    if (console_screen.input_ended) return kLineEndForGood;
    wchar_t buf[1024];
    DWORD n = 0;
    if (!ReadConsoleW(console.in, buf, 1024, &n, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;  // Ctrl-C
      note_last_system_error();
      console_screen.input_ended = true;
      return kLineEndForGood;
    }
    if (n == 0) {
      // Ctrl-C ends the read with nothing; its handler runs on a thread of
      // its own and may not have noted it yet.
      WaitForSingleObject(static_cast<HANDLE>(signal_event()), 200);
      continue;
    }
    typed.append(buf, n);
    // A Ctrl-C pressed while the line was typed ends the program before the
    // line is used: Windows may end the read at once (above), but a console
    // may also go on to the Enter (Wine's does), and the handler has noted
    // the key by then.
    host_check_signal();
    // Ctrl-Z on a typed line is the DOS line end: the text before it.
    size_t z = typed.find(kCtrlZ);
    if (z != std::wstring::npos) {
      *line = pc_from_wide(typed.substr(0, z));
      track(line->data(), line->size());
      return kLineEndTyped;
    }
    if (typed.back() == L'\n') {
      typed.pop_back();
      if (!typed.empty() && typed.back() == L'\r') typed.pop_back();
      *line = pc_from_wide(typed);
      track(line->data(), line->size());  // the console's echo
      track("\n", 1);
      return kLineRead;
    }
  }
}

}  // namespace

void console_start() { detect(); }

void console_flush() { flush_stdout(); }

void console_restore() {
  console_show_charset_warning(false);
  flush_stdout();
  if (console.have_in_mode) SetConsoleMode(console.in, console.saved_in_mode);
  if (console.have_out_mode) SetConsoleMode(console.out[kStdout], console.saved_out_mode);
  if (console.saved_output_cp != 0) SetConsoleOutputCP(console.saved_output_cp);
}

void console_resume() {
  if (console.saved_output_cp != 0) SetConsoleOutputCP(run_code_page());
  if (console.virtual_terminal)
    SetConsoleMode(console.out[kStdout], console.saved_out_mode | ENABLE_PROCESSED_OUTPUT |
                                             ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void win32_console_write(HostStream s, const char* text, size_t n) {
  detect();
  console_write_text(s, text, n);
  if (console_screen.output_terminal[s]) track(text, n);
}

// The layer's host text is PC text here (paths are PC text, turned into the
// system's wide names at each call).
std::string host_text_from_pc(const std::string& pc) { return pc; }

void win32_clear_screen(HostStream s) {
  detect();
  flush_stdout();
  if (use_console_calls(s)) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console.out[s], &info)) {
      COORD top = {0, info.srWindow.Top};
      fill_blanks(s, top, static_cast<DWORD>(info.dwSize.X) * console_screen.height);
      SetConsoleCursorPosition(console.out[s], window_position(s, 1, 1));
    }
  } else if (console_screen.output_terminal[s]) {
    console_write_bytes(s, "\x1b[H\x1b[2J", 7);
    flush_stdout();
  }
  screen_home(&console_screen);
  console_show_charset_warning(true);
}

void console_move_cursor(HostStream s, int column, int row) {
  detect();
  flush_stdout();
  screen_place(&console_screen, &column, &row);
  if (use_console_calls(s)) {
    SetConsoleCursorPosition(console.out[s], window_position(s, column, row));
  } else if (console_screen.output_terminal[s]) {
    std::string seq = cursor_sequence(column, row);
    console_write_bytes(s, seq.data(), seq.size());
    flush_stdout();
  }
}

void win32_clear_to_eol(HostStream s) {
  detect();
  flush_stdout();
  if (use_console_calls(s)) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console.out[s], &info))
      fill_blanks(s, info.dwCursorPosition,
                  static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X));
  } else if (console_screen.output_terminal[s]) {
    console_write_bytes(s, "\x1b[K", 3);
    flush_stdout();
  }
}

int win32_read_key() {
  detect();
  flush_stdout();
  if (console.input == kInputConsole) return read_key_console();
  return read_piped_key(read_byte, &console_screen.input_ended);
}

void win32_discard_typeahead() {
  detect();
  if (console.input == kInputConsole) FlushConsoleInputBuffer(console.in);
}

HostLineResult win32_read_line(std::string* line) {
  detect();
  flush_stdout();
  line->clear();
  if (console.input == kInputConsole) return read_line_console(line);
  return read_piped_line(line, read_byte, &console_screen.input_ended);
}
