// Test-only probe for the terminal test: places text, reads keys without
// echo and a typed line, and reports what it got at fixed places, then
// waits for a key that the test answers with Ctrl-C.
#include <cstdio>
#include <string>

#include "platform/host.h"

namespace {

const char* g_hook_file = nullptr;

void hook() {
  if (FILE* f = fopen(g_hook_file, "w")) {
    fputs("hook ran\n", f);
    fclose(f);
  }
}

// The prompt at (column, row), a key read without echo, and "GOT <key>" at
// the start of `report_row`.
void key_at(int column, int row, const char* prompt, int report_row) {
  host.move_cursor(kStdout, column, row);
  host_puts(kStdout, prompt);
  int key = host.read_key();
  host.move_cursor(kStdout, 1, report_row);
  host_printf(kStdout, "GOT %d", key);
}

}  // namespace

int main(int argc, char** argv) {
  host_start();
  if (argc < 2) return 2;
  g_hook_file = argv[1];
  host_at_exit(hook);
  host.clear_screen(kStdout);
  key_at(10, 5, "KEY?", 7);
  key_at(1, 8, "FN?", 9);
  host.move_cursor(kStdout, 1, 10);
  host_puts(kStdout, "LINE? ");
  std::string line;
  int result = host.read_line(&line);
  int column, row;
  host.cursor(&column, &row);
  host.move_cursor(kStdout, 1, 13);
  host_printf(kStdout, "LINE [%s] %d at %d,%d", line.c_str(), result, column, row);
  host.move_cursor(kStdout, 1, 14);
  host_puts(kStdout, "EOF? ");
  result = host.read_line(&line);
  host.move_cursor(kStdout, 1, 16);
  host_printf(kStdout, "EOF [%s] %d", line.c_str(), result);
  key_at(1, 17, "CTRL-D KEY?", 18);
  host.move_cursor(kStderr, 1, 20);
  host_puts(kStderr, "WAIT");
  host.read_key();
  host_exit(0);
}
