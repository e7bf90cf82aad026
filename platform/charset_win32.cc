// GN_CHARSET on Windows: the character set the console and the edit file
// speak, decided once at start. Unset, it is utf-8 (the console's output
// code page is then UTF-8 for the run): Windows has no locale setting that
// says what a console shows, and its console shows UTF-8 whatever it was.
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

struct CharsetState {
  bool decided = false;
  HostCharset charset = kCharsetCp437;
};

CharsetState g_charset;

}  // namespace

HostCharset host_charset() {
  if (!g_charset.decided) charset_start();
  return g_charset.charset;
}

void host_set_charset(HostCharset charset) {
  g_charset.decided = true;
  g_charset.charset = charset;
}

void charset_start() {
  bool bad = false;
  // The locale's part: what Windows' console shows, UTF-8.
  g_charset.charset = charset_from_setting(std::getenv("GN_CHARSET"), "UTF-8", &bad);
  g_charset.decided = true;
}
