// GN_CHARSET: the character set the console and the edit file speak. Decided
// once at start from the setting, else from the locale, which is read for
// that alone: the programs then stay in the "C" locale, so no library call
// (tolower, isalpha, printf) changes with the user's locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"

namespace {

// Constant-initialised, like the console's state: the start routine runs
// before main, possibly before this file's own dynamic initialisers.
struct CharsetState {
  HostCharset charset = kCharsetCp437;
  const char* bad_value = nullptr;  // a bad GN_CHARSET, until it is shown
};

CharsetState g_charset;

bool same_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

bool names_utf8(const char* name) {
  return same_ignoring_case(name, "utf-8") || same_ignoring_case(name, "utf8");
}

}  // namespace

HostCharset charset_from_setting(const char* gn_charset, const char* locale_codeset,
                                 bool* bad_value) {
  *bad_value = false;
  // An empty value is taken as unset, as the shell's `GN_CHARSET= cmd` means.
  if (gn_charset == nullptr || *gn_charset == '\0') {
    return locale_codeset != nullptr && names_utf8(locale_codeset) ? kCharsetUtf8 : kCharsetCp437;
  }
  if (names_utf8(gn_charset)) return kCharsetUtf8;
  if (same_ignoring_case(gn_charset, "cp437")) return kCharsetCp437;
  *bad_value = true;
  return kCharsetCp437;
}

HostCharset host_charset() { return g_charset.charset; }

void host_set_charset(HostCharset charset) { g_charset.charset = charset; }

void charset_start() {
  const char* value = std::getenv("GN_CHARSET");
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  setlocale(LC_ALL, "C");
  bool bad = false;
  g_charset.charset = charset_from_setting(value, codeset.c_str(), &bad);
  g_charset.bad_value = bad ? value : nullptr;  // the environment outlives the run
}

std::string charset_take_warning() {
  if (g_charset.bad_value == nullptr) return "";
  std::string w = std::string("GN_CHARSET=") + g_charset.bad_value +
                  " is not cp437 or utf-8; cp437 is used.";
  g_charset.bad_value = nullptr;
  return w;
}
