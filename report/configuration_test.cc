// GN_TREES.CFG: value decoding, the line rules and the fatal ends.
#include "report/configuration.h"

#include <gtest/gtest.h>

#include "platform/host_fake.h"
#include "report/report_settings.h"
#include "testing/report_fixture.h"

namespace {

struct DecodeCase {
  const char* line;
  bool literal;
  std::string value;
};

TEST(DecodeConfigValue, Table) {
  const DecodeCase cases[] = {
      {"Init: ESC[0m", false, std::string("\x1b[0m")},
      {"Init:{27}E", false, "\x1b" "E"},
      {"Init:{300}", false, ","},                 // 300 mod 256 = 44
      {"Init:ab{0}cd", false, "ab"},              // a zero byte ends the value
      {"Init: E S C", false, "ESC"},              // the three letters must stand in a row
      {"Init:  Y", false, "Y"},
      {"Init:{12", false, "{12"},                 // no closing brace: literal
      {"Init:{}x", false, "{}x"},
      {"Init:{1a}", false, "{1a}"},
      {"Label without colon", false, ""},
      {"Dir: a:b", false, "a:b"},                 // only the first colon ends the label
      {"Dir: C:\\My Family", true, "C:\\MyFamily"},
      {"Dir: C:\\ESCROW\\{1}", true, "C:\\ESCROW\\{1}"},  // path lines keep ESC and braces
      {"Init: esc", false, "esc"},                // only capital ESC
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(decode_config_value(c.line, c.literal), c.value) << c.line;
  }
}

class Configuration : public ::testing::Test {
 protected:
  // Runs read_configuration; returns the exit status, or -1 when it returned.
  int read() {
    try {
      read_configuration();
    } catch (const FakeExit& e) {
      return e.status;
    }
    return -1;
  }
  std::vector<std::string> lines() {
    return {"Init 1: ESC E", "Init 2: {27}(s12H", "Init 3:", "Init 4: X",
            "Normal: N1",    "Normal 2: N2",      "Notes: M1", "Notes 2: M2",
            "Reset: ESC E",  "Form: Y",           "Two sided:  Y", "Skip: y",
            "Notes: Yes",    "Printer: P",        "Data: D:\\FAMILY", "Pages: C:\\ESC TMP",
            "Anything: goes"};
  }
  ReportFixture fx;
};

TEST_F(Configuration, SeventeenLinesFillTheSettings) {
  fx.write_config_lines(lines());
  EXPECT_EQ(read(), -1);
  const ReportSettings& s = report_settings;
  EXPECT_EQ(s.printer_init, "\x1b" "E" "\x1b" "(s12HX");
  EXPECT_EQ(s.normal_mode, "N1N2");
  EXPECT_EQ(s.notes_mode, "M1M2");
  EXPECT_EQ(s.printer_reset, "\x1b" "E");
  EXPECT_TRUE(s.form_setup);
  EXPECT_TRUE(s.b_s);
  EXPECT_FALSE(s.s_b);  // a small y leaves the flag off
  EXPECT_TRUE(s.p_n);
  EXPECT_TRUE(s.t_p);
  EXPECT_EQ(s.data_dir, "D:\\FAMILY");
  EXPECT_EQ(s.page_dir, "C:\\ESCTMP");
}

TEST_F(Configuration, LineLengthLimitIs83Characters) {
  std::vector<std::string> l = lines();
  l[16] = "End:" + std::string(79, 'x');  // 83 characters
  fx.write_config_lines(l);
  EXPECT_EQ(read(), -1);

  l[16] += "x";  // 84
  fx.write_config_lines(l);
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(fake.err,
            "Configuration line > 83 characters, terminating program.\n"
            "Check GN_TREES.CFG for a line extended by spaces.\n");
}

TEST_F(Configuration, MissingOrShortFileEndsTheProgram) {
  EXPECT_EQ(read(), 1);
  // The message keeps its words; one line after it names the places looked
  // in, from the program's own folder on (platform/config_search_test.cc).
  EXPECT_EQ(fake.out.find("Unable to open file GN_TREES.CFG, terminating program.\nLooked in: " + fx.dir + "/bin, "),
            0u) << fake.out;
  EXPECT_EQ(fake.out.back(), '\n');
  EXPECT_EQ(fake.out.find('\n', fake.out.find("Looked in: ")), fake.out.size() - 1);

  std::vector<std::string> l = lines();
  l.resize(16);
  fx.write_config_lines(l);
  fake.out.clear();
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(fake.out, "GN_TREES.CFG has fewer than 17 lines, terminating program.");
}

TEST_F(Configuration, FileNameIsFoundCaseBlind) {
  fx.write_config_lines(lines());
  std::string lower = fx.dir + "/bin/gn_trees.cfg";
  ASSERT_EQ(std::rename((fx.dir + "/bin/GN_TREES.CFG").c_str(), lower.c_str()), 0);
  EXPECT_EQ(read(), -1);
  EXPECT_TRUE(report_settings.t_p);
}

}  // namespace
