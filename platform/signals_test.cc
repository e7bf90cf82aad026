// Signals and exit: the flag, the end through host.exit with 128 + signal,
// holding around an import's writes, and the exit hooks' order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/host.h"
#include "platform/host_fake.h"

namespace {

std::string order;

// A signal ignored by whoever started the tests stays ignored (as for the
// programs); such a row cannot be tested here.
bool ignored(int sig) {
  struct sigaction sa;
  return sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN;
}
void hook_a() { order += "a"; }
void hook_b() { order += "b"; }

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_install();
    host_clear_signal();
    order.clear();
  }
  void TearDown() override {
    host_clear_signal();
    fake_uninstall();
  }
  // The status with which `body` ends the program, -1 when it does not.
  template <typename Body>
  int exit_status(Body body) {
    try {
      body();
    } catch (const FakeExit& e) {
      return e.status;
    }
    return -1;
  }
};

TEST_F(SignalsTest, ASignalEndsTheProgramThroughExitWithItsNumber) {
  struct Case {
    int sig;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
  for (const Case& c : cases) {
    if (ignored(c.sig)) continue;
    fake_install();
    host_at_exit(hook_a);
    order.clear();
    raise(c.sig);  // the handler only notes it
    EXPECT_EQ(host_pending_signal(), c.sig);
    EXPECT_EQ(exit_status([] { host_check_signal(); }), c.status);
    EXPECT_EQ(order, "a");
    EXPECT_EQ(host_pending_signal(), 0);
  }
}

TEST_F(SignalsTest, HeldSignalsWaitForTheEndOfTheOutermostHold) {
  bool inner_ended = false;
  EXPECT_EQ(exit_status([&] {
              HostSignalHold outer;
              {
                HostSignalHold inner;
                raise(SIGTERM);
                host_check_signal();  // held: nothing happens
              }
              inner_ended = true;     // still held once
              host_check_signal();
            }),
            143);  // at the end of the outer hold
  EXPECT_TRUE(inner_ended);
  EXPECT_EQ(exit_status([] { host_check_signal(); }), -1);  // nothing pending
}

// A test's stop passing through a hold lets it go, without ending the
// program there: the signal waits for the next check, which is not held.
TEST_F(SignalsTest, AnExceptionThroughAHoldLetsItGoAndKeepsTheSignal) {
  struct Stop {};
  EXPECT_THROW(
      {
        HostSignalHold hold;
        raise(SIGTERM);
        throw Stop();
      },
      Stop);
  EXPECT_EQ(host_pending_signal(), SIGTERM);
  EXPECT_EQ(exit_status([] { host_check_signal(); }), 143);
}

// Ctrl-Z (and the background stops) during held writes stop the process
// only after the release, which is where the writes are done; it goes on
// after SIGCONT. In a child, which is what stops.
TEST_F(SignalsTest, StopsWaitForTheReleaseOfHeldSignals) {
  if (ignored(SIGTSTP)) GTEST_SKIP() << "SIGTSTP is ignored here";
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A group of its own, whose parent is in another group of the same
      // session: never an orphaned group, for which the system drops stops.
      setpgid(0, 0);
      host_install_system();
      {
        HostSignalHold hold;
        raise(sig);
        if (write(fds[1], "w", 1) != 1) _exit(2);  // the held "writes"
      }                                            // stops here
      if (write(fds[1], "c", 1) != 1) _exit(2);  // after SIGCONT
      _exit(0);
    }
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_TRUE(WIFSTOPPED(status)) << sig;
    char got[2] = {0, 0};
    EXPECT_EQ(read(fds[0], got, 1), 1);
    EXPECT_EQ(got[0], 'w');  // written before the stop
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig;
    EXPECT_EQ(read(fds[0], got, 1), 1);
    EXPECT_EQ(got[0], 'c');
    close(fds[0]);
  }
}

TEST_F(SignalsTest, KeyAndLineReadsCheckForASignal) {
  if (ignored(SIGINT)) GTEST_SKIP() << "SIGINT is ignored here";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int saved = dup(0);
  dup2(fds[0], 0);
  host_set_terminal(false);
  host.read_key = kSystemHost.read_key;
  host.read_line = kSystemHost.read_line;
  raise(SIGINT);
  EXPECT_EQ(exit_status([] { host.read_key(); }), 130);
  raise(SIGINT);
  std::string line;
  EXPECT_EQ(exit_status([&] { host.read_line(&line); }), 130);
  dup2(saved, 0);
  close(saved);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(SignalsTest, ExitRunsTheHooksLastArmedFirstAndOnlyOnce) {
  host_at_exit(hook_a);
  host_at_exit(hook_b);
  EXPECT_EQ(exit_status([] { host_fatal(kStdout, "Fatal.\n"); }), 1);
  EXPECT_EQ(order, "ba");
  EXPECT_EQ(fake.out, "Fatal.\n");
  EXPECT_EQ(exit_status([] { host_exit(255); }), 255);
  EXPECT_EQ(order, "ba");
}

}  // namespace
