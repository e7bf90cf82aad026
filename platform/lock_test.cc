// The POSIX locks against a second process: the instance lock on a folder
// (busy, with the holder's process number; the same folder twice in one
// process) and the data lock (readers share it, a writer excludes them).
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host.h"
#include "testing/host_fixture.h"

namespace {

class LockTest : public TempDirTest {
 protected:
  // Runs `body` in a child process; its exit status.
  template <typename Body>
  int in_child(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(LockTest, FolderLockIsHeldAgainstOtherProcessesOnly) {
  host_install_system();
  make_dirs("data/sub");
  int holder = -1;
  ASSERT_EQ(host.lock_folder("DATA", &holder), kLockTaken);  // found case-blind
  EXPECT_EQ(host.lock_folder("data/sub/..", &holder), kLockTaken);  // the same folder again
  const int me = getpid();
  EXPECT_EQ(in_child([&] {
              int who = 0;
              HostLockResult r = host.lock_folder("data", &who);
              return r == kLockBusy && who == me ? 0 : 1;
            }),
            0);
  EXPECT_EQ(in_child([&] {
              int who = 0;
              return host.lock_folder("data/sub", &who) == kLockTaken ? 0 : 1;
            }),
            0);
  EXPECT_EQ(host.lock_folder("missing", &holder), kLockFailed);
}

TEST_F(LockTest, DataLockIsSharedByReadersAndExclusiveForAWriter) {
  host_install_system();
  write_file("NOTES2.DAT", std::string(512, '\0'));
  HostFile* reader = host.open("NOTES2.DAT", kOpenRead, kBinary);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(host_take_data_lock(reader, false, 0, nullptr));
  auto other = [](bool write) {
    HostFile* f = host.open("NOTES2.DAT", write ? kOpenReadWrite : kOpenRead, kBinary);
    return f == nullptr ? 9 : static_cast<int>(host.try_data_lock(f, write));
  };
  EXPECT_EQ(in_child([&] { return other(false); }), kLockTaken);
  EXPECT_EQ(in_child([&] { return other(true); }), kLockBusy);
  host_release_data_lock(reader);
  EXPECT_EQ(in_child([&] { return other(true); }), kLockTaken);
  host.close(reader);
}

}  // namespace
