// GN_CHARSET on Windows: the character set the console and the edit file
// speak, decided once at start. Unset, it is utf-8 (the console's output
// code page is then UTF-8 for the run): Windows has no locale setting that
// says what a console shows, and its console shows UTF-8 whatever it was.
#include <cstdlib>

#include "platform/host.h"
#include "platform/host_shared.h"

void charset_start() {
  // The locale's part: what Windows' console shows, UTF-8.
  charset_decide(std::getenv("GN_CHARSET"), "UTF-8");
}
