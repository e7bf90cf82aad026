// The usage of GN_TREES: for --help, -h and /? as the first argument, and
// before anything else (no configuration beside the program here at all).
#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "testing/report_fixture.h"

namespace {

TEST(Usage, HelpComesBeforeAnythingElse) {
  for (const char* ask : {"--help", "-h", "/?"}) {
    SCOPED_TRACE(ask);
    ReportFixture fx;
    ReportRun r = fx.run("", {ask, "t_p=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("usage: GN_TREES [DATADIR] [b_s=0|1] [p_n=0|1] [s_b=0|1] [t_p=0|1]\n"), 0u)
        << r.out;
    // Where the configuration is looked for, the program's folder first,
    // and on the last line the manual page.
    EXPECT_NE(r.out.find("GN_TREES.CFG is read from the first of these folders that holds it\n"
                         "(GN_CONFIG_DIR, when set, names the only one):\n  " + fx.dir + "/bin, "),
              std::string::npos) << r.out;
#ifdef _WIN32
    // On Windows README.TXT beside the program, in the release folder.
    std::string folder = fx.dir + "\\bin";
    for (char& c : folder)
      if (c == '/') c = '\\';
    const std::string more = "More: README.TXT in " + folder + "\n";
    const std::string pipe = "(echo M1& echo 5) | GN_TREES";  // a line for cmd.exe
#else
    const std::string more = "More: man GN_TREES\n";
    const std::string pipe = "printf 'M1\\n5\\n' | GN_TREES";
#endif
    EXPECT_NE(r.out.find("number of generations; input may come from a pipe: " + pipe + "\n"),
              std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), more);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.page1, "");
  }
  // --version as well, before anything else.
  {
    ReportFixture fx;
    ReportRun r = fx.run("", {"--version", "t_p=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "GN_TREES " GN_PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
  }
  // Anywhere but first it is a wrong word, reported as such.
  ReportFixture fx;
  fx.build_database("person 1 sex=M name=\"Adam /Abel/\"\n");
  fx.write_config(TestConfig());
  ReportRun r = fx.run("q", {"t_p=0", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("Argument 2 not in refernce list.\n"), 0u) << r.err;
}

}  // namespace
