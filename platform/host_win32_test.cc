// The Windows host layer against the real system (under Wine in CI): DOS
// paths, long and non-ASCII names, the file buffers, the budget, the
// command interpreter's own program lookup and quoting, the internal copy,
// and the printer as a file and as a pipe.
//
// The test program doubles as the child that the command tests start: with
// GN_TEST_ARGS_TO set it writes the arguments it was given there (one a
// line), with GN_TEST_STDIN_TO its standard input, and ends; with
// GN_TEST_HANG_PID_TO it writes its process number there and waits for
// ever, reading nothing (a print command that hangs).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/host_fake.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"
#include "testing/console_capture.h"
#include "testing/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string environment_value(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The child's part, before any test runs.
const bool g_child = [] {
  std::string lock = environment_value("GN_TEST_LOCK");
  if (!lock.empty()) {
    int pid;
    ExitProcess(static_cast<UINT>(host.lock_folder(lock.c_str(), &pid)));
  }
  std::string hang = environment_value("GN_TEST_HANG_PID_TO");
  if (!hang.empty()) {
    std::ofstream(hang) << GetCurrentProcessId() << "\n";
    Sleep(INFINITE);
  }
  std::string args_to = environment_value("GN_TEST_ARGS_TO");
  std::string stdin_to = environment_value("GN_TEST_STDIN_TO");
  if (args_to.empty() && stdin_to.empty()) return false;
  std::ofstream out(args_to.empty() ? stdin_to : args_to, std::ios::binary);
  if (!args_to.empty()) {
    // As every main takes them; one refused is written as such.
    std::vector<std::string> args;
    size_t refused = 0;
    std::string shown;
    if (system_arguments(0, nullptr, &args, &refused, &shown)) {
      for (const std::string& a : args) out << a << "\n";
    } else {
      out << "refused " << refused << ": " << shown << "\n";
    }
  } else {
    char buf[4096];
    DWORD n;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &n, nullptr) && n > 0)
      out.write(buf, n);
  }
  out.close();
  ExitProcess(static_cast<UINT>(std::atoi(environment_value("GN_TEST_STATUS").c_str())));
}();

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets a variable for one scope, for the C library and the system both.
struct ScopedEnv {
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    set(value.c_str());
  }
  ~ScopedEnv() { set(had_ ? old_.c_str() : ""); }
  void set(const char* value) {
    _putenv_s(name_.c_str(), value);
    SetEnvironmentVariableA(name_.c_str(), *value ? value : nullptr);
  }
  std::string name_, old_;
  bool had_;
};

// A fresh folder, current while the test runs.
class Win32Host : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    host_install_system();
    fs::current_path(old_);
  }
  // The folder as a DOS path, for the layer.
  std::string dos(const std::string& rel = "") const {
    return pc_from_wide(dir_.wstring()) + (rel.empty() ? "" : "\\" + rel);
  }
  std::string self() const { return host.program_path(); }
  ScratchFolder scratch_{"win32"};
  fs::path dir_{scratch_.path()};
  fs::path old_;
};

// The configuration beside the program, then in the roaming application
// data; GN_CONFIG_DIR alone when set.
TEST_F(Win32Host, ConfigurationIsBesideTheProgramThenInTheUsersAppData) {
  ScopedEnv none("GN_CONFIG_DIR", "");
  ScopedEnv appdata("APPDATA", dos("roaming"));
  std::string program = self();
  std::string beside = program.substr(0, program.find_last_of("/\\"));
  std::vector<std::string> expected = {beside, dos("roaming") + "\\gn"};
  EXPECT_EQ(host_config_folders(), expected);
  EXPECT_EQ(host_user_config_folder(), dos("roaming") + "\\gn");
  write_file(dir_ / "roaming" / "gn" / "gn_trees.cfg", "from the roaming folder\r\n");
  std::string looked_in;
  HostFile* f = host_open_config("GN_TREES.CFG", &looked_in);
  ASSERT_NE(f, nullptr) << looked_in;
  std::string line;
  host_read_line(f, &line);
  host.close(f);
  EXPECT_EQ(line, "from the roaming folder");
  EXPECT_EQ(looked_in, "Looked in: " + beside + ", " + dos("roaming") + "\\gn");
  {
    ScopedEnv only("GN_CONFIG_DIR", dos("only"));
    EXPECT_EQ(host_config_folders(), std::vector<std::string>{dos("only")});
    EXPECT_EQ(host_open_config("GN_TREES.CFG", &looked_in), nullptr);
    EXPECT_EQ(looked_in, "Looked in: " + dos("only") + " (GN_CONFIG_DIR)");
  }
  ScopedEnv no_appdata("APPDATA", "");
  EXPECT_EQ(host_config_folders(), std::vector<std::string>{beside});
}

TEST_F(Win32Host, DrivesMoveOnlyWhenTheirVariableIsSet) {
  struct Case {
    const char* drive_x;  // GN_DRIVE_X, "" unset
    const char* dos;
    const char* host;
  } cases[] = {
      {"", "X:FOO\\BAR", "X:FOO\\BAR"},          // drive-relative, as Windows has it
      {"", "x:/foo/bar.dat", "x:\\foo\\bar.dat"},  // either separator
      {"", "\\FAMILY\\INDIV2.DAT", "\\FAMILY\\INDIV2.DAT"},
      {"D:\\dos", "X:\\FAMILY\\INDIV2.DAT", "D:\\dos\\FAMILY\\INDIV2.DAT"},
      {"D:\\dos\\", "X:FAMILY", "D:\\dos\\FAMILY"},  // no current folder there
      {"D:/dos", "x:", "D:\\dos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    ScopedEnv drive("GN_DRIVE_X", c.drive_x);
    EXPECT_EQ(host_resolve(c.dos), c.host);
  }
}

// The drive of the test's own folder (T: under scripts/test-windows).
std::string drive_variable(const fs::path& dir) {
  return std::string("GN_DRIVE_") + static_cast<char>(std::toupper(dir.wstring()[0]));
}

// The host paths the layer gives back or reads from a variable are never
// moved by GN_DRIVE_X: the executable's folder, APPDATA, GN_CONFIG_DIR and
// the start folder stay where they are while the drive they are on is
// mapped elsewhere for the DOS paths of configurations.
TEST_F(Win32Host, HostPathsAreNeverMovedByTheDriveMapping) {
  write_file(dir_ / "roaming" / "gn" / "GNMEMOS.CFG", "from the roaming folder\r\n");
  write_file(dir_ / "elsewhere" / "x", "");
  ScopedEnv none("GN_CONFIG_DIR", "");
  ScopedEnv appdata("APPDATA", dos("roaming"));
  ScopedEnv moved(drive_variable(dir_).c_str(), dos("elsewhere"));
  std::string looked_in;
  HostFile* f = host_open_config("GNMEMOS.CFG", &looked_in);
  ASSERT_NE(f, nullptr) << looked_in;
  host.close(f);
  EXPECT_EQ(host_config_file_found("GNMEMOS.CFG"), dos("roaming") + "\\gn/GNMEMOS.CFG");
  {
    ScopedEnv only("GN_CONFIG_DIR", dos("roaming") + "\\gn");
    f = host_open_config("GNMEMOS.CFG", &looked_in);
    ASSERT_NE(f, nullptr) << looked_in;
    host.close(f);
  }
  // GNMEMOS's way back to its start folder.
  std::string start = host.current_dir();
  fs::create_directory(dir_ / "sub");
  ASSERT_TRUE(host.change_dir("sub"));
  ASSERT_FALSE(host.change_dir(start.c_str())) << "the start folder was taken as a DOS path";
  ASSERT_TRUE(host.change_dir(host_path_as_dos(start).c_str())) << host.error_text();
  EXPECT_TRUE(fs::equivalent(fs::current_path(), dir_));
  // A DOS path on that drive is moved, as configurations need it.
  EXPECT_TRUE(host.exists((dos().substr(0, 2) + "\\x").c_str()));
}

// Variables are read wide: a letter of the PC set arrives as its PC byte,
// one the PC set lacks as the short name of what the value names, or of the
// folder its last part goes into; else as '?', which names nothing.
TEST_F(Win32Host, VariablesAreReadWideAsPcTextOrShortNames) {
  fs::create_directories(dir_ / L"OUT \u00c9");
  fs::create_directories(dir_ / L"FAM\u0141");
  struct Case {
    const wchar_t* value;  // after the folder
    bool names_a_place;    // the value names an existing place (or a new file in one)
  } cases[] = {
      {L"\\OUT \u00c9\\print \u00e9.txt", true},  // the PC set's E and e acute
      {L"\\FAM\u0141", true},                     // L with stroke: the short name
      {L"\\FAM\u0141\\new file.txt", true},       // a new file in such a folder
      {L"\\MISSING\u0141\\x.txt", false},
  };
  for (const Case& c : cases) {
    std::wstring value = dir_.wstring() + c.value;
    SCOPED_TRACE(pc_from_wide(value));
    ASSERT_TRUE(SetEnvironmentVariableW(L"GN_TEST_PATH", value.c_str()));
    const char* got = host.getenv("GN_TEST_PATH");
    ASSERT_NE(got, nullptr);
    std::string pc = got;
    EXPECT_EQ(pc.find('?') == std::string::npos, c.names_a_place) << pc;
    if (!c.names_a_place) continue;
    // The PC text names the same place: made (or found) through the layer.
    if (fs::is_directory(value)) {
      EXPECT_TRUE(fs::equivalent(fs::path(wide_from_pc(pc)), value));
    } else {
      HostFile* f = host.open(pc.c_str(), kOpenCreate, kBinary);
      ASSERT_NE(f, nullptr) << host.error_text();
      host.close(f);
      EXPECT_TRUE(fs::exists(value));
    }
  }
  SetEnvironmentVariableW(L"GN_TEST_PATH", nullptr);
  EXPECT_EQ(host.getenv("GN_TEST_PATH"), nullptr);
}

// Arguments come from the wide command line: a letter of the PC set as its
// PC byte, one it lacks by the short name of the file or folder named, and
// otherwise the argument is refused, named in UTF-8.
TEST_F(Win32Host, ArgumentsAreTakenFromTheWideCommandLine) {
  fs::create_directories(dir_ / L"FAM\u00c9");
  fs::create_directories(dir_ / L"FAM\u0141");
  ScopedEnv to("GN_TEST_ARGS_TO", dos("ARGS.TXT"));
  auto run_child = [&](const std::wstring& args) {
    fs::remove(dir_ / "ARGS.TXT");
    std::wstring program = wide_from_pc(self());
    HANDLE p = static_cast<HANDLE>(start_process(program, L"\"" + program + L"\" " + args, nullptr));
    EXPECT_NE(p, nullptr);
    if (p == nullptr) return std::string();
    WaitForSingleObject(p, INFINITE);
    CloseHandle(p);
    return read_file(dir_ / "ARGS.TXT");
  };
  EXPECT_EQ(run_child(L"FAM\u00c9 \"M\u00fcller, Jos\u00e9\" b_s=1"), "FAM\x90\nM\x81ller, Jos\x82\nb_s=1\n");
  std::string got = run_child(L"FAM\u0141");
  ASSERT_FALSE(got.empty());
  got.pop_back();
  EXPECT_EQ(got.find('?'), std::string::npos) << got;
  EXPECT_TRUE(fs::equivalent(fs::path(wide_from_pc(got)), dir_ / L"FAM\u0141")) << got;
  EXPECT_EQ(run_child(L"one NOWHERE\u0141"), "refused 2: NOWHERE\xc5\x81\n");
}

TEST_F(Win32Host, NamesAreFoundWhateverTheirCaseAndKeepTheirPcCharacters) {
  write_file(dir_ / "Indiv2.dat", "abc");
  HostFile* f = host.open(dos("INDIV2.DAT").c_str(), kOpenRead, kBinary);
  ASSERT_NE(f, nullptr);
  char buf[8];
  EXPECT_EQ(host.read(f, buf, sizeof buf), 3u);
  host.close(f);

  // PC 0x81 is u-umlaut, 0xE1 sharp s: the wide name holds those characters.
  const std::string pc_name = "M\x81LLER\xE1.TXT";
  f = host.open(dos(pc_name).c_str(), kOpenCreate, kText);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(host.write(f, "one\ntwo\n", 8));
  ASSERT_TRUE(host.close(f));
  EXPECT_EQ(read_file(dir_ / L"M\u00fcLLER\u00df.TXT"), "one\r\ntwo\r\n");
  EXPECT_TRUE(host.exists(dos("m\x81ller\xE1.txt").c_str()));
}

TEST_F(Win32Host, LongPathsWork) {
  std::string rel;
  for (int i = 0; i < 12; ++i) {
    rel += (i ? "\\" : "") + std::string("folder_with_a_long_name_") + std::to_string(i);
    ASSERT_TRUE(host.make_dir(dos(rel).c_str())) << host.error_text();
  }
  std::string path = dos(rel + "\\NOTES.TXT");
  ASSERT_GT(path.size(), 300u);
  HostFile* f = host.open(path.c_str(), kOpenCreate, kBinary);
  ASSERT_NE(f, nullptr) << host.error_text();
  ASSERT_TRUE(host.write(f, "long", 4));
  ASSERT_TRUE(host.sync(f));
  EXPECT_EQ(host.length(f), 4);
  ASSERT_TRUE(host.close(f));
  EXPECT_TRUE(host.sync_dir_of(path.c_str()));
  EXPECT_TRUE(host.remove(path.c_str()));
  EXPECT_FALSE(host.exists(path.c_str()));
}

TEST_F(Win32Host, ReadsSeeEveryEarlierWriteWherePositionsMove) {
  HostFile* f = host.open(dos("DATA.BIN").c_str(), kOpenCreate, kBinary);
  ASSERT_NE(f, nullptr);
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(host.write(f, bytes.data(), bytes.size()));
  // A patch far back, then a read across it and a read of the tail.
  ASSERT_TRUE(host.seek(f, 1000));
  ASSERT_TRUE(host.write(f, "PATCH", 5));
  bytes.replace(1000, 5, "PATCH");
  std::string got(2000, '\0');
  ASSERT_TRUE(host.seek(f, 0));
  ASSERT_EQ(host.read(f, &got[0], got.size()), got.size());
  EXPECT_EQ(got, bytes.substr(0, 2000));
  ASSERT_TRUE(host.seek(f, 199990));
  EXPECT_EQ(host.read(f, &got[0], 100), 10u);
  EXPECT_EQ(host.tell(f), 200000);
  ASSERT_TRUE(host.truncate(f, 1003));
  EXPECT_EQ(host.length(f), 1003);
  ASSERT_TRUE(host.seek(f, 1000));
  EXPECT_EQ(host.read(f, &got[0], 100), 3u);
  EXPECT_EQ(got.substr(0, 3), "PAT");
  ASSERT_TRUE(host.close(f));
  EXPECT_EQ(read_file(dir_ / "DATA.BIN"), bytes.substr(0, 1003));

  EXPECT_EQ(host.open(dos("MISSING.DAT").c_str(), kOpenRead, kBinary), nullptr);
  EXPECT_STREQ(host.error_text(), "No such file or directory");
  EXPECT_EQ(host.open(dos().c_str(), kOpenRead, kBinary), nullptr);  // a folder
}

TEST_F(Win32Host, BudgetFromTheVariableElseTheSystemCapped) {
  {
    ScopedEnv memory("GN_FREE_MEMORY", "300000");
    host_budget_reset();
    EXPECT_EQ(host.budget_left(), 300000u);
    EXPECT_FALSE(host.budget_charge(300001));
    EXPECT_TRUE(host.budget_charge(300000));
  }
  host_budget_reset();
  EXPECT_GT(host.budget_left(), 0u);
  EXPECT_LE(host.budget_left(), 4294967295u);
}

TEST_F(Win32Host, ProgramsAreFoundAlongPathWithPathextNeverInTheCurrentFolder) {
  write_file(dir_ / "here.cmd", "@exit 0\r\n");
  write_file(dir_ / "bin" / "Tool.CMD", "@exit 0\r\n");
  write_file(dir_ / "bin" / "readme", "");
  ScopedEnv pathext("PATHEXT", ".COM;.EXE;.BAT;.CMD");
  {
    ScopedEnv path("PATH", ".;bin;" + dos("bin"));
    EXPECT_EQ(host.command_program("here"), "");  // "." and "bin" are not searched
    EXPECT_EQ(host.command_program("readme"), "");  // no PATHEXT extension
    std::string found = host.command_program("TOOL /X");
    EXPECT_TRUE(fs::equivalent(fs::path(wide_from_pc(found)), dir_ / "bin" / "Tool.CMD"));
    EXPECT_TRUE(fs::equivalent(fs::path(wide_from_pc(host.command_program("tool.cmd"))), found));
  }
  // A path names its program as it is, or with an extension added.
  EXPECT_NE(host.command_program((dos("bin") + "\\tool").c_str()), "");
  EXPECT_NE(host.command_program(".\\here.cmd"), "");  // the current folder when named
  EXPECT_EQ(host.command_program("copy A B"), "");
}

TEST_F(Win32Host, ExtraArgumentsArriveWholeAndNoMetacharacterIsRead) {
  std::string out = dos("ARGS.TXT");
  ScopedEnv to("GN_TEST_ARGS_TO", out);
  write_file(dir_ / "notes file.txt", "");
  std::vector<std::string> args = {"a & b", "c|d>e", "%PATH%", "q\"uote", "back\\\\",
                                   "^caret", "notes file.txt", ""};
  ASSERT_TRUE(host.run_command((self() + "/M-switch").c_str(), args)) << host.error_text();
  // The file named goes as its host path; the glued switch as its own word.
  std::string expected = "/M-switch\na & b\nc|d>e\n%PATH%\nq\"uote\nback\\\\\n^caret\n" +
                         host_resolve("notes file.txt") + "\n\n";
  EXPECT_EQ(read_file(dir_ / "ARGS.TXT"), expected);
}

TEST_F(Win32Host, BatchFilesAndLinesForCmdTakeOnlyWhatQuotesProtect) {
  write_file(dir_ / "bin" / "show.cmd", "@echo %1>\"%~dp0out.txt\"\r\n");
  ScopedEnv path("PATH", dos("bin") + ";" + environment_value("PATH"));
  ASSERT_TRUE(host.run_command("show", {"a & b"})) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "bin" / "out.txt"), "\"a & b\"\r\n");
  EXPECT_FALSE(host.run_command("show", {"100%"}));  // not handed over
  EXPECT_FALSE(host.run_command("show", {"say \"hi\""}));
  // No program: the line goes to cmd.exe; its "not recognised" is a failure to start.
  EXPECT_TRUE(host.run_command("exit 3", {}));
  EXPECT_FALSE(host.run_command("no_such_program_anywhere", {}));
}

// run_argv: each argument whole, no metacharacter read; a batch file gets
// only what quotes protect; standard input from a file; the status as it is.
TEST_F(Win32Host, AnArgumentVectorReachesTheProgramWhole) {
  ScopedEnv to("GN_TEST_ARGS_TO", dos("ARGS.TXT"));
  std::vector<std::string> args = {"a & b", "c|d>e", "%PATH%", "q\"uote", "back\\\\", "", "-o raw"};
  ASSERT_TRUE(host.run_argv(self().c_str(), args, nullptr)) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "ARGS.TXT"), "a & b\nc|d>e\n%PATH%\nq\"uote\nback\\\\\n\n-o raw\n");
  {
    ScopedEnv status("GN_TEST_STATUS", "3");
    ASSERT_TRUE(host.run_argv(self().c_str(), {}, nullptr));
    EXPECT_EQ(host.last_command_status(), 3);
  }
  write_file(dir_ / "bin" / "show.cmd", "@echo %1>\"%~dp0out.txt\"\r\n");
  ScopedEnv path("PATH", dos("bin") + ";" + environment_value("PATH"));
  ASSERT_TRUE(host.run_argv("show", {"a & b"}, nullptr)) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "bin" / "out.txt"), "\"a & b\"\r\n");
  EXPECT_FALSE(host.run_argv("show", {"100%"}, nullptr));  // not handed over
  EXPECT_FALSE(host.run_argv("no_such_program_anywhere", {}, nullptr));

  write_file(dir_ / "IN.TXT", "given");
  ScopedEnv stdin_to("GN_TEST_STDIN_TO", dos("PIPED.TXT"));
  ScopedEnv no_args("GN_TEST_ARGS_TO", "");
  HostRunSetup setup;
  setup.input = "in.txt";
  ASSERT_TRUE(host.run_argv(self().c_str(), {}, &setup)) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "PIPED.TXT"), "given");
  // The environment ours with the changes (names case-blind), standard
  // output into a new file; one there already is never written.
  ScopedEnv args_to("GN_TEST_ARGS_TO", dos("ARGS2.TXT"));
  setup.output = "out.txt";
  setup.set_env = {"gn_test_stdin_to=" + dos("PIPED2.TXT")};
  setup.unset_env = {"Gn_Test_Args_To"};
  ASSERT_TRUE(host.run_argv(self().c_str(), {}, &setup)) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "PIPED2.TXT"), "given");
  EXPECT_FALSE(fs::exists(dir_ / "ARGS2.TXT"));
  EXPECT_EQ(read_file(dir_ / "OUT.TXT"), "");
  write_file(dir_ / "OUT.TXT", "the user's");
  EXPECT_FALSE(host.run_argv(self().c_str(), {}, &setup));
  EXPECT_EQ(read_file(dir_ / "OUT.TXT"), "the user's");
  fs::remove(dir_ / "OUT.TXT");
  setup.input = "missing.txt";
  EXPECT_FALSE(host.run_argv(self().c_str(), {}, &setup));
}

TEST_F(Win32Host, InternalCopySaysWhatWentWrong) {
  write_file(dir_ / "FROM.TXT", "text");
  ConsoleCapture err;
  struct Case {
    const char* command;
    const char* message;
  } cases[] = {
      {"copy FROM.TXT TO.TXT", ""},
      {"COPY from.txt sub", ""},  // into a folder
      {"copy MISSING.TXT TO.TXT", "File not found - MISSING.TXT\n"},
      {"copy FROM.TXT from.txt", "File cannot be copied onto itself\n"},
      {"copy", "Required parameter missing\n"},
      {"copy A B C", "Too many parameters - C\n"},
  };
  fs::create_directory(dir_ / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ConsoleCapture::text().clear();
    EXPECT_TRUE(host.run_command(c.command, {}));
    EXPECT_EQ(ConsoleCapture::text(), c.message);
  }
  EXPECT_EQ(read_file(dir_ / "TO.TXT"), "text");
  EXPECT_EQ(read_file(dir_ / "sub" / "FROM.TXT"), "text");
  EXPECT_TRUE(host.copy_file("from.txt", "with blank.txt"));
  EXPECT_EQ(read_file(dir_ / "with blank.txt"), "text");
}

TEST_F(Win32Host, PrinterIsAFileOrACommandsInput) {
  {
    ScopedEnv prn("GN_PRN", "");
    ASSERT_TRUE(host.device_write(kDevicePrn, "page\n\f", 6));
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_file(dir_ / "PRINTER.TXT"), "page\r\n\f");
  }
  {
    ScopedEnv prn("GN_PRN", "|" + self());
    ScopedEnv to("GN_TEST_STDIN_TO", dos("PIPED.TXT"));
    ASSERT_TRUE(host.device_write(kDevicePrn, "one\ntwo\n", 8));
    ASSERT_TRUE(host.device_print_stored("three\r\n", 7));  // stored text: as it is
    EXPECT_TRUE(host.device_close(kDevicePrn));
    EXPECT_EQ(read_file(dir_ / "PIPED.TXT"), "one\r\ntwo\r\nthree\r\n");
  }
  {
    ScopedEnv prn("GN_PRN", "|" + self());
    ScopedEnv to("GN_TEST_STDIN_TO", dos("PIPED.TXT"));
    ScopedEnv status("GN_TEST_STATUS", "3");
    ConsoleCapture err;
    ASSERT_TRUE(host.device_write(kDevicePrn, "x\n", 2));
    EXPECT_FALSE(host.device_close(kDevicePrn));
    EXPECT_EQ(ConsoleCapture::text(),
              "Printer error (|" + self() + "): the print command ended with status 3\n");
  }
}

// Two-sided printing: each pass a command of its own, the odd pages'
// ended before the even pages' starts, each told its pass in GN_PRN_PASS
// (here the argument cmd.exe makes of it).
TEST_F(Win32Host, EachPrintPassIsACommandOfItsOwn) {
  ScopedEnv prn("GN_PRN", "|" + self() + " %GN_PRN_PASS%");
  ScopedEnv to("GN_TEST_ARGS_TO", dos("PASS.TXT"));
  EXPECT_TRUE(host.device_begin_pass(kPrintOdd));
  ASSERT_TRUE(host.device_write(kDevicePrn, "1\f", 2));
  EXPECT_TRUE(host.device_begin_pass(kPrintEven));
  EXPECT_EQ(read_file(dir_ / "PASS.TXT"), "odd\n");
  ASSERT_TRUE(host.device_write(kDevicePrn, "2\f", 2));
  EXPECT_TRUE(host.device_close(kDevicePrn));
  EXPECT_EQ(read_file(dir_ / "PASS.TXT"), "even\n");
}

TEST_F(Win32Host, DataLockIsSharedForReadersAndExclusiveForAStore) {
  write_file(dir_ / "NOTES2.DAT", std::string(256, 'n'));
  HostFile* a = host.open(dos("NOTES2.DAT").c_str(), kOpenReadWrite, kBinary);
  HostFile* b = host.open(dos("notes2.dat").c_str(), kOpenRead, kBinary);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(host.try_data_lock(b, false), kLockTaken);
  EXPECT_EQ(host.try_data_lock(a, false), kLockTaken);  // two readers
  host.release_data_lock(a);
  EXPECT_EQ(host.try_data_lock(a, true), kLockBusy);  // a store waits for the reader
  host.release_data_lock(b);
  EXPECT_EQ(host.try_data_lock(a, true), kLockTaken);
  EXPECT_EQ(host.try_data_lock(b, false), kLockBusy);
  // The lock lies beyond every record: the records stay readable.
  char buf[256];
  ASSERT_TRUE(host.seek(b, 0));
  EXPECT_EQ(host.read(b, buf, sizeof buf), sizeof buf);
  host.release_data_lock(a);
  host.close(a);
  host.close(b);
}

// The pending mark: a reader that comes while a store waits is turned away,
// and gets the lock once the store is done; a store that gives up lets the
// readers in again.
TEST_F(Win32Host, AWaitingStoreTurnsAwayTheReadersThatComeAfterIt) {
  write_file(dir_ / "NOTES2.DAT", std::string(512, 'n'));
  HostFile* first = host.open(dos("NOTES2.DAT").c_str(), kOpenRead, kBinary);
  HostFile* store = host.open(dos("NOTES2.DAT").c_str(), kOpenReadWrite, kBinary);
  HostFile* late = host.open(dos("NOTES2.DAT").c_str(), kOpenRead, kBinary);
  ASSERT_TRUE(first && store && late);
  ASSERT_EQ(host.try_data_lock(first, false), kLockTaken);
  EXPECT_EQ(host.try_data_lock(store, true), kLockBusy);
  EXPECT_EQ(host.try_data_lock(late, false), kLockBusy);  // behind the store
  EXPECT_EQ(host.try_data_lock(store, true), kLockBusy);  // the mark kept, not taken twice
  host.release_data_lock(first);
  EXPECT_EQ(host.try_data_lock(store, true), kLockTaken);
  EXPECT_EQ(host.try_data_lock(late, false), kLockBusy);
  host.release_data_lock(store);
  EXPECT_EQ(host.try_data_lock(late, false), kLockTaken);
  EXPECT_FALSE(host_take_data_lock(store, dos(), true, 0, nullptr));  // gives up
  EXPECT_EQ(host.try_data_lock(first, false), kLockTaken);
  for (HostFile* f : {first, store, late}) {
    host.release_data_lock(f);
    host.close(f);
  }
}

// Where the file system gives no locks (the fake's lock entries answer so),
// lock files stand in, as on Linux: made with this process's number, start
// and host name, refused to another host, taken over when stale, removed
// at the end.
TEST_F(Win32Host, LockFilesStandInWhereTheFileSystemHasNoLocks) {
  fake_install();
  fake.no_locks = true;
  fs::create_directory(dir_ / "data");
  HostLockHolder holder;
  ASSERT_EQ(host_lock_folder(dos("data").c_str(), &holder), kLockTaken);
  const LockOwner& me = this_process();
  EXPECT_EQ(me.pid, static_cast<long>(GetCurrentProcessId()));
  EXPECT_EQ(read_file(dir_ / "data" / "GNMEMOS.LCK"), std::to_string(me.pid) + " " + me.start + " " + me.host + "\n");
  EXPECT_NE(fake.err.find("gives no locks; lock files stand in for them there.\n"), std::string::npos) << fake.err;
  try {
    host_exit(0);
  } catch (const FakeExit&) {
  }
  EXPECT_FALSE(fs::exists(dir_ / "data" / "GNMEMOS.LCK"));

  forget_lock_files();
  write_file(dir_ / "data" / "GNMEMOS.LCK", "17 5 elsewhere\n");
  EXPECT_EQ(host_lock_folder(dos("data").c_str(), &holder), kLockBusy);
  EXPECT_EQ(host_lock_holder_text(holder), " (process 17 on host elsewhere)");
  EXPECT_NE(host_lock_holder_advice(holder).find("GNMEMOS.LCK once host elsewhere is down.\n"), std::string::npos);

  // A process number no process has (Windows numbers are multiples of 4).
  write_file(dir_ / "data" / "GNMEMOS.LCK", "4294967 5 " + me.host + "\n");
  fake.err.clear();
  EXPECT_EQ(host_lock_folder(dos("data").c_str(), &holder), kLockTaken);
  EXPECT_NE(fake.err.find("of process 4294967, which no longer runs.\n"), std::string::npos) << fake.err;
  forget_lock_files();
  fake_uninstall();
}

// GNVFY's way: the program handed over apart from any command text, from a
// folder with a blank; one that is not there cannot be started.
TEST_F(Win32Host, ProgramHandedOverApartRunsFromAFolderWithBlanks) {
  fs::create_directory(dir_ / "my tools");
  fs::copy_file(fs::path(wide_from_pc(self())), dir_ / "my tools" / "gnvfy.exe");
  ScopedEnv to("GN_TEST_ARGS_TO", dos("ARGS.TXT"));
  ScopedEnv status("GN_TEST_STATUS", "3");
  ASSERT_TRUE(host.run_program(dos("MY TOOLS\\GNVFY").c_str(), "", {"C:\\FAMILY"})) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "ARGS.TXT"), "C:\\FAMILY\n");
  EXPECT_EQ(host.last_command_status(), 3);
  EXPECT_FALSE(host.run_program(dos("empty\\gnvfy").c_str(), "", {}));
  EXPECT_EQ(std::string(host.error_text()), std::string(strerror(ENOENT)));
}

// A print command that hangs, reading nothing, while the program waits for
// it: Ctrl-C ends the command's process tree, then the program with 130.
TEST_F(Win32Host, CtrlCEndsAHungPrintCommand) {
  ScopedEnv prn("GN_PRN", "|" + self());
  ScopedEnv hang("GN_TEST_HANG_PID_TO", dos("PID.TXT"));
  host_clear_signal();
  host.exit = [](int status) {
    host_run_exit_hooks();
    throw FakeExit{status};
  };
  ConsoleCapture err;
  ASSERT_TRUE(host.device_write(kDevicePrn, "x\n", 2));
  std::string pid;
  for (int i = 0; i < 500 && (pid.empty() || pid.back() != '\n'); ++i) {
    Sleep(20);
    pid = read_file(dir_ / "PID.TXT");
  }
  ASSERT_FALSE(pid.empty());
  std::thread ctrl_c([] {
    Sleep(300);
    signals_console_event(CTRL_C_EVENT);
  });
  int status = 0;
  try {
    host.device_close(kDevicePrn);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  ctrl_c.join();
  host_clear_signal();
  EXPECT_EQ(status, 130);
  EXPECT_NE(ConsoleCapture::text().find("the print command was stopped\n"), std::string::npos)
      << ConsoleCapture::text();
  HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(pid)));
  if (child != nullptr) {
    EXPECT_EQ(WaitForSingleObject(child, 5000), WAIT_OBJECT_0);
    CloseHandle(child);
  }
}

TEST_F(Win32Host, FolderLockIsHeldOnceAndFoundInUseByASecondHolder) {
  fs::create_directory(dir_ / "edit");
  int pid = -1;
  EXPECT_EQ(host.lock_folder(dos("edit").c_str(), &pid), kLockTaken);
  EXPECT_EQ(host.lock_folder(dos("EDIT\\").c_str(), &pid), kLockTaken);  // the same, again
  // Another program on the same folder: the test program as a child.
  ScopedEnv child("GN_TEST_LOCK", dos("edit"));
  ScopedEnv to("GN_TEST_ARGS_TO", dos("LOCK.TXT"));
  ASSERT_TRUE(host.run_command(self().c_str(), {}));
  EXPECT_EQ(host.last_command_status(), static_cast<int>(kLockBusy));
  EXPECT_EQ(host.lock_folder(dos("missing").c_str(), &pid), kLockFailed);
}

TEST_F(Win32Host, RenameReplacesAndSameFileFollowsTheName) {
  write_file(dir_ / "NEW.TMP", "new");
  write_file(dir_ / "OLD.DAT", "old");
  HostFile* f = host.open(dos("NEW.TMP").c_str(), kOpenRead, kBinary);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(host.same_file(f, dos("new.tmp").c_str()));
  EXPECT_FALSE(host.same_file(f, dos("OLD.DAT").c_str()));
  host.close(f);
  ASSERT_TRUE(host.rename(dos("NEW.TMP").c_str(), dos("OLD.DAT").c_str())) << host.error_text();
  EXPECT_EQ(read_file(dir_ / "OLD.DAT"), "new");
  EXPECT_FALSE(host.exists(dos("NEW.TMP").c_str()));
  EXPECT_EQ(host.open(dos("OLD.DAT").c_str(), kOpenCreateNew, kBinary), nullptr);
  HostFile* made = host.open(dos("MADE.DAT").c_str(), kOpenCreateNew, kBinary);
  ASSERT_NE(made, nullptr);
  host.close(made);
}

// Windows starts no program in a folder of more than 258 characters: one
// of 300 is started from by its short (8.3) form, else from a parent within
// the limit with the names of the folder on its line by their full paths;
// where the line does not name the file the caller will write, the folder
// is refused beforehand, naming its length.
TEST_F(Win32Host, ProgramsStartFromFoldersOfAnyLength) {
  struct Case {
    const char* what;
    const char* part;  // repeated to 300 characters
  } cases[] = {
      {"long names, whose short forms fit", "folder_with_a_long_name"},
      {"8.3 names: no shorter form", "ABCDEFGH"},
  };
  std::string out = dos("ARGS.TXT");
  ScopedEnv to("GN_TEST_ARGS_TO", out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folder = dos(c.part);
    while (folder.size() < 300) folder += std::string("\\") + c.part;
    for (char& ch : folder)
      if (ch == '/') ch = '\\';  // (the long form takes no '/')
    fs::create_directories(L"\\\\?\\" + wide_from_pc(folder));
    ASSERT_TRUE(host.change_dir(folder.c_str())) << host.error_text();
    HostFile* f = host.open("NOTES.TXT", kOpenCreate, kText);
    ASSERT_NE(f, nullptr) << host.error_text();
    host.close(f);
    std::string command = self() + " NOTES.TXT /X";
    EXPECT_EQ(host.command_folder_problem(command.c_str(), "NOTES.TXT"), "");
    fs::remove(dir_ / "ARGS.TXT");
    ASSERT_TRUE(host.run_command(command.c_str(), {"NOTES.TXT"})) << host.error_text();
    std::string args = read_file(dir_ / "ARGS.TXT");
    size_t first = args.find('\n');
    ASSERT_NE(first, std::string::npos) << args;
    // The child reaches the file by the name it was given, wherever it started.
    std::string name = args.substr(0, first);
    EXPECT_TRUE(fs::equivalent(fs::path(wide_from_pc(name)),
                               fs::path(L"\\\\?\\" + wide_from_pc(folder + "\\NOTES.TXT"))))
        << name;
    EXPECT_EQ(args.substr(first), "\n/X\n" + args.substr(0, first) + "\n");
    std::string problem = host.command_folder_problem(self().c_str(), "NOTES.TXT");
    if (std::string(c.part) == "ABCDEFGH") {
      EXPECT_NE(problem.find("it is " + std::to_string(folder.size()) + " characters long"),
                std::string::npos) << problem;
    } else {
      EXPECT_EQ(problem, "");
    }
    ASSERT_TRUE(host.change_dir(dos().c_str()));
  }
}

TEST_F(Win32Host, FailedCopyLeavesTheDestinationAsItWas) {
  write_file(dir_ / "TO.TXT", "kept");
  ConsoleCapture err;
  EXPECT_FALSE(host.copy_file("MISSING.TXT", "TO.TXT"));
  EXPECT_FALSE(host.copy_file("TO.TXT", "NO_SUCH_FOLDER\\TO.TXT"));
  EXPECT_EQ(ConsoleCapture::text(), "File not found - MISSING.TXT\nFile creation error - NO_SUCH_FOLDER\\TO.TXT\n");
  EXPECT_EQ(read_file(dir_ / "TO.TXT"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // nothing beside
}

std::string entries_of(const fs::path& dir) {
  std::string names;
  for (const auto& e : fs::directory_iterator(dir)) names += e.path().filename().string() + " ";
  return names;
}

// The one writer on Windows: a file replaced whole (nothing left beside
// it), NUL written in place (no file of that name made, by any copy or
// output), a destination held open without shared deletion refused after
// its wait, and a file of the guarded database refused whatever its case.
TEST_F(Win32Host, TheOneWriterReplacesWholeAndWritesDevicesInPlace) {
  std::string message;
  write_file(dir_ / "OUT.TXT", "old");
  ASSERT_TRUE(host_write_file(dos("OUT.TXT"), kNameGiven, "new", 3, &message)) << message;
  EXPECT_EQ(read_file(dir_ / "OUT.TXT"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  EXPECT_TRUE(host_write_file("NUL", kNameGiven, "gone", 4, &message)) << message;
  EXPECT_TRUE(host_write_file(dos("nul.txt"), kNameGiven, "gone", 4, &message)) << message;
  EXPECT_TRUE(host.copy_file("OUT.TXT", "NUL"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  HANDLE holder = CreateFileW((dir_ / "OUT.TXT").wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(host_write_file(dos("OUT.TXT"), kNameGiven, "newer", 5, &message));
  CloseHandle(holder);
  EXPECT_EQ(message, dos("OUT.TXT") + " is held open by another program; nothing was written (close it there and try again).");
  EXPECT_EQ(read_file(dir_ / "OUT.TXT"), "new");
  EXPECT_EQ(entries_of(dir_), "OUT.TXT ");

  write_file(dir_ / "DB" / "INDIV2.DAT", "indiv");
  host_guard_database(dos("DB"), {"INDIV2.DAT", "NOTES2.JNL"});
  EXPECT_FALSE(host_write_file(dos("db\\indiv2.dat"), kNameGiven, "x", 1, &message));
  EXPECT_EQ(message, dos("db\\indiv2.dat") + " is a file of the database in " + dos("DB") + "; nothing was written.");
  EXPECT_FALSE(host_write_file(dos("DB\\notes2.jnl"), kNameOwn, "x", 1, &message));
  host_unguard_databases();
  EXPECT_EQ(read_file(dir_ / "DB" / "INDIV2.DAT"), "indiv");
  EXPECT_FALSE(fs::exists(dir_ / "DB" / "NOTES2.JNL"));
}

}  // namespace

// The console's events as the system gives them, through the handler and
// the program's exit path (the fake's, which returns the status here).
// Ctrl-C itself is also pressed at a console by scripts/test-windows.
int status_of_pending_signal() {
  try {
    host_check_signal();
  } catch (const FakeExit& e) {
    return e.status;
  }
  return 0;
}

TEST_F(Win32Host, ConsoleEventsEndTheProgramThroughItsExitPath) {
  fake_install();
  host_clear_signal();
  // The window closed: the handler returns only once the closing steps are
  // done, since Windows ends the process soon after it returns.
  std::atomic<bool> returned{false};
  std::thread closing([&] { returned = signals_console_event(CTRL_CLOSE_EVENT) != 0; });
  ASSERT_EQ(WaitForSingleObject(static_cast<HANDLE>(signal_event()), 4000), WAIT_OBJECT_0);
  Sleep(100);
  EXPECT_FALSE(returned) << "the handler of a closing returned before the closing steps";
  EXPECT_EQ(status_of_pending_signal(), 129);
  signals_end_done();  // (as the exit path does at its end)
  closing.join();
  EXPECT_TRUE(returned);

  struct Case {
    const char* what;
    DWORD event;
    bool child_running, held;
    int status;  // 0: the program goes on
  } cases[] = {
      {"Ctrl-C", CTRL_C_EVENT, false, false, 130},
      {"Ctrl-Break", CTRL_BREAK_EVENT, false, false, 130},
      {"a log-off", CTRL_LOGOFF_EVENT, false, false, 129},
      {"a shut-down", CTRL_SHUTDOWN_EVENT, false, false, 129},
      {"Ctrl-C while a command runs (the command's)", CTRL_C_EVENT, true, false, 0},
      {"Ctrl-Break while a command runs", CTRL_BREAK_EVENT, true, false, 0},
      {"Ctrl-C while held: at the release", CTRL_C_EVENT, false, true, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_clear_signal();
    signals_child_running(c.child_running);
    int status = 0;
    if (c.held) {
      try {
        HostSignalHold hold;
        EXPECT_TRUE(signals_console_event(c.event));
        signals_child_running(false);
        EXPECT_EQ(status_of_pending_signal(), 0) << "ended while held";
      } catch (const FakeExit& e) {  // at the release
        status = e.status;
      }
    } else {
      EXPECT_TRUE(signals_console_event(c.event));
      signals_child_running(false);
      status = status_of_pending_signal();
    }
    EXPECT_EQ(status, c.status);
  }
  host_clear_signal();
  fake_uninstall();
}

// Ctrl-Break (or Ctrl-C) noted while a line is read ends the program before
// the line is used, even where the read itself goes on to the line's end.
TEST_F(Win32Host, ABreakWhileALineIsReadEndsTheProgramBeforeTheLineIsUsed) {
  fake_install();
  host_clear_signal();
  static const char kTyped[] = "12\n";
  static size_t at;
  at = 0;
  auto typed = [](unsigned char* b) -> int {
    if (kTyped[at] == '\0') return 0;
    if (kTyped[at] == '\n') signals_console_event(CTRL_BREAK_EVENT);  // before the Enter
    *b = static_cast<unsigned char>(kTyped[at++]);
    return 1;
  };
  std::string line;
  bool ended = false;
  int status = 0;
  try {
    read_piped_line(&line, typed, &ended);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 130) << "the line \"" << line << "\" was given back";
  host_clear_signal();
  fake_uninstall();
}
