// GN_CHARSET's value and the locale's character set name -> the mode
// (host.h, charset_from_setting), the mode decided for the run, and the
// warning for a bad value: the same rule, state and words in both builds
// (each build's charset_start gives the setting and the locale's name).
#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

bool names_utf8(const char* name) {
  // ASCII only: the programs stay in the "C" locale.
  return ascii_same_ignoring_case(name, "utf-8") || ascii_same_ignoring_case(name, "utf8");
}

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

void charset_decide(const char* gn_charset, const char* locale_codeset) {
  bool bad = false;
  g_charset.charset = charset_from_setting(gn_charset, locale_codeset, &bad);
  g_charset.bad_value = bad ? gn_charset : nullptr;  // the environment outlives the run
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

HostCharset charset_from_setting(const char* gn_charset, const char* locale_codeset,
                                 bool* bad_value) {
  *bad_value = false;
  // An empty value is taken as unset, as the shell's `GN_CHARSET= cmd` means.
  if (gn_charset == nullptr || *gn_charset == '\0') {
    return locale_codeset != nullptr && names_utf8(locale_codeset) ? kCharsetUtf8 : kCharsetCp437;
  }
  if (names_utf8(gn_charset)) return kCharsetUtf8;
  if (ascii_same_ignoring_case(gn_charset, "cp437")) return kCharsetCp437;
  *bad_value = true;
  return kCharsetCp437;
}

std::string charset_warning(const char* bad_value) {
  return std::string("GN_CHARSET=") + bad_value + " is not cp437 or utf-8; cp437 is used.";
}
