// GN_TODAY (YYYY-MM-DD) as the date of the run: the same rule in both builds.
#include <cstdio>
#include <cstring>

#include "platform/host_shared.h"

bool today_from_setting(const char* given, int* year, int* month, int* day) {
  // The report asks at every page: the last valid text and its date are
  // kept, so the same text is not scanned again.
  static char last_text[11] = "";
  static int last_y = 0, last_m = 0, last_d = 0;
  if (given != nullptr && std::strlen(given) == 10 && std::memcmp(given, last_text, 10) == 0) {
    *year = last_y;
    *month = last_m;
    *day = last_d;
    return true;
  }
  int y, m, d;
  char extra;
  if (given != nullptr && std::strlen(given) == 10 && given[4] == '-' && given[7] == '-' &&
      std::sscanf(given, "%4d-%2d-%2d%c", &y, &m, &d, &extra) == 3 && m >= 1 && m <= 12 &&
      d >= 1 && d <= 31) {
    std::memcpy(last_text, given, 10);
    last_y = *year = y;
    last_m = *month = m;
    last_d = *day = d;
    return true;
  }
  return false;
}
