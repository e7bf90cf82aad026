// GNMEMOS.CFG and the command line.
#include "noteedit/editor_configuration.h"

#include <filesystem>
#include <fstream>

#include "noteedit/editor_settings.h"
#include "noteedit/noteedit_test_support.h"
#include "noteedit/word_processor_setup.h"
#include "platform/host_fake.h"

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

TEST_F(ConfigurationTest, ShortFileAndLinesWithoutColon) {
  apply_editor_configuration_lines({"EDIT", "Data: c:\\family\\"});
  EXPECT_EQ(editor_settings.wp_name, "");  // no colon: no value
  EXPECT_EQ(editor_settings.data_dir, "C:\\FAMILY\\");
  EXPECT_EQ(editor_settings.wp_command, "");
  EXPECT_EQ(editor_settings.edit_dir, "\\");
}

TEST_F(ConfigurationTest, WpDirWithoutBackslashIsTheFoundProgramsFolder) {
  std::filesystem::create_directories(folder + "/wp");
  std::string program = folder + "/wp/edit.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  apply_editor_configuration_lines(config("EDIT", program + " notes.txt"));
  EXPECT_EQ(editor_settings.wp_dir, folder + "/wp/");
}

TEST_F(ConfigurationTest, FileBesideTheProgramIsFoundCaseBlind) {
  std::ofstream(folder + "/GnMemos.cfg") << "a: edit\r\nb: c:\\data\r\n";
  read_editor_configuration(folder + "/GNMEMOS");
  EXPECT_EQ(editor_settings.wp_name, "EDIT");
  EXPECT_EQ(editor_settings.data_dir, "C:\\DATA\\");
}

TEST_F(ConfigurationTest, MissingFileEndsWithItsMessage) {
  EXPECT_EQ(exit_status_of([&] { read_editor_configuration(folder + "/GNMEMOS"); }), 1);
  EXPECT_EQ(fake.out,
            "Unable to open file GNMEMOS.CFG, terminating program\n."
            "GNMEMOS.CFG must be in the same subdirectory as GNMEMOS.EXE");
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

TEST_F(ConfigurationTest, FourArgumentsEndTheRunBeforeAnyIsApplied) {
  apply_editor_configuration_lines(config("EDIT", "c:\\wp\\wp"));
  EXPECT_EQ(exit_status_of([] { read_editor_command_line({"C", "S", "H", "x"}); }), 1);
  EXPECT_EQ(fake.out, "To many arguments on command line, terminating program.");
  EXPECT_FALSE(editor_settings.check_pointers);
  EXPECT_EQ(editor_settings.wp_command, "C:\\WP\\WP");
}

}  // namespace
