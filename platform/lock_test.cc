// The POSIX locks against other processes: the instance lock on a folder
// (busy, with the holder's process number; the same folder twice in one
// process), the data lock (readers share it, a writer excludes them, and a
// waiting writer is never starved by readers that come after it), and the
// lock files that stand in for both where the file system has none (the
// fake's lock entries answer as such a file system does).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/host.h"
#include "platform/host_fake.h"
#include "platform/host_shared.h"
#include "testing/host_fixture.h"
#include "testing/wait_for.h"

namespace {

class LockTest : public TempDirTest {
 protected:
  void TearDown() override {
    forget_lock_files();
    TempDirTest::TearDown();
  }
  // Runs `body` in a child process; its exit status.
  template <typename Body>
  int in_child(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Starts `body` in a child process that runs on its own; its process id.
  template <typename Body>
  pid_t start_child(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
  }
  static int wait_child(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A process number that no process has now: a child that has ended.
  long ended_process() {
    pid_t pid = start_child([] { return 0; });
    wait_child(pid);
    return pid;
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
              HostLockHolder who;
              HostLockResult r = host_lock_folder("data", &who);
              return r == kLockBusy && who.pid == me && host_lock_holder_text(who) ==
                     " (process " + std::to_string(me) + ")" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(in_child([&] {
              int who = 0;
              return host.lock_folder("data/sub", &who) == kLockTaken ? 0 : 1;
            }),
            0);
  EXPECT_EQ(host.lock_folder("missing", &holder), kLockFailed);
  EXPECT_FALSE(std::filesystem::exists(at("data/GNMEMOS.LCK")));  // the system's lock adds no file
}

TEST_F(LockTest, DataLockIsSharedByReadersAndExclusiveForAWriter) {
  host_install_system();
  write_file("NOTES2.DAT", std::string(512, '\0'));
  HostFile* reader = host.open("NOTES2.DAT", kOpenRead, kBinary);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(host_take_data_lock(reader, "", false, 0, nullptr));
  auto other = [](bool write) {
    HostFile* f = host.open("NOTES2.DAT", write ? kOpenReadWrite : kOpenRead, kBinary);
    return f == nullptr ? 9 : static_cast<int>(host.try_data_lock(f, write));
  };
  EXPECT_EQ(in_child([&] { return other(false); }), kLockTaken);
  EXPECT_EQ(in_child([&] { return other(true); }), kLockBusy);
  EXPECT_TRUE(host_release_data_lock(reader));
  EXPECT_EQ(in_child([&] { return other(true); }), kLockTaken);
  host.close(reader);
}

// The pending mark, step by step on three open files of one process (the
// locks belong to each open file, so they meet as those of three programs
// would): a reader that comes while a writer waits is turned away; the
// writer gets the lock once the first reader is gone, the late reader once
// the writer is; a writer that gives up lets the readers in again.
TEST_F(LockTest, AWaitingWriterTurnsAwayTheReadersThatComeAfterIt) {
  host_install_system();
  write_file("NOTES2.DAT", std::string(512, '\0'));
  HostFile* first = host.open("NOTES2.DAT", kOpenRead, kBinary);
  HostFile* writer = host.open("NOTES2.DAT", kOpenReadWrite, kBinary);
  HostFile* late = host.open("NOTES2.DAT", kOpenRead, kBinary);
  ASSERT_TRUE(first && writer && late);
  ASSERT_EQ(host.try_data_lock(first, false), kLockTaken);
  EXPECT_EQ(host.try_data_lock(writer, true), kLockBusy);  // waits, the mark held
  EXPECT_EQ(host.try_data_lock(late, false), kLockBusy);   // behind the writer
  EXPECT_EQ(host.try_data_lock(writer, true), kLockBusy);  // the mark taken again
  host.release_data_lock(first);
  EXPECT_EQ(host.try_data_lock(writer, true), kLockTaken);
  EXPECT_EQ(host.try_data_lock(late, false), kLockBusy);
  host.release_data_lock(writer);
  EXPECT_EQ(host.try_data_lock(late, false), kLockTaken);

  // A writer that gives up its wait lets go of the mark.
  EXPECT_FALSE(host_take_data_lock(writer, "", true, 0, nullptr));
  EXPECT_EQ(host.try_data_lock(first, false), kLockTaken);
  for (HostFile* f : {first, writer, late}) {
    host.release_data_lock(f);
    host.close(f);
  }
}

// The order of events with real processes, each waiting in
// host_take_data_lock as the programs do: a reader holds the lock, a writer
// comes and waits, then a second reader comes. The writer gets the lock
// when the first reader lets go, and the second reader only after the
// writer is done, although readers share the lock.
TEST_F(LockTest, AReaderThatComesAfterAWaitingWriterGetsTheLockAfterIt) {
  host_install_system();
  write_file("NOTES2.DAT", std::string(512, '\0'));
  // A child that takes the lock, notes when it has it, and holds it until
  // told to let go (a file appears).
  auto holder = [this](bool write, const std::string& name) {
    return [this, write, name] {
      HostFile* f = host.open("NOTES2.DAT", write ? kOpenReadWrite : kOpenRead, kBinary);
      if (f == nullptr || !host_take_data_lock(f, "", write, 20000, nullptr)) return 1;
      write_whole_file(at(name + ".held"), "");
      if (!wait_for([&] { return std::filesystem::exists(at(name + ".go")); })) return 2;
      host_release_data_lock(f);
      write_whole_file(at(name + ".done"), "");
      return 0;
    };
  };
  auto held = [this](const std::string& name) { return std::filesystem::exists(at(name + ".held")); };
  HostFile* probe = host.open("NOTES2.DAT", kOpenRead, kBinary);
  ASSERT_NE(probe, nullptr);

  pid_t first = start_child(holder(false, "first"));
  ASSERT_TRUE(wait_for([&] { return held("first"); }));
  pid_t writer = start_child(holder(true, "writer"));
  // The writer waits with the mark held: a reader now is turned away.
  ASSERT_TRUE(wait_for([&] {
    HostLockResult r = host.try_data_lock(probe, false);
    if (r == kLockTaken) host.release_data_lock(probe);
    return r == kLockBusy;
  }));
  pid_t late = start_child(holder(false, "late"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(held("writer"));
  EXPECT_FALSE(held("late"));

  write_whole_file(at("first.go"), "");
  ASSERT_TRUE(wait_for([&] { return held("writer"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(held("late"));  // still behind the writer

  write_whole_file(at("writer.go"), "");
  ASSERT_TRUE(wait_for([&] { return held("late"); }));
  EXPECT_TRUE(std::filesystem::exists(at("writer.done")));
  write_whole_file(at("late.go"), "");
  EXPECT_EQ(wait_child(first), 0);
  EXPECT_EQ(wait_child(writer), 0);
  EXPECT_EQ(wait_child(late), 0);
  host.close(probe);
}

// ---- lock files, where the file system has no locks ----

// Where the file system gives no locks, and where the system's lock call
// fails (a folder that cannot be opened for it), the lock file stands in.
TEST_F(LockTest, LockFileOfTheInstanceLockIsMadeHeldAndRemovedAtTheEnd) {
  for (bool call_fails : {false, true}) {
    SCOPED_TRACE(call_fails ? "the lock call fails" : "no locks");
    fake_install();
    (call_fails ? fake.folder_lock_fails : fake.no_locks) = true;
    make_dirs("data");
    HostLockHolder holder;
    ASSERT_EQ(host_lock_folder("DATA", &holder), kLockTaken);
    const LockOwner& me = this_process();
    EXPECT_EQ(read_whole_file(at("data/GNMEMOS.LCK")),
              std::to_string(me.pid) + " " + me.start + " " + me.host + "\n");
    EXPECT_EQ(host_lock_folder("data", &holder), kLockTaken);  // the same folder again
    EXPECT_EQ(fake.err, "The file system of " + dir_ + "/data gives no locks; lock files stand in for them there.\n");

    // Another process is refused, naming this one.
    const int me_pid = getpid();
    EXPECT_EQ(in_child([&] {
                HostLockHolder who;
                return host_lock_folder("data", &who) == kLockBusy && who.pid == me_pid &&
                               host_lock_holder_advice(who).empty()
                           ? 0
                           : 1;
              }),
              0);
    // Every end of the program removes it.
    try {
      host_exit(0);
    } catch (const FakeExit&) {
    }
    EXPECT_FALSE(std::filesystem::exists(at("data/GNMEMOS.LCK")));
    fake_uninstall();
  }
}

// A folder that is not there holds no lock file: the failed call is its
// answer, and nothing is said of locks (the steps that use the folder say
// it is missing).
TEST_F(LockTest, AMissingFolderGetsNoLockFile) {
  fake_install();
  fake.folder_lock_fails = true;
  HostLockHolder holder;
  EXPECT_EQ(host_lock_folder("gone", &holder), kLockFailed);
  EXPECT_FALSE(std::filesystem::exists(at("gone")));
  EXPECT_EQ(fake.err, "");
  fake_uninstall();
}

TEST_F(LockTest, StaleLockFilesAreTakenOverAndOthersRefused) {
  const LockOwner& me = this_process();
  const std::string lock = at("data/GNMEMOS.LCK");
  struct Case {
    const char* what;
    std::string text;
    HostLockResult result;
    std::string said, who, advice;
  } cases[] = {
      {"a process that has ended", std::to_string(ended_process()) + " " + me.start + " " + me.host + "\n",
       kLockTaken, "Took over the lock file " + lock + " of process ", "", ""},
      {"the same number with another start", std::to_string(me.pid) + " 0.1 " + me.host + "\n", kLockTaken,
       "Took over the lock file " + lock + " of process " + std::to_string(me.pid) + ", which no longer runs.\n",
       "", ""},
      {"another host", "4242 99 elsewhere\n", kLockBusy, "", " (process 4242 on host elsewhere)",
       "Remove " + lock + " once host elsewhere is down.\n"},
      {"one that says not whose it is", "", kLockBusy, "", "",
       "Remove " + lock + " once no program uses that folder: it does not say whose it is.\n"},
  };
  // A running process of this host: a child that made the file itself.
  fake_install();
  fake.no_locks = true;
  make_dirs("data");
  pid_t other = start_child([] {
    HostLockHolder holder;
    if (host_lock_folder("data", &holder) != kLockTaken) return 1;
    pause();
    return 0;
  });
  ASSERT_TRUE(wait_for([&] {
    std::string text = read_whole_file(lock);
    return !text.empty() && text.back() == '\n';
  }));
  HostLockHolder holder;
  EXPECT_EQ(host_lock_folder("data", &holder), kLockBusy);
  EXPECT_EQ(host_lock_holder_text(holder), " (process " + std::to_string(other) + ")");
  EXPECT_EQ(host_lock_holder_advice(holder), "");
  kill(other, SIGKILL);
  wait_child(other);
  std::filesystem::remove(lock);
  forget_lock_files();
  fake_uninstall();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_install();
    fake.no_locks = true;
    write_file("data/GNMEMOS.LCK", c.text);
    HostLockHolder holder;
    EXPECT_EQ(host_lock_folder("data", &holder), c.result);
    EXPECT_NE(fake.err.find(c.said), std::string::npos) << fake.err;
    if (c.result == kLockTaken) {
      EXPECT_NE(fake.err.find(", which no longer runs.\n"), std::string::npos) << fake.err;
      EXPECT_EQ(read_whole_file(lock), std::to_string(me.pid) + " " + me.start + " " + me.host + "\n");
    } else {
      EXPECT_EQ(host_lock_holder_text(holder), c.who);
      EXPECT_EQ(host_lock_holder_advice(holder), c.advice);
      EXPECT_EQ(read_whole_file(lock), c.text);  // left as it was
    }
    std::filesystem::remove(lock);
    forget_lock_files();
    fake_uninstall();
  }
}

// The data lock by NOTES2.LCK: a writer makes it and removes it; a reader
// waits while a live writer's is there; a reader whose read saw a writer
// come (its lock file, or the notes file changed) is told to read again;
// another host's is refused at once with its line.
TEST_F(LockTest, LockFileOfTheDataLock) {
  fake_install();
  fake.no_locks = true;
  write_file("NOTES2.DAT", std::string(512, '\0'));
  HostFile* notes = host.open("NOTES2.DAT", kOpenReadWrite, kBinary);
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(host_take_data_lock(notes, "", true, 0, nullptr));
  EXPECT_TRUE(std::filesystem::exists(at("NOTES2.LCK")));
  // A reader of another process waits for it and gives up after its bound.
  EXPECT_EQ(in_child([&] {
              HostFile* f = host.open("NOTES2.DAT", kOpenRead, kBinary);
              return host_take_data_lock(f, "", false, 300, nullptr) ? 1 : 0;
            }),
            0);
  EXPECT_TRUE(host_release_data_lock(notes));
  EXPECT_FALSE(std::filesystem::exists(at("NOTES2.LCK")));

  // A read during which nothing happened holds.
  HostFile* reader = host.open("NOTES2.DAT", kOpenRead, kBinary);
  ASSERT_TRUE(host_take_data_lock(reader, "", false, 0, nullptr));
  EXPECT_TRUE(host_release_data_lock(reader));
  // A store came and went while it read: the notes file changed.
  ASSERT_TRUE(host_take_data_lock(reader, "", false, 0, nullptr));
  ASSERT_TRUE(host.seek(notes, 300));
  ASSERT_TRUE(host.write(notes, "x", 1));
  ASSERT_TRUE(host.flush(notes));
  EXPECT_FALSE(host_release_data_lock(reader));
  // A store is under way: the lock file of a live writer appeared.
  ASSERT_TRUE(host_take_data_lock(reader, "", false, 0, nullptr));
  pid_t writer = start_child([] {
    HostLockHolder holder;
    if (take_lock_file("NOTES2.LCK", &holder) != kLockTaken) return 1;
    pause();
    return 0;
  });
  ASSERT_TRUE(wait_for([&] {
    std::string text = read_whole_file(at("NOTES2.LCK"));
    return !text.empty() && text.back() == '\n';
  }));
  EXPECT_FALSE(host_release_data_lock(reader));
  EXPECT_FALSE(host_take_data_lock(reader, "", false, 200, nullptr));  // it waits for the writer
  kill(writer, SIGKILL);
  wait_child(writer);
  // Its process gone, the file is stale: the next reader reads, and a
  // writer takes it over.
  ASSERT_TRUE(host_take_data_lock(reader, "", false, 0, nullptr));
  EXPECT_TRUE(host_release_data_lock(reader));
  ASSERT_TRUE(host_take_data_lock(notes, "", true, 0, nullptr));
  EXPECT_NE(fake.err.find("Took over the lock file " + dir_ + "/NOTES2.LCK of process " + std::to_string(writer)),
            std::string::npos)
      << fake.err;
  EXPECT_TRUE(host_release_data_lock(notes));

  // Another host's: refused at once, for readers and writers alike.
  write_file("NOTES2.LCK", "17 5 elsewhere\n");
  fake.err.clear();
  EXPECT_FALSE(host_take_data_lock(reader, "", false, -1, nullptr));
  EXPECT_FALSE(host_take_data_lock(notes, "", true, -1, nullptr));
  const std::string line = "The notes file is held (process 17 on host elsewhere). Remove " + dir_ +
                           "/NOTES2.LCK once host elsewhere is down.\n";
  EXPECT_EQ(fake.err, line + line);
  EXPECT_EQ(read_whole_file(at("NOTES2.LCK")), "17 5 elsewhere\n");
  host.close(reader);
  host.close(notes);
  fake_uninstall();
}

}  // namespace
