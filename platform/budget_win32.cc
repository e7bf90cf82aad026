// The free memory on Windows: the available physical memory that
// GlobalMemoryStatusEx reports (budget.cc keeps the budget).
#include <windows.h>

#include <cstdint>

#include "platform/host_shared.h"

uint64_t system_free_memory() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  // Unanswered: the largest budget, as on Linux without /proc.
  if (!GlobalMemoryStatusEx(&status)) return kMostMemory;
  return status.ullAvailPhys > kMostMemory ? kMostMemory : status.ullAvailPhys;
}
