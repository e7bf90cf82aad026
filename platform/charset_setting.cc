// GN_CHARSET's value and the locale's character set name -> the mode
// (host.h, charset_from_setting), and the warning for a bad value: the same
// rule and words in both builds.
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

// ASCII only: the programs stay in the "C" locale.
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

std::string charset_warning(const char* bad_value) {
  return std::string("GN_CHARSET=") + bad_value + " is not cp437 or utf-8; cp437 is used.";
}
