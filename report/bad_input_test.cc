// Malformed GN_TREES.CFG files and command lines: each gives the settings
// its documented default makes, or a clear message and its exit status.
// Every case starts the real program and quits at the first question.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host_fake.h"
#include "report/report_settings.h"
#include "testing/report_fixture.h"

namespace {

// A well-formed file; @DB@ and @PAGES@ stand for the fixture's folders.
const char* const kBaseLines[17] = {
    "Init 1: ESC E", "Init 2:",     "Init 3:",       "Init 4:",   "Normal: N",
    "Normal 2:",     "Notes: M",    "Notes 2:",      "Reset: R",  "Form: N",
    "Two sided: Y",  "Skip: Y",     "Print notes: N", "Printer: S", "Data: @DB@",
    "Pages: @PAGES@", "End:"};

// The settings as one text, bytes outside 32..126 as {n}; each field is
// between bars so that a case can name one field: "|b_s=0|".
std::string describe(const ReportSettings& s) {
  auto text = [](const std::string& v) {
    std::string out;
    for (unsigned char c : v) {
      if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
      } else {
        out += "{" + std::to_string(c) + "}";
      }
    }
    return out;
  };
  auto flag = [](bool b) { return b ? "1" : "0"; };
  return "|init=" + text(s.printer_init) + "|normal=" + text(s.normal_mode) +
         "|notes=" + text(s.notes_mode) + "|reset=" + text(s.printer_reset) +
         "|form=" + flag(s.form_setup) + "|b_s=" + flag(s.b_s) + "|s_b=" + flag(s.s_b) +
         "|p_n=" + flag(s.p_n) + "|t_p=" + flag(s.t_p) + "|data=" + text(s.data_dir) +
         "|page=" + text(s.page_dir) + "|";
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
  return s;
}

struct BadInputCase {
  const char* what;
  int line;          // 1..17: this line of the base replaced by `text`; 0: none
  std::string text;  // without its line end
  std::vector<std::string> args;
  int status;
  const char* message;   // in standard output or error; "" none
  std::string settings;  // found in describe(); "" not checked
  // How the file is put together: the first `keep` lines, each but the
  // last followed by `eol`, the last by `end`.
  int keep = 17;
  const char* eol = "\r\n";
  std::string end = "\r\n";
  bool cfg_is_folder = false;
};

const char kShort[] = "GN_TREES.CFG has fewer than 17 lines, terminating program.";
const char kLong[] = "Configuration line > 83 characters, terminating program.\n"
                     "Check GN_TREES.CFG for a line extended by spaces.\n";
const char kNoIndiv[] = "Open of INDIV2.DAT failed.";

std::vector<BadInputCase> cases() {
  using S = std::string;
  std::vector<BadInputCase> c = {
      {"well-formed file", 0, "", {}, 0, "",
       "|init={27}E|normal=N|notes=M|reset=R|form=0|b_s=1|s_b=1|p_n=0|t_p=0|data=@DB@\\|"
       "page=@PAGES@|"},
      // Colons and line ends.
      {"flag line without a colon: all label", 11, "Two sided Y", {}, 0, "", "|b_s=0|"},
      // (Its folder names no drive, whose colon a Windows path has.)
      {"folder line without a colon: the root", 15, "Data directory DB", {}, 1, kNoIndiv, "|data=\\|"},
      {"a lone colon", 1, ":", {}, 0, "", "|init=|"},
      {"no line end after line 17", 0, "", {}, 0, "", "|page=@PAGES@|", 17, "\r\n", ""},
      {"LF line ends", 0, "", {}, 0, "", "|normal=N|", 17, "\n", "\n"},
      {"CR line ends: one long line", 0, "", {}, 1, kLong, "", 17, "\r", "\r"},
      {"16 lines", 0, "", {}, 1, kShort, "", 16},
      {"16 lines, the last without a line end", 0, "", {}, 1, kShort, "", 16, "\r\n", ""},
      {"empty file", 0, "", {}, 1, kShort, "", 0, "", ""},
      {"end mark after line 16", 0, "", {}, 1, kShort, "", 16, "\r\n", "\r\n\x1a\r\n"},
      {"end mark after line 17", 0, "", {}, 0, "", "|page=@PAGES@|", 17, "\r\n", "\r\n\x1a"},
      // Binary garbage.
      {"Ctrl-Z inside a value", 1, "Init: A\x1a" "B", {}, 0, "", "|init=A{26}B|"},
      {"byte 0 ends a printer string", 1, S("Init: AB\0CD", 11), {}, 0, "", "|init=AB|"},
      {"byte 0 ends a folder", 15, S("Data: @DB@\0junk", 15), {}, 0, "", "|data=@DB@\\|"},
      {"byte 0 before a flag's Y", 11, S("Two sided:\0Y", 12), {}, 0, "", "|b_s=0|"},
      {"bytes 128 and above kept", 5, "Normal: \xe9\xff", {}, 0, "", "|normal={233}{255}|"},
      {"a tab is no blank", 11, "Two sided:\tY", {}, 0, "", "|b_s=0|"},
      {"byte-order mark in the first label", 1, "\xef\xbb\xbfInit 1: ESC E", {}, 0, "",
       "|init={27}E|"},
      {"a lone opening brace", 1, "Init: {", {}, 0, "", "|init={|"},
      {"a twelve-digit byte code", 1, "Init:{999999999999}x", {}, 0, "", "|init={255}x|"},
      {"{256} is byte 0 and ends the value", 1, "Init:a{256}b", {}, 0, "", "|init=a|"},
      {"line 17 of garbage", 17, S("End:\0\xff\x1a{", 8), {}, 0, "", ""},
      {"10000 bytes without a line end", 3, S(10000, '\xff'), {}, 1, kLong, ""},
      // Lengths beyond the old capacities, and paths that are no folders.
      {"mode of 81 bytes kept whole", 5, "N:" + S(81, 'x'), {}, 0, "",
       "|normal=" + S(81, 'x') + "|"},
      {"data folder beyond 38 characters kept whole", 15, "Data:@DB@" + S(50, '/'), {}, 0, "",
       "|data=@DB@" + S(50, '/') + "\\|"},
      {"data folder that is a file", 15, "Data: @DB@/INDIV2.DAT", {}, 1, kNoIndiv, ""},
      {"GN_TREES.CFG is a folder", 0, "", {}, 1,
       "Unable to open file GN_TREES.CFG, terminating program.", "", 17, "\r\n", "\r\n", true},
      // The command line.
      {"empty first argument: no folder", 0, "", {""}, 0, "Argument 1 not in refernce list.\n",
       "|data=@DB@\\|"},
      {"empty later argument", 0, "", {"P_N=1", ""}, 0, "Argument 2 not in refernce list.\n",
       "|p_n=1|"},
      {"data folder argument of 5000 characters", 0, "", {"/" + S(5000, 'A')}, 1, kNoIndiv,
       "|data=/" + S(5000, 'a') + "\\|"},
      {"argument of control and high bytes", 0, "", {"\xc9\x01"}, 1, kNoIndiv,
       "|data={201}{1}\\|"},
  };
  return c;
}

TEST(BadInput, Table) {
  for (const BadInputCase& c : cases()) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.build_database("person 1 sex=M name=\"Adam /Abel/\"\nfamily 1 husband=1\n");
    auto place = [&](const std::string& s) {
      return replace_all(replace_all(s, "@DB@", fx.db_dir), "@PAGES@", fx.page_dir);
    };
    std::string cfg = fx.dir + "/bin/GN_TREES.CFG";
    if (c.cfg_is_folder) {
      ASSERT_TRUE(std::filesystem::create_directory(cfg));
    } else {
      std::string file;
      for (int n = 1; n <= c.keep; ++n) {
        file += place(n == c.line ? c.text : kBaseLines[n - 1]);
        file += n < c.keep ? c.eol : c.end;
      }
      std::ofstream(cfg, std::ios::binary) << file;
    }
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(place(a));
    ReportRun r = fx.run("Q", args);
    EXPECT_EQ(r.status, c.status);
    std::string said = r.out + r.err;
    if (*c.message != '\0') {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("terminating program"), std::string::npos) << said;
      EXPECT_EQ(said.find("not in refernce list"), std::string::npos) << said;
    }
    if (!c.settings.empty()) {
      EXPECT_NE(describe(report_settings).find(place(c.settings)), std::string::npos)
          << describe(report_settings);
    }
  }
}

}  // namespace
