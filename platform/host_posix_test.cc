// The small entries of the POSIX table: the date and the program's path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/host.h"
#include "platform/platform_test_support.h"

namespace {

TEST(HostPosix, TodayFromGnTodayElseTheLocalDate) {
  host_install_posix();
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  const int here = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  struct Case {
    const char* value;
    int date;  // 0: the local date
  } cases[] = {
      {"2024-02-29", 20240229}, {"1999-12-31", 19991231}, {"2024-2-29", 0},
      {"20240229", 0},          {"2024-13-01", 0},        {"2024-01-00", 0},
      {"2024-01-01x", 0},       {"", 0},                  {nullptr, 0},
  };
  for (const Case& c : cases) {
    ScopedEnv today("GN_TODAY", c.value);
    int y, m, d;
    host.today(&y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.date ? c.date : here) << (c.value ? c.value : "unset");
  }
}

TEST(HostPosix, ProgramPathIsTheRunningExecutable) {
  host_install_posix();
  std::string path = host.program_path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("platform_tests"), std::string::npos);
  EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

}  // namespace
