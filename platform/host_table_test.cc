// The system's table is whole: an entry left out of its fill when the table
// grows would be a null call, found only when a program reaches it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host.h"

namespace {

TEST(HostTable, EveryEntryOfTheSystemTableIsFilled) {
  using AnyEntry = void (*)();
  static_assert(sizeof(HostTable) % sizeof(AnyEntry) == 0, "the table holds function pointers only");
  const size_t entries = sizeof(HostTable) / sizeof(AnyEntry);
  for (size_t i = 0; i < entries; ++i) {
    AnyEntry entry;
    std::memcpy(&entry, reinterpret_cast<const unsigned char*>(&kSystemHost) + i * sizeof entry, sizeof entry);
    EXPECT_NE(entry, nullptr) << "entry " << i << " of HostTable (in declaration order)";
  }
}

}  // namespace
