// The command interpreter: the program word, PATH lookup, the arguments as
// the program receives them, and the internal copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "testing/host_fixture.h"
#include "testing/special_files.h"
#include "testing/wait_for.h"

namespace {

class CommandTest : public TempDirTest {
 protected:
  // A program that writes its name and then each argument in brackets.
  void argv_program(const std::string& rel) {
    write_file(rel,
               "#!/bin/sh\n"
               "printf '%s\\n' \"$0\" > '" + at("args.txt") + "'\n"
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + at("args.txt") + "'; done\n",
               true);
  }
  std::string upper_dir() const {
    std::string u = dir_;
    for (char& c : u) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return u;
  }
};

TEST_F(CommandTest, TheProgramWordAndTheArgumentsItGets) {
  argv_program("drive_c/WP51/WP");
  argv_program("home/me/edit.sh");
  argv_program("bin/editor");
  write_file("Data/indiv2.dat", "");
  ScopedEnv drive("GN_DRIVE_C", at("drive_c").c_str());
  ScopedEnv path("PATH", (at("bin") + ":/usr/bin:/bin").c_str());
  struct Case {
    std::string command;
    std::vector<std::string> extra;
    std::string program;  // host path found, also the program's $0
    std::string args;
  } cases[] = {
      // a DOS switch glued to the program name arrives as its own argument
      {"C:\\WP51\\wp/M-gnmmwp51", {}, at("drive_c/WP51/WP"), "[/M-gnmmwp51]\n"},
      {upper_dir() + "/HOME/ME/EDIT.SH NOTES.TXT", {}, at("home/me/edit.sh"), "[NOTES.TXT]\n"},
      {"EDITOR notes.txt", {}, at("bin/editor"), "[notes.txt]\n"},  // along PATH
      {"  editor   -x  'two words'", {}, at("bin/editor"), "[-x]\n[two words]\n"},
      {"bin\\editor/extra/more", {}, "bin/editor", "[/extra/more]\n"},
      // extra arguments: one each, whole; a DOS path that exists as its host path
      {"EDITOR",
       {"a b;c", "it's", "$HOME", "DATA\\INDIV2.DAT", "data", "nofile.txt", ""},
       at("bin/editor"),
       "[a b;c]\n[it's]\n[$HOME]\n[Data/indiv2.dat]\n[Data]\n[nofile.txt]\n[]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    unlink(at("args.txt").c_str());
    EXPECT_EQ(host.command_program(c.command.c_str()), c.program);
    ASSERT_TRUE(host.run_command(c.command.c_str(), c.extra));
    EXPECT_EQ(read_whole_file(at("args.txt")), c.program + "\n" + c.args);
  }
}

TEST_F(CommandTest, BareNamesAreLookedUpAlongPathOnly) {
  argv_program("evil");  // beside the edit file, not on PATH
  argv_program("bin/Tool");
  struct Case {
    std::string path, command, program;
  } cases[] = {
      {at("bin"), "evil", ""},
      {":" + at("bin"), "evil", ""},  // an empty entry is not the current folder
      {".:" + at("bin"), "evil", ""},
      {at("bin"), "TOOL x", at("bin/Tool")},
      {at("bin"), "tool", at("bin/Tool")},
      {at("nowhere") + ":" + at("bin"), "Tool", at("bin/Tool")},
      {at("bin"), "bin", ""},  // a folder is no program
  };
  for (const Case& c : cases) {
    ScopedEnv path("PATH", c.path.c_str());
    EXPECT_EQ(host.command_program(c.command.c_str()), c.program) << c.path << " " << c.command;
  }
  if (access("/usr/bin/vi", X_OK) == 0) {
    EXPECT_EQ(host.command_program("/usr/bin/vi NOTES.TXT"), "/usr/bin/vi");
    EXPECT_EQ(host.command_program("/USR/BIN/VI NOTES.TXT"), "/usr/bin/vi");
  }
  EXPECT_EQ(host.command_program("copy a b"), "");
}

TEST_F(CommandTest, ALineWithoutAProgramRunsAsWritten) {
  ASSERT_TRUE(host.run_command("x=made; echo $x > out.txt", {}));
  EXPECT_EQ(read_whole_file(at("out.txt")), "made\n");
  // the command's own status is not a failure to start
  EXPECT_TRUE(host.run_command("exit 3", {}));
  EXPECT_TRUE(host.run_command("kill -TERM $$", {}));
}

TEST_F(CommandTest, AProgramTheShellCannotRunOrFindIsAFailureToStart) {
  write_file("notes.sh", "#!/bin/sh\nexit 0\n", false);  // not executable
  write_file("ran.sh", "#!/bin/sh\ntouch ran\n", true);
  struct Case {
    std::string command;
    std::string error_text;  // "" when the command started
  } cases[] = {
      {"no_such_program_here NOTES.TXT", "No such file or directory"},
      {"VMI NOTES.TXT", "No such file or directory"},
      {at("notes.sh") + " NOTES.TXT", "Permission denied"},
      {at("ran.sh"), ""},
      {"exit 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(host.run_command(c.command.c_str(), {}), c.error_text.empty());
    if (!c.error_text.empty()) {
      EXPECT_STREQ(host.error_text(), c.error_text.c_str());
    }
  }
  EXPECT_TRUE(host.exists("ran"));
}

// run_argv: every argument whole and unread by any shell, the program found
// as run_command finds one, its own statuses, standard input from a file,
// and the signals this program ignores or blocks back at their defaults.
TEST_F(CommandTest, AnArgumentVectorReachesTheProgramWithNoShellBetween) {
  argv_program("bin/Tool");
  write_file("plain", "#!/bin/sh\nexit 0\n", false);  // not executable
  ScopedEnv path("PATH", (at("bin") + ":/usr/bin:/bin").c_str());
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    std::string got;         // the host path run ($0), then each argument
    std::string error_text;  // "" when it started
  } cases[] = {
      {"tool", {"a b;c", "it's", "$HOME", "`id`", "*", "", "-o raw"},
       at("bin/Tool") + "\n[a b;c]\n[it's]\n[$HOME]\n[`id`]\n[*]\n[]\n[-o raw]\n", ""},
      {"bin\\TOOL", {"x"}, "bin/Tool\n[x]\n", ""},  // a DOS path, found case-blind
      {"Tool", {}, at("bin/Tool") + "\n", ""},
      {"no_such_program_here", {}, "", "No such file or directory"},
      {at("plain"), {}, "", "Permission denied"},
      {at("bin"), {}, "", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    unlink(at("args.txt").c_str());
    EXPECT_EQ(host.run_argv(c.program.c_str(), c.arguments, nullptr), c.error_text.empty());
    if (!c.error_text.empty()) {
      EXPECT_STREQ(host.error_text(), c.error_text.c_str());
      continue;
    }
    EXPECT_EQ(read_whole_file(at("args.txt")), c.got);
  }
  // No shell reads the status: 130 is the program's own, a signal is one.
  ASSERT_TRUE(host.run_argv("sh", {"-c", "exit 130"}, nullptr));
  EXPECT_EQ(host.last_command_status(), 130);
  ASSERT_TRUE(host.run_argv("sh", {"-c", "kill -TERM $$"}, nullptr));
  EXPECT_EQ(host.last_command_status(), -SIGTERM);

  // Its standard streams from a file and into new ones, its environment
  // ours with the changes; an input that is not there, or an output there
  // already, starts nothing, makes nothing and changes nothing.
  write_file("in.txt", "given\n");
  ScopedEnv gone("GN_TEST_GONE", "here");
  ScopedEnv kept("GN_TEST_KEPT", "kept");
  HostRunSetup setup;
  setup.input = "IN.TXT";
  setup.output = "out.txt";
  setup.errors = "err.txt";
  setup.set_env = {"GN_TEST_SET=new=value", "HOME=elsewhere"};
  setup.unset_env = {"GN_TEST_GONE"};
  ASSERT_TRUE(host.run_argv(
      "sh", {"-c", "cat; echo \"[$GN_TEST_SET][$HOME][${GN_TEST_GONE-unset}][$GN_TEST_KEPT]\" >&2"}, &setup));
  EXPECT_EQ(read_whole_file(at("out.txt")), "given\n");
  EXPECT_EQ(read_whole_file(at("err.txt")), "[new=value][elsewhere][unset][kept]\n");
  struct Refused {
    std::string HostRunSetup::*stream;
    std::string file, error_text;
  } refused[] = {
      {&HostRunSetup::input, "missing.txt", "No such file or directory"},
      {&HostRunSetup::output, "kept.txt", "File exists"},
      {&HostRunSetup::errors, "kept.txt", "File exists"},
  };
  write_file("kept.txt", "the user's\n");
  for (const Refused& r : refused) {
    HostRunSetup other = setup;
    other.output = "out2.txt";
    other.errors = "err2.txt";
    other.*r.stream = r.file;
    EXPECT_FALSE(host.run_argv("sh", {"-c", "echo ran > ran.txt"}, &other));
    EXPECT_STREQ(host.error_text(), r.error_text.c_str());
    EXPECT_FALSE(host.exists("missing.txt"));
    EXPECT_FALSE(host.exists("ran.txt"));
    EXPECT_EQ(read_whole_file(at("kept.txt")), "the user's\n");
    unlink(at("out2.txt").c_str());
    unlink(at("err2.txt").c_str());
  }

  // Ignored and blocked here, at their defaults and unblocked in the child.
  struct sigaction ignore {}, old_pipe;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigset_t hup, old_mask;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_BLOCK, &hup, &old_mask);
  // The shell execs grep, which reads its own state: the shell's, read from
  // another process, is all blocked for a moment while it forks.
  bool ran = host.run_argv("sh", {"-c", "exec grep -E '^Sig(Ign|Blk)' /proc/self/status > signals.txt"}, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  ASSERT_TRUE(ran);
  std::string masks = read_whole_file(at("signals.txt"));
  auto has = [&](const std::string& line, int signal) {
    size_t at = masks.find(line);
    return std::stoull(masks.substr(at + line.size()), nullptr, 16) >> (signal - 1) & 1;
  };
  EXPECT_FALSE(has("SigIgn:\t", SIGPIPE)) << masks;
  EXPECT_FALSE(has("SigBlk:\t", SIGHUP)) << masks;
}

// With the ending signals caught for a tool that cleans up (gnbook), in a
// process of its own: one sent to it alone reaches run_argv's program, which
// ends by it; it is noted here, and the tool then ends by it itself. One
// noted before a program starts keeps it from starting.
TEST_F(CommandTest, CaughtEndingSignalsArePassedOnToTheProgramThatRuns) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    unlink(at("started").c_str());
    unlink(at("seen").c_str());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      host_catch_ending_signals();
      const bool ran = host.run_argv("sh", {"-c", "echo $$ > started; exec sleep 60"}, nullptr);
      FILE* seen = std::fopen(at("seen").c_str(), "w");
      std::fprintf(seen, "%d %d %d", ran, host.last_command_status(), host_pending_signal());
      std::fclose(seen);
      const bool again = host.run_argv("sh", {"-c", "exit 0"}, nullptr);
      if (again || last_error() != EINTR) _exit(99);
      host_end_by_signal(host_pending_signal());
    }
    ASSERT_TRUE(wait_for([&] { return read_whole_file(at("started")).size() > 1; }));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(read_whole_file(at("seen")), "1 " + std::to_string(-signal) + " " + std::to_string(signal));
  }
}

TEST_F(CommandTest, InternalCopy) {
  const std::string bytes = std::string("set\r\nup\x1a\0end", 12);
  write_file("dir with blank/a b.txt", bytes);
  make_dirs("Other Dir");
  write_file("WP51/wp{wp}.set", bytes);
  write_file("Src.txt", "source");
  make_dirs("Sub");
  ScopedEnv drive("GN_DRIVE_C", dir_.c_str());
  struct Case {
    std::string command;     // run_command, or copy_file when `from` is set
    std::string from, to;
    std::string made;        // file that must now hold the copy
    std::string message;     // on standard error
  } cases[] = {
      {"", "DIR WITH BLANK\\A B.TXT", "other dir\\c d.txt", "Other Dir/c d.txt", ""},
      {"copy C:\\WP51\\wp{wp}.set C:\\WP51\\wp{pw}.set", "", "", "WP51/wp{pw}.set", ""},
      {"COPY src.txt DEST.TXT", "", "", "DEST.TXT", ""},
      {"Copy SRC.TXT sub", "", "", "Sub/Src.txt", ""},
      {"copy missing.set x.set", "", "", "", "File not found - missing.set\n"},
      {"copy src.txt SRC.TXT", "", "", "", "File cannot be copied onto itself\n"},
      {"copy src.txt nodir\\x.txt", "", "", "", "File creation error - nodir\\x.txt\n"},
      {"copy", "", "", "", "Required parameter missing\n"},
      {"", "nothing.txt", "x", "", "File not found - nothing.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + c.from);
    ConsoleCapture err;
    // A failed copy still ran: run_command says so; copy_file tells its
    // caller whether the copy was made.
    bool result = c.from.empty() ? host.run_command(c.command.c_str(), {})
                                 : host.copy_file(c.from.c_str(), c.to.c_str());
    EXPECT_EQ(result, c.from.empty() || c.message.empty());
    EXPECT_EQ(ConsoleCapture::text(), c.message);
    if (!c.made.empty()) {
      std::string got = read_whole_file(at(c.made));
      EXPECT_TRUE(got == bytes || got == "source") << got;
    }
  }
  EXPECT_FALSE(host.exists("x.set"));
}

// The destination is replaced whole or not at all: a write that fails (a
// full disk) leaves it as it was and no other file; a link there (a name
// the user gave) is followed, the file it names replaced whole and the
// link kept; a replaced file keeps its mode.
bool g_writes_fail = false;
bool failing_write(HostFile* f, const void* buf, size_t n) {
  if (!g_writes_fail) return kSystemHost.write(f, buf, n);
  errno = ENOSPC;
  note_error(ENOSPC);
  return false;
}

TEST_F(CommandTest, InternalCopyNeverLeavesACutDestination) {
  const std::string big(100000, 's');
  write_file("src.set", big);
  write_file("dest.set", "old");
  chmod(at("dest.set").c_str(), 0640);
  host.write = failing_write;
  g_writes_fail = true;
  {
    ConsoleCapture err;
    EXPECT_FALSE(host.copy_file("src.set", "dest.set"));
    EXPECT_EQ(ConsoleCapture::text(), "Insufficient disk space\n");
  }
  EXPECT_EQ(read_whole_file(at("dest.set")), "old");
  for (const auto& e : std::filesystem::directory_iterator(".")) EXPECT_NE(e.path().filename(), "dest.set.~gn0");
  g_writes_fail = false;
  EXPECT_TRUE(host.copy_file("src.set", "dest.set"));
  EXPECT_EQ(read_whole_file(at("dest.set")), big);
  struct stat st;
  ASSERT_EQ(stat(at("dest.set").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  write_file("target.set", "target");
  ASSERT_EQ(symlink(at("target.set").c_str(), at("link.set").c_str()), 0);
  EXPECT_TRUE(host.copy_file("src.set", "link.set"));
  EXPECT_EQ(read_whole_file(at("target.set")), big);
  EXPECT_TRUE(std::filesystem::is_symlink(at("link.set")));
  host_install_system();
}

// The copy writes a pipe or a device in place (never replacing it with a
// file), and refuses a file of the database in use.
TEST_F(CommandTest, InternalCopyOntoAPipeOrADeviceWritesInPlace) {
  write_file("src.set", "set-up");
  ASSERT_TRUE(make_named_pipe(at("pipe")));
  std::string got;
  std::thread reader([&] { got = read_whole_file(at("pipe")); });
  EXPECT_TRUE(host.copy_file("src.set", "pipe"));
  reader.join();
  EXPECT_EQ(got, "set-up");
  EXPECT_TRUE(is_named_pipe(at("pipe")));

  write_file("db/INDIV2.DAT", "indiv");
  host_guard_database("db/", {"INDIV2.DAT"});
  {
    ConsoleCapture err;
    EXPECT_FALSE(host.copy_file("src.set", "DB/indiv2.dat"));
    EXPECT_EQ(ConsoleCapture::text(), "DB/indiv2.dat is a file of the database in db; nothing was written.\n");
  }
  host_unguard_databases();
  EXPECT_EQ(read_whole_file(at("db/INDIV2.DAT")), "indiv");

  if (!make_device_node(at("null"), kNullDeviceNode) || !make_device_node(at("full"), kFullDeviceNode)) {
    std::printf("skipped: device nodes need root\n");
    return;
  }
  EXPECT_TRUE(host.copy_file("src.set", "null"));
  {
    ConsoleCapture err;
    EXPECT_FALSE(host.copy_file("src.set", "full"));
    EXPECT_EQ(ConsoleCapture::text(), "Insufficient disk space\n");
  }
  EXPECT_TRUE(is_character_device(at("null")));
  EXPECT_TRUE(is_character_device(at("full")));
}

}  // namespace
