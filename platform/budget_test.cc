// The memory budget: where its size comes from, and running out of it.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

TEST(Budget, SizeFromGnFreeMemoryElseMemAvailable) {
  host_install_system();
  uint64_t from_host;
  {
    ScopedEnv unset("GN_FREE_MEMORY", nullptr);
    host_budget_reset();
    from_host = host.budget_left();
  }
  EXPECT_GT(from_host, 0u);
  EXPECT_LE(from_host, 4294967295u);
  struct Case {
    const char* value;
    bool decimal;  // false: ignored, the host's figure (far above these) stands
    uint64_t left;
  } cases[] = {
      {"1000", true, 1000},
      {"0", true, 0},
      {"4294967295", true, 4294967295u},
      {"99999999999999999999999", true, 4294967295u},  // capped like the host's
      {"12k", false, 0},
      {"-5", false, 0},
      {" 5", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    ScopedEnv set("GN_FREE_MEMORY", c.value);
    host_budget_reset();
    if (c.decimal)
      EXPECT_EQ(host.budget_left(), c.left) << c.value;
    else
      EXPECT_GT(host.budget_left(), 1000000u) << c.value;
  }
  ScopedEnv unset("GN_FREE_MEMORY", nullptr);
  host_budget_reset();
}

TEST(Budget, ChargesUntilExhaustedAndReleasesGiveBack) {
  host_install_system();
  ScopedEnv set("GN_FREE_MEMORY", "100");
  host_budget_reset();
  EXPECT_TRUE(host.budget_charge(60));
  EXPECT_FALSE(host.budget_charge(41));  // would exceed: nothing charged
  EXPECT_EQ(host.budget_left(), 40u);
  EXPECT_TRUE(host.budget_charge(40));
  EXPECT_FALSE(host.budget_charge(1));
  EXPECT_TRUE(host.budget_charge(0));
  host.budget_release(60);
  EXPECT_EQ(host.budget_left(), 60u);
  EXPECT_TRUE(host.budget_charge(60));
  ScopedEnv unset("GN_FREE_MEMORY", nullptr);
  host_budget_reset();
}

}  // namespace
