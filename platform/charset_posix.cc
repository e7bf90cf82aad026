// GN_CHARSET: the character set the console and the edit file speak. Decided
// once at start from the setting, else from the locale, which is read for
// that alone: the programs then stay in the "C" locale, so no library call
// (tolower, isalpha, printf) changes with the user's locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

// Constant-initialised, like the console's state. A program that starts no
// console (gnbuild, gngen) has it decided at its first use, for the
// database text in its messages.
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
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  setlocale(LC_ALL, "C");
  bool bad = false;
  g_charset.charset = charset_from_setting(value, codeset.c_str(), &bad);
  g_charset.bad_value = bad ? value : nullptr;  // the environment outlives the run
  g_charset.decided = true;
}

std::string charset_take_warning() {
  if (g_charset.bad_value == nullptr) return "";
  std::string w = charset_warning(g_charset.bad_value);
  g_charset.bad_value = nullptr;
  return w;
}
