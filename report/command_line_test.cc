// The command line: options in any case, the data directory, wrong words.
#include "report/command_line.h"

#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "report/report_settings.h"
#include "testing/report_fixture.h"

namespace {

struct CommandLineCase {
  std::vector<const char*> args;
  bool b_s, p_n, s_b, t_p;
  const char* data_dir;
  const char* err;
};

TEST(CommandLine, Table) {
  // The configuration had every flag on, except p_n, and data_dir "cfg".
  const CommandLineCase cases[] = {
      {{}, true, false, true, true, "cfg", ""},
      {{"b_s=0", "s_b=0", "t_p=0", "p_n=1"}, false, true, false, false, "cfg", ""},
      {{"T_P=0"}, true, false, true, false, "cfg", ""},
      {{"D:\\FAMILY"}, true, false, true, true, "d:\\family", ""},
      {{"p_n=1", "c:\\data"}, true, true, true, true, "cfg",
       "Argument 2 not in refernce list.\n"},
      {{"x", "y", "b_s=0"}, false, false, true, true, "x", "Argument 2 not in refernce list.\n"},
      {{"a", "b", "c", "d", "e"}, true, false, true, true, "a",
       "Argument 2 not in refernce list.\nArgument 3 not in refernce list.\n"
       "Argument 4 not in refernce list.\nArgument 5 not in refernce list.\n"},
  };
  for (const CommandLineCase& c : cases) {
    ReportFixture fx;
    report_settings.b_s = report_settings.s_b = report_settings.t_p = true;
    report_settings.data_dir = "cfg";
    std::vector<const char*> argv{"GN_TREES"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    parse_command_line(static_cast<int>(argv.size()), argv.data());
    const ReportSettings& s = report_settings;
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(s.b_s, c.b_s);
    EXPECT_EQ(s.p_n, c.p_n);
    EXPECT_EQ(s.s_b, c.s_b);
    EXPECT_EQ(s.t_p, c.t_p);
    EXPECT_EQ(s.data_dir, c.data_dir);
    EXPECT_EQ(fake.err, c.err);
  }
}

TEST(CommandLine, SixArgumentsEndTheProgram) {
  ReportFixture fx;
  const char* argv[] = {"GN_TREES", "a", "b", "c", "d", "e", "f"};
  int status = -1;
  try {
    parse_command_line(7, argv);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fake.out, "To many arguments on command line, terminating program.");
  EXPECT_EQ(report_settings.data_dir, "");
}

}  // namespace
