// Standard input, output and error made valid before any file is opened: a
// program started without one (a service, a scheduled task) gets the NUL
// device there, which reads as at its end and takes every write, as an
// empty pipe and a discarded output do on Linux.
#include <windows.h>

#include "platform/host.h"

namespace {
bool output_was_closed = false;
}  // namespace

void host_open_standard_descriptors() {
  static bool done = false;
  if (done) return;
  done = true;
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    HANDLE h = GetStdHandle(which[i]);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) continue;
    if (i == 1) output_was_closed = true;
    HANDLE nul = CreateFileW(L"NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which[i], nul);
  }
}

bool host_standard_output_was_closed() { return output_was_closed; }
