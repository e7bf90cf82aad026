// The small entries of the POSIX table: the date, the program's path and
// the exit hooks at the end of the process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <ctime>
#include <string>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

TEST(HostPosix, TodayFromGnTodayElseTheLocalDate) {
  host_install_system();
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

// A process started with any of descriptors 0..2 closed: after the call
// each is open (on /dev/null), so the next file opened gets a number above 2.
TEST(HostPosix, ClosedStandardDescriptorsAreOpenedBeforeAnyFile) {
  for (int closed : {1, 2, 4, 7}) {  // bit k: descriptor k closed
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int fd = 0; fd <= 2; ++fd)
        if (closed & (1 << fd)) close(fd);
      host_open_standard_descriptors();
      host_open_standard_descriptors();  // a second call changes nothing
      int file = open("/dev/null", O_RDWR);
      bool open_012 = fcntl(0, F_GETFD) != -1 && fcntl(1, F_GETFD) != -1 && fcntl(2, F_GETFD) != -1;
      _exit(file > 2 && open_012 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed mask " << closed;
  }
}

TEST(HostPosix, ProgramPathIsTheRunningExecutable) {
  host_install_system();
  std::string path = host.program_path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("platform_tests"), std::string::npos);
  EXPECT_EQ(access(path.c_str(), X_OK), 0);
}

int g_hook_pipe = -1;
void hook_a() { (void)!write(g_hook_pipe, "a", 1); }
void hook_b() { (void)!write(g_hook_pipe, "b", 1); }

// A process that ends without host_exit (a return from main, here std::exit,
// which runs the same atexit handlers and static destructors) still runs its
// hooks once each, last registered first, after the statics made during main
// are destroyed. A sanitizer build reports any use of a destroyed hook list.
TEST(HostPosix, ExitHooksRunWhenTheProcessEndsWithoutHostExit) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    g_hook_pipe = fds[1];
    host_install_system();
    host_clear_exit_hooks();
    host_at_exit(hook_a);
    host_at_exit(hook_b);
    std::exit(0);
  }
  close(fds[1]);
  std::string got;
  char buf[16];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got, "ba");
}

}  // namespace
