// The memory budget: the free memory of the run, charged by every allocation
// whose failure the programs handle. GN_FREE_MEMORY (decimal bytes) when set,
// else the system's free memory read once at start; at most 4294967295, the
// most a 32-bit free-memory query can report.
#include <cstdint>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

struct Budget {
  bool known = false;
  uint64_t left = 0;
};

Budget budget;

// A decimal number of bytes, or false. Overlong numbers are capped.
bool parse_decimal(const char* text, uint64_t* value) {
  if (text == nullptr || *text == '\0') return false;
  uint64_t v = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (v <= kMostMemory) v = v * 10 + static_cast<uint64_t>(*p - '0');
  }
  *value = v > kMostMemory ? kMostMemory : v;
  return true;
}

void ensure_known() {
  if (!budget.known) host_budget_reset();
}

}  // namespace

void host_budget_reset() {
  uint64_t v;
  budget.left = parse_decimal(host.getenv("GN_FREE_MEMORY"), &v) ? v : system_free_memory();
  budget.known = true;
}

bool shared_budget_charge(uint64_t bytes) {
  ensure_known();
  if (bytes > budget.left) return false;
  budget.left -= bytes;
  return true;
}

void shared_budget_release(uint64_t bytes) {
  ensure_known();
  budget.left = budget.left + bytes < budget.left ? UINT64_MAX : budget.left + bytes;
}

uint64_t shared_budget_left() {
  ensure_known();
  return budget.left;
}
