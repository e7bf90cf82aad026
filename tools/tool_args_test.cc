// The tools' command-line rules: the parser over a table of command lines,
// and every tool run as a process with help, a wrong option and "-".
#include "platform/tool_args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/special_files.h"
#include "testing/tool_run.h"

namespace {

const ToolOption kOptions[] = {{"--build", true}, {"--quiet", false}};
const ToolDefinition kTool = {"gnx", "usage: gnx [--quiet] [--build DIR] IN [OUT]\n", kOptions, 2, 1, 2};

struct Parsed {
  bool run;
  int status;
  ToolCommandLine cl;
  std::string out, err;
};

Parsed parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"gnx"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  p.run = parse_tool_args(static_cast<int>(argv.size()), argv.data(), kTool, &p.cl, &p.status);
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

TEST(ToolArgs, ShortOptionsTheToolDefines) {
  const ToolOption options[] = {{"-o", true}};
  const ToolDefinition tool = {"gny", "usage: gny DIR [-o FILE]\n", options, 1, 1, 1};
  struct Case {
    std::vector<const char*> argv;
    bool run;
    std::string value;
  } cases[] = {
      {{"gny", "dir", "-o", "f.ged"}, true, "f.ged"},
      {{"gny", "-o", "-", "dir"}, true, "-"},
      {{"gny", "dir", "-o", "-x"}, false, ""},  // never a file name
      {{"gny", "dir", "-x"}, false, ""},
  };
  for (const Case& c : cases) {
    ToolCommandLine cl;
    int status = -1;
    testing::internal::CaptureStderr();
    bool run = parse_tool_args(static_cast<int>(c.argv.size()), c.argv.data(), tool, &cl, &status);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run, c.run) << c.argv.back();
    EXPECT_EQ(status, run ? 0 : 2);
    if (run) {
      EXPECT_EQ(cl.value("-o"), c.value);
    }
  }
}

// An option that takes the rest (gnpdf's --lp): every later argument as it
// is, help and options included, and nothing before it left unread.
TEST(ToolArgs, AnOptionThatTakesEveryLaterArgument) {
  const ToolOption options[] = {{"-o", true}, {"--lp", false, true}};
  const ToolDefinition tool = {"gnz", "usage: gnz [-o FILE] [IN] [--lp ARGS]\n", options, 2, 0, 1};
  struct Case {
    std::vector<const char*> argv;
    int status;        // 0 to run (or after help), else 2
    std::string rest;  // joined by '|' when it runs
  } cases[] = {
      {{"gnz", "in", "--lp", "-d", "Q", "--help", "/?", "-", "a b"}, 0, "-d|Q|--help|/?|-|a b"},
      {{"gnz", "--lp"}, 0, ""},
      {{"gnz", "in"}, 0, ""},
      {{"gnz", "--bogus", "--lp", "x"}, 2, ""},  // what comes before is read
      {{"gnz", "-o", "--lp", "x"}, 2, ""},       // never a value
      {{"gnz", "--lp=x"}, 2, ""},
      {{"gnz", "a", "b", "--lp"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "");
    ToolCommandLine cl;
    int status = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool run = parse_tool_args(static_cast<int>(c.argv.size()), c.argv.data(), tool, &cl, &status);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    if (!run) continue;
    std::string joined;
    for (const std::string& a : cl.rest) joined += (joined.empty() ? "" : "|") + a;
    EXPECT_EQ(joined, c.rest);
    EXPECT_EQ(cl.has("--lp"), std::string(c.argv.back()) != "in");
  }
}

TEST(ToolArgs, CommandLinesAndWhatTheyGive) {
  struct Case {
    std::vector<std::string> args;
    int status;               // 0 with `operands` to run, 0 after help, or 2
    std::string operands;     // joined by '|' when the tool runs
    std::string build;        // the value of --build
    std::string message;      // first line on standard error ("" for none)
  } cases[] = {
      {{"in.txt"}, 0, "in.txt", "", ""},
      {{"-", "-"}, 0, "-|-", "", ""},  // a lone '-' is standard input or output
      {{"--build", "d", "in"}, 0, "in", "d", ""},
      {{"--build=d", "in", "--quiet"}, 0, "in", "d", ""},
      {{"--build", "a", "--build", "b", "in"}, 0, "in", "b", ""},  // the last one counts
      {{"--build", "-", "in"}, 0, "in", "-", ""},
      {{"./-h"}, 0, "./-h", "", ""},  // a file of such a name
      {{"--help"}, 0, "", "", ""},
      {{"-h"}, 0, "", "", ""},
      {{"--version", "in"}, 0, "", "", ""},
      {{"in", "--version"}, 0, "", "", ""},
      {{"/?"}, 0, "", "", ""},  // as for the programs: help, never a file name
      {{"in", "/?", "--bogus"}, 0, "", "", ""},
      {{"in", "--bogus", "--help"}, 2, "", "", "gnx: unknown option '--bogus'"},
      {{"in", "--help", "--bogus"}, 0, "", "", ""},
      {{"-x"}, 2, "", "", "gnx: unknown option '-x'"},
      {{"--build"}, 2, "", "", "gnx: --build needs a value"},
      {{"--build", "-h"}, 2, "", "", "gnx: --build needs a value"},  // never a file name
      {{"--build", "/?", "in"}, 2, "", "", "gnx: --build needs a value"},
      {{"--build", "--quiet", "in"}, 2, "", "", "gnx: --build needs a value"},
      {{"--quiet=1", "in"}, 2, "", "", "gnx: --quiet takes no value"},
      {{}, 2, "", "", "gnx: missing argument"},
      {{"a", "b", "c"}, 2, "", "", "gnx: unexpected argument 'c'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Parsed p = parse(c.args);
    EXPECT_EQ(p.status, c.status);
    bool help = c.status == 0 && c.operands.empty();
    EXPECT_EQ(p.run, c.status == 0 && !help);
    bool version = shown.find("--version") != std::string::npos;
    EXPECT_EQ(p.out, !help          ? ""
                     : version      ? "gnx " GN_PROJECT_VERSION "\n"
                                    : std::string(kTool.usage) + "More: man gnx\n");
    if (c.message.empty()) {
      EXPECT_EQ(p.err, "");
    } else {
      EXPECT_EQ(p.err, c.message + "\n" + kTool.usage);
    }
    if (!p.run) continue;
    std::string joined;
    for (const std::string& o : p.cl.operands) joined += (joined.empty() ? "" : "|") + o;
    EXPECT_EQ(joined, c.operands);
    EXPECT_EQ(p.cl.value("--build"), c.build);
    EXPECT_EQ(p.cl.has("--build"), !c.build.empty());
  }
}

// run_tool: the run only when the command line lets the tool run, its
// status then; tool_failure's message and status.
int g_runs = 0;
int fail_with_operand(const ToolCommandLine& cl) {
  ++g_runs;
  return tool_failure(kTool, "cannot use " + cl.operands[0]);
}

TEST(ToolArgs, RunToolRunsOnlyAWholeCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int runs, status;
    std::string err;
  } cases[] = {
      {{"in"}, 1, kToolFailed, "gnx: cannot use in\n"},
      {{"--help", "in"}, 0, kToolDone, ""},
      {{"-z", "in"}, 0, kToolBadUsage, std::string("gnx: unknown option '-z'\n") + kTool.usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<const char*> argv = {"gnx"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    g_runs = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run_tool(static_cast<int>(argv.size()), argv.data(), kTool, fail_with_operand);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(g_runs, c.runs);
  }
}

TEST(ToolArgs, InputAndOutputOperands) {
  ScratchFolder scratch("tool_args");
  const std::string dir = scratch.path();
  std::string error, bytes;
  ASSERT_TRUE(write_tool_output(dir + "/f", std::string("a\0b", 3), &error)) << error;
  ASSERT_TRUE(read_tool_input(dir + "/f", &bytes, &error)) << error;
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  EXPECT_FALSE(read_tool_input(dir + "/none", &bytes, &error));
  EXPECT_EQ(error, "cannot read " + dir + "/none: No such file or directory");
  EXPECT_FALSE(write_tool_output(dir + "/no/f", "x", &error));
  EXPECT_EQ(error, "cannot write " + dir + "/no/f: No such file or directory; nothing was written.");
  // A full device is written in place and stays a device.
  if (!make_device_node(dir + "/full", kFullDeviceNode)) {
    std::printf("skipped: a full device node needs root\n");
    return;
  }
  EXPECT_FALSE(write_tool_output(dir + "/full", "x", &error));
  EXPECT_EQ(error, "cannot write " + dir + "/full: No space left on device.");
  EXPECT_TRUE(is_character_device(dir + "/full"));
}

// ---- every tool, as a process ----

TEST(ToolArgs, EveryToolAnswersHelpAndWrongOptionsAlike) {
  ScratchFolder scratch("tool_runs");
  const std::string dir = scratch.path();
  std::vector<const char*> tools = {"gnbuild", "gngen", "gnshow", "gncheck", "gnged", "gnimport", "gnbook"};
#ifdef GN_WITH_GNPDF
  tools.push_back("gnpdf");
#endif
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    std::string path = tool_path(tool);
    struct Case {
      std::string args;
      int status;
      std::string out_begins, err_begins;
    } cases[] = {
        {"--help", 0, "usage: " + std::string(tool), ""},
        {"--version", 0, std::string(tool) + " " GN_PROJECT_VERSION "\n", ""},
        {"-h", 0, "usage: " + std::string(tool), ""},
        // Help wherever it stands, the rest unread (a plain "/?" once made
        // gngen write a file of that name at the root).
        {"'/?' --no-such-option", 0, "usage: " + std::string(tool), ""},
        {"-x", 2, "", std::string(tool) + ": unknown option '-x'\nusage: "},
        {"--no-such-option x", 2, "", std::string(tool) + ": unknown option '--no-such-option'"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args);
      ShellRun r = run_in_folder(dir, path + " " + c.args);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.out.compare(0, c.out_begins.size(), c.out_begins), 0) << r.out;
      EXPECT_EQ(r.err.compare(0, c.err_begins.size(), c.err_begins), 0) << r.err;
      if (c.err_begins.empty()) {
        EXPECT_EQ(r.err, "");
      }
      if (c.args == "--help") {
        std::string last = "More: man " + std::string(tool) + "\n";  // the manual page, last
        EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), last.size())), last);
      }
    }
    // Nothing was made from an argument that begins with '-', nor from "/?".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              0);
  }
  // A lone '-': gngen writes to standard output, gnbuild reads from standard input.
  ShellRun gen = run_in_folder(dir, tool_path("gngen") + " --individuals 5 - > desc.txt");
  EXPECT_EQ(gen.status, 0) << gen.err;
  ShellRun built = run_in_folder(dir, tool_path("gnbuild") + " - db < desc.txt");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(std::filesystem::exists(dir + "/db/INDIV2.DAT"));
  EXPECT_EQ(run_in_folder(dir, tool_path("gnbuild") + " desc.txt -").status, 2);
  EXPECT_EQ(run_in_folder(dir, tool_path("gngen") + " --seed x -").status, 2);
  EXPECT_EQ(run_in_folder(dir, tool_path("gnbuild") + " missing.txt db").status, 1);
}

}  // namespace
