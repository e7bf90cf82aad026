// GNMEMOS.CFG and the command line.
#include "noteedit/editor_configuration.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "noteedit/editor_settings.h"
#include "noteedit/word_processor_setup.h"
#include "platform/code_page.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"

namespace {

std::vector<std::string> config(const std::string& wp_name, const std::string& wp_command,
                                const std::string& data_dir = "c:\\family",
                                const std::string& check = "N", const std::string& gnvfy = "N") {
  return {
      "Word processor name: " + wp_name,
      "Data directory: " + data_dir,
      "unused: x",
      "GNVFY directory: c:\\gen",
      "unused: x",
      "Edit directory:   c:\\notes\\",
      "unused: x",
      "Options: /d-c:\\tmp",
      "Check pointers: " + check,
      "Run gnvfy: " + gnvfy,
      "Command: " + wp_command,
  };
}

// GNMEMOS.CFG read as a GNMEMOS in `folder` reads it.
int read_beside(const std::string& folder) {
  fake.program_path = folder + "/GNMEMOS";
  return read_editor_configuration();
}

using ConfigurationTest = EditorTest;

TEST_F(ConfigurationTest, ValuesAreUpperCasedAndDirectoriesEndInOneBackslash) {
  apply_editor_configuration_lines(config("wp51", "c:\\wp51\\wp"));
  const EditorSettings& s = editor_settings;
  EXPECT_EQ(s.wp_name, "WP51");
  EXPECT_EQ(s.data_dir, "C:\\FAMILY\\");
  EXPECT_EQ(s.gnvfy_command, "C:\\GEN\\gnvfy");
  EXPECT_EQ(s.edit_dir, "C:\\NOTES\\");  // blanks after the colon skipped
  EXPECT_EQ(s.wp_options, "/D-C:\\TMP");
  EXPECT_EQ(s.wp_command, "C:\\WP51\\WP/D-C:\\TMP");
  EXPECT_EQ(s.wp_dir, "C:\\WP51\\WP/D-C:\\");  // up to the last backslash, options included
  EXPECT_FALSE(s.check_pointers);
  EXPECT_FALSE(s.run_gnvfy);
}

TEST_F(ConfigurationTest, NameDecidesSwapAndOptions) {
  struct Case {
    const char* name;
    bool swap;
    bool options;
  } cases[] = {
      {"wp51", true, true}, {"WP50", true, true}, {"WP42", false, true},
      {"WP51 ", false, true},  // the trailing blank belongs to the value
      {"EDIT", false, false}, {"W", false, false},
  };
  for (const Case& c : cases) {
    reset_editor_state();
    apply_editor_configuration_lines(config(c.name, "c:\\wp\\wp"));
    EXPECT_EQ(wants_setup_swap(editor_settings.wp_name), c.swap) << c.name;
    EXPECT_EQ(editor_settings.wp_command, c.options ? "C:\\WP\\WP/D-C:\\TMP" : "C:\\WP\\WP")
        << c.name;
  }
}

TEST_F(ConfigurationTest, FlagsAreSetByAFirstY) {
  struct Case {
    const char* value;
    bool set;
  } cases[] = {{"Y", true}, {"y", true}, {"yes", true}, {"N", false}, {"", false}, {" Y", true},
               {"x Y", false}};
  for (const Case& c : cases) {
    reset_editor_state();
    apply_editor_configuration_lines(config("EDIT", "vi", "d", c.value, c.value));
    EXPECT_EQ(editor_settings.check_pointers, c.set) << c.value;
    EXPECT_EQ(editor_settings.run_gnvfy, c.set) << c.value;
  }
}

TEST_F(ConfigurationTest, WpDirWithoutBackslashIsTheFoundProgramsFolder) {
  std::filesystem::create_directories(folder + "/wp");
  // (.cmd: a program on Windows too, found there through PATHEXT; the
  // folder with '/' alone, as a Windows host path may be written too.)
  std::string program = folder + "/wp/edit.cmd";
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::string command = program + " notes.txt";
  std::replace(command.begin(), command.end(), '\\', '/');
  apply_editor_configuration_lines(config("EDIT", command));
  // The folder the program was found in, ready for a file name after it.
  EXPECT_EQ(folder_spelt(editor_settings.wp_dir), folder_spelt(folder + "/wp/"));
}

TEST_F(ConfigurationTest, FileBesideTheProgramIsFoundCaseBlind) {
  std::ofstream(folder + "/GnMemos.cfg", std::ios::binary) << "a: edit\r\nb: c:\\data\r\n";
  read_beside(folder);
  EXPECT_EQ(editor_settings.wp_name, "EDIT");
  EXPECT_EQ(editor_settings.data_dir, "C:\\DATA\\");
}

TEST_F(ConfigurationTest, MissingFileEndsWithItsMessage) {
  EXPECT_EQ(exit_status_of([&] { read_beside(folder); }), 1);
  // The words as they were, then one line naming the places looked in.
  EXPECT_EQ(fake.out.find("Unable to open file GNMEMOS.CFG, terminating program\n."
                          "GNMEMOS.CFG must be in the same subdirectory as GNMEMOS.EXE\n"
                          "Looked in: " + folder + ", "),
            0u) << fake.out;
  EXPECT_EQ(fake.out.find('\n', fake.out.find("Looked in: ")), fake.out.size() - 1);
}

TEST_F(ConfigurationTest, CommandLineOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* wp_command;
    const char* data_dir;
    bool flags;
    const char* err;
  } cases[] = {
      {{"s"}, "C:\\WP\\WS", "C:\\FAMILY\\", false, ""},
      {{"S", "H"}, "C:\\WP\\WH", "C:\\FAMILY\\", false, ""},
      {{"c"}, "C:\\WP\\WP", "C:\\FAMILY\\", true, ""},
      {{"d:\\other"}, "C:\\WP\\WP", "D:\\OTHER\\", false, ""},
      {{"d:\\other\\", "C"}, "C:\\WP\\WP", "D:\\OTHER\\", true, ""},
      {{"H", "d:\\other", "x"}, "C:\\WP\\WH", "C:\\FAMILY\\", false,
       "Argument 2 not in refernce list.\nArgument 3 not in refernce list.\n"},
  };
  for (const Case& c : cases) {
    reset_editor_state();
    fake.err.clear();
    apply_editor_configuration_lines(config("EDIT", "c:\\wp\\wp"));
    read_editor_command_line(c.args);
    EXPECT_EQ(editor_settings.wp_command, c.wp_command) << c.args[0];
    EXPECT_EQ(editor_settings.data_dir, c.data_dir) << c.args[0];
    EXPECT_EQ(editor_settings.check_pointers, c.flags) << c.args[0];
    EXPECT_EQ(editor_settings.run_gnvfy, c.flags) << c.args[0];
    EXPECT_EQ(fake.err, c.err) << c.args[0];
  }
}

// GNMEMOS.CFG as a file, `replace` putting other text in place of its lines
// (1..11; "" drops a line's text, line end included, when `drop` is set).
std::string config_file(std::vector<std::pair<int, std::string>> replace = {}, const char* end = "\r\n") {
  std::vector<std::string> lines = {
      "Word processor: edit", "Data directory: c:\\family", "-: -", "GNVFY directory: c:\\gen", "-: -",
      "Edit directory: c:\\notes", "-: -", "Options: /d", "Check pointers: N", "Run gnvfy: N",
      "Command: vim notes.txt"};
  for (const auto& r : replace) lines[r.first - 1] = r.second;
  std::string text;
  for (const std::string& l : lines) text += l + end;
  return text;
}

// Everything the configuration reader and the command line may be handed
// that does not follow their rules: each a message, or a stated default,
// and never a read outside the file or a value.
TEST_F(ConfigurationTest, MalformedFilesAndArguments) {
  const std::string long_dir = "c:\\" + std::string(100, 'd');
  const std::string long_command = "vim " + std::string(200, 'n') + ".txt";
  const std::string good = config_file();
  const std::string cr_file = config_file({}, "\r");
  struct Case {
    const char* why;
    std::string file;  // "<folder>": GNMEMOS.CFG is a folder
    std::vector<std::string> args;
    std::string wp_name, data_dir, wp_command;
    std::string err;
    int status;  // -1: the run goes on
  } cases[] = {
      {"as it should be", good, {}, "EDIT", "C:\\FAMILY\\", "VIM NOTES.TXT", "", -1},
      {"no line end after line 11", good.substr(0, good.size() - 2), {}, "EDIT", "C:\\FAMILY\\",
       "VIM NOTES.TXT", "", -1},
      {"LF line ends", config_file({}, "\n"), {}, "EDIT", "C:\\FAMILY\\", "VIM NOTES.TXT", "", -1},
      {"an editor's end mark after the last line", good + "\x1a", {}, "EDIT", "C:\\FAMILY\\",
       "VIM NOTES.TXT", "", -1},
      {"lines after the eleventh", good + "more\r\n:\r\n", {}, "EDIT", "C:\\FAMILY\\", "VIM NOTES.TXT",
       "", -1},
      {"a setting line without a colon", config_file({{2, "Data directory /home/ann"}}), {}, "EDIT",
       "\\", "VIM NOTES.TXT", "GNMEMOS.CFG line 2 has no colon; its value is taken as empty.\n", -1},
      {"no label: the drive's colon ends the label", config_file({{2, "c:\\family"}}), {}, "EDIT",
       "\\FAMILY\\", "VIM NOTES.TXT", "", -1},
      {"an unread line without a colon", config_file({{3, "anything"}, {7, ""}}), {}, "EDIT",
       "C:\\FAMILY\\", "VIM NOTES.TXT", "", -1},
      {"an empty line that pushes the rest down", "Word processor: edit\r\n\r\n" + good.substr(22), {},
       "EDIT", "\\", "N", "GNMEMOS.CFG line 2 has no colon; its value is taken as empty.\n", -1},
      {"fewer than 11 lines, and S with no command", "Word processor: edit\r\nData: c:\\family\r\n",
       {"S"}, "EDIT", "C:\\FAMILY\\", "",
       "GNMEMOS.CFG has 2 of its 11 lines; the missing values are taken as empty: line 4 (GNVFY's folder), line 6 (the edit folder), line 8 (the word processor's options), line 9 (the pointer check), line 10 (running GNVFY), line 11 (the word processor's command).\n", -1},
      {"the end mark before line 11", config_file().substr(0, good.size() - 24) + "\x1a\r\n", {},
       "EDIT", "C:\\FAMILY\\", "", "GNMEMOS.CFG has 10 of its 11 lines; the missing values are taken as empty: line 11 (the word processor's command).\n",
       -1},
      {"an empty file", "", {}, "", "\\", "",
       "GNMEMOS.CFG has 0 of its 11 lines; the missing values are taken as empty: line 1 (the word processor's name), line 2 (the data folder), line 4 (GNVFY's folder), line 6 (the edit folder), line 8 (the word processor's options), line 9 (the pointer check), line 10 (running GNVFY), line 11 (the word processor's command).\n", -1},
      {"CR alone as line end: one line, its value all the rest", cr_file, {},
       ascii_upper(cr_file.substr(16)), "\\", "", "GNMEMOS.CFG has 1 of its 11 lines; the missing values are taken as empty: line 2 (the data folder), line 4 (GNVFY's folder), line 6 (the edit folder), line 8 (the word processor's options), line 9 (the pointer check), line 10 (running GNVFY), line 11 (the word processor's command).\n", -1},
      {"values and lines longer than the old rooms, held whole",
       config_file({{2, "Data directory: " + long_dir}, {11, "Command: " + long_command}}), {}, "EDIT",
       "C:\\" + std::string(100, 'D') + "\\", "VIM " + std::string(200, 'N') + ".TXT", "", -1},
      {"a byte 0 ends a value",
       config_file({{2, std::string("Data directory: c:\\fam\0ily", 26)},
                    {11, std::string("Command: vim\0 rm x", 18)}}),
       {}, "EDIT", "C:\\FAM\\", "VIM", "", -1},
      {"Ctrl-Z inside a line, bytes from 128: kept as they are",
       config_file({{1, "Word processor: \xe9" "dit"}, {11, "Command: vim\x1a notes.txt"}}), {},
       "\xe9" "DIT", "C:\\FAMILY\\", "VIM\x1a NOTES.TXT", "", -1},
      {"GNMEMOS.CFG is a folder", "<folder>", {}, "", "", "", "", 1},
      {"an empty first argument names no folder", good, {""}, "EDIT", "C:\\FAMILY\\", "VIM NOTES.TXT",
       "Argument 1 not in refernce list.\n", -1},
      {"an empty argument, then S", good, {"", "s"}, "EDIT", "C:\\FAMILY\\", "VIM NOTES.TXS",
       "Argument 1 not in refernce list.\n", -1},
      {"a long folder argument, held whole", good, {long_dir}, "EDIT", "C:\\" + std::string(100, 'D') + "\\",
       "VIM NOTES.TXT", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    reset_editor_state();
    fake.out.clear();
    fake.err.clear();
    std::filesystem::remove_all(folder + "/GNMEMOS.CFG");
    if (c.file == "<folder>") {
      std::filesystem::create_directory(folder + "/GNMEMOS.CFG");
    } else {
      std::ofstream(folder + "/GNMEMOS.CFG", std::ios::binary) << c.file;
    }
    int status = exit_status_of([&] {
      read_beside(folder);
      read_editor_command_line(c.args);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fake.err, c.err);
    if (status == 1) {
      EXPECT_EQ(fake.out.find("Unable to open file GNMEMOS.CFG, terminating program\n."), 0u) << fake.out;
      continue;
    }
    EXPECT_EQ(editor_settings.wp_name, c.wp_name);
    EXPECT_EQ(editor_settings.data_dir, c.data_dir);
    EXPECT_EQ(editor_settings.wp_command, c.wp_command);
  }
}

TEST_F(ConfigurationTest, FourArgumentsEndTheRunBeforeAnyIsApplied) {
  apply_editor_configuration_lines(config("EDIT", "c:\\wp\\wp"));
  EXPECT_EQ(exit_status_of([] { read_editor_command_line({"C", "S", "H", "x"}); }), 1);
  EXPECT_EQ(fake.out, "To many arguments on command line, terminating program.");
  EXPECT_FALSE(editor_settings.check_pointers);
  EXPECT_EQ(editor_settings.wp_command, "C:\\WP\\WP");
}

}  // namespace
