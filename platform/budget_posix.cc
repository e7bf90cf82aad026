// The free memory on Linux: MemAvailable of /proc/meminfo (budget.cc keeps
// the budget).
#include <cstdint>
#include <cstdio>

#include "platform/host_shared.h"

uint64_t system_free_memory() {
  // Unreadable (no /proc): the largest budget, so nothing fails for want of
  // a number the host does not give.
  uint64_t value = kMostMemory;
  FILE* f = fopen("/proc/meminfo", "r");
  if (f == nullptr) return value;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    unsigned long long kb;
    if (sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
      value = kb > kMostMemory / 1024 ? kMostMemory : kb * 1024;
      break;
    }
  }
  fclose(f);
  return value;
}
