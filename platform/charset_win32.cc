// GN_CHARSET on Windows: the character set the console and the edit file
// speak, decided once at start. Unset, it is utf-8 (the console's output
// code page is then UTF-8 for the run): Windows has no locale setting that
// says what a console shows, and its console shows UTF-8 whatever it was.
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

struct CharsetState {
  bool decided = false;
  HostCharset charset = kCharsetCp437;
  const char* bad_value = nullptr;  // a bad GN_CHARSET, until it is shown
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
  const char* value = std::getenv("GN_CHARSET");
  bool bad = false;
  // The locale's part: what Windows' console shows, UTF-8.
  g_charset.charset = charset_from_setting(value, "UTF-8", &bad);
  g_charset.bad_value = bad ? value : nullptr;  // the environment outlives the run
  g_charset.decided = true;
}

// Shown by the console at the first clear of the screen or before it is
// handed over (console_show_charset_warning).
std::string charset_take_warning() {
  if (!g_charset.decided) charset_start();
  if (g_charset.bad_value == nullptr) return "";
  std::string w = charset_warning(g_charset.bad_value);
  g_charset.bad_value = nullptr;
  return w;
}
