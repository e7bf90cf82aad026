// For the host layer's tests, POSIX and Windows alike: what the layer writes
// to the console (its messages on standard error) collected for one scope.
#ifndef GN_TESTING_CONSOLE_CAPTURE_H_
#define GN_TESTING_CONSOLE_CAPTURE_H_

#include <cstddef>
#include <string>

#include "platform/host.h"

struct ConsoleCapture {
  static std::string& text() {
    static std::string t;
    return t;
  }
  static void write(HostStream, const char* p, size_t n) { text().append(p, n); }
  ConsoleCapture() {
    text().clear();
    host.console_write = write;
    host.console_write_host = write;  // the lines that name host paths
  }
  ~ConsoleCapture() { host_install_system(); }
};

#endif  // GN_TESTING_CONSOLE_CAPTURE_H_
