// GN_CHARSET on Linux: decided once at start from the setting, else from the
// locale, which is read for that alone: the programs then stay in the "C"
// locale, so no library call (tolower, isalpha, printf) changes with the
// user's locale.
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"

void charset_start() {
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  setlocale(LC_ALL, "C");
  charset_decide(std::getenv("GN_CHARSET"), codeset.c_str());
}
