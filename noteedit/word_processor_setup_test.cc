// The WordPerfect set-up swap and its restore, with a scripted WordPerfect.
#include "noteedit/word_processor_setup.h"

#include <filesystem>
#include <fstream>

#include "platform/host.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"

namespace {

namespace fs = std::filesystem;

bool restore_copy_fails = false;

// Copies really, with the command layer's own copy (whose writes meet the
// fake's fault plan); the start-up macro writes the editor's set-up into
// wp{wp}.set, as the real macro leaves WordPerfect.
bool scripted_wordperfect(const FakeCommand& c) {
  if (c.command == "copy") {
    bool restoring = c.extra_args[0].find("wp{pw}.set") != std::string::npos;
    if (restoring && restore_copy_fails) return false;
    return kSystemHost.copy_file(c.extra_args[0].c_str(), c.extra_args[1].c_str());
  }
  size_t macro = c.command.find("wp/M-gnmmwp51");
  if (macro != std::string::npos) {
    std::ofstream(host_resolve((c.command.substr(0, macro) + "wp{wp}.set").c_str())) << "editor";
  }
  return true;
}

class SetupTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    restore_copy_fails = false;
    fake.on_command = scripted_wordperfect;
    fs::create_directories(folder + "/wp51");
    std::ofstream(folder + "/wp51/wp{wp}.set") << "user";
    wp_dir = folder + "/wp51/";
  }
  std::string set_file(const char* name) { return read_whole_file(folder + "/wp51/" + name); }
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const FakeCommand& c : fake.commands) {
      std::string text = c.command;
      for (const std::string& a : c.extra_args) text += " " + a.substr(wp_dir.size());
      out.push_back(text);
    }
    return out;
  }
  std::string wp_dir;
};

TEST_F(SetupTest, FirstRunMakesTheEditorsSetupAndTheEndRestoresTheUsers) {
  prepare_word_processor(wp_dir, "WP51");
  EXPECT_EQ(commands(), (std::vector<std::string>{"copy wp{wp}.set wp{pw}.set", wp_dir + "wp/M-gnmmwp51",
                                                   "copy wp{wp}.set wp{gnmm}.set"}));
  EXPECT_EQ(set_file("wp{wp}.set"), "editor");
  EXPECT_EQ(set_file("wp{gnmm}.set"), "editor");
  EXPECT_EQ(set_file("wp{pw}.set"), "user");
  EXPECT_EQ(exit_status_of([] { host_exit(0); }), 0);
  EXPECT_EQ(set_file("wp{wp}.set"), "user");
}

TEST_F(SetupTest, LaterRunsCopyTheEditorsSetupWithoutTheMacro) {
  std::ofstream(folder + "/wp51/wp{gnmm}.set") << "editor";
  prepare_word_processor(wp_dir, "WP51");
  EXPECT_EQ(commands(), (std::vector<std::string>{"copy wp{wp}.set wp{pw}.set",
                                                   "copy wp{gnmm}.set wp{wp}.set"}));
  EXPECT_EQ(set_file("wp{wp}.set"), "editor");
  EXPECT_EQ(exit_status_of([] { host_fatal(kStdout, "Open of INDIV2.DAT failed."); }), 1);
  EXPECT_EQ(set_file("wp{wp}.set"), "user");  // a fatal end restores too
}

TEST_F(SetupTest, EditorsSetupLeftByAKilledRunIsNotSavedAsTheUsers) {
  struct Case {
    const char* why;
    const char* pw;  // nullptr: no wp{pw}.set
    const char* wp;
    const char* pw_after;
  } cases[] = {
      {"a killed run left the editor's set-up", "user", "editor", "user"},
      {"the user's set-up in place, an old save", "old", "user", "user"},
      {"the editor's set-up, but nothing saved", nullptr, "editor", "editor"},
      {"one byte more than the editor's", "user", "editor!", "editor!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    word_processor_setup = WordProcessorSetup();
    fs::remove(wp_dir + "wp{pw}.set");
    if (c.pw) std::ofstream(wp_dir + "wp{pw}.set") << c.pw;
    std::ofstream(wp_dir + "wp{wp}.set") << c.wp;
    std::ofstream(wp_dir + "wp{gnmm}.set") << "editor";
    prepare_word_processor(wp_dir, "WP51");
    EXPECT_EQ(set_file("wp{pw}.set"), c.pw_after);
    EXPECT_EQ(set_file("wp{wp}.set"), "editor");
    restore_word_processor();
    EXPECT_EQ(set_file("wp{wp}.set"), c.pw_after);
  }
}

TEST_F(SetupTest, RestoreThatCannotRunPrintsItsMessageOnce) {
  prepare_word_processor(wp_dir, "WP51");
  restore_copy_fails = true;
  EXPECT_EQ(exit_status_of([] { host_exit(0); }), 1);
  EXPECT_EQ(fake.out.rfind("Error calling system to restore WORDPERFECT setup to its\n", 0), 0u);
  EXPECT_EQ(fake.out.find("Error calling system", 1), std::string::npos);
  EXPECT_EQ(set_file("wp{wp}.set"), "editor");
}

TEST_F(SetupTest, FailedCopiesAfterTheSaveAreReportedAndTheRunGoesOn) {
  // The save of the user's set-up works; everything after it fails.
  fake.on_command = [](const FakeCommand& c) {
    return c.command == "copy" && c.extra_args[1].find("wp{pw}.set") != std::string::npos &&
           kSystemHost.copy_file(c.extra_args[0].c_str(), c.extra_args[1].c_str());
  };
  prepare_word_processor(wp_dir, "WP50");
  EXPECT_EQ(fake.commands[1].command, wp_dir + "wp/M-gnmmwp50");
  std::string err = fake.err;
  EXPECT_EQ(err.find("Error calling WordPerfect to change setup paths.: "), 0u) << err;
  EXPECT_NE(err.find("\nError copying WordPerfect setup file.: "), std::string::npos);
  EXPECT_EQ(set_file("wp{pw}.set"), "user");
}

// The user's set-up cannot be saved whole (a full disk stops the copy after
// its first part, or the copy cannot run at all): the run ends with status 1
// before anything is swapped, the user's wp{wp}.set as it was, no cut
// wp{pw}.set and no restore armed.
TEST_F(SetupTest, SaveOfTheUsersSetupThatFailsEndsTheRunBeforeTheSwap) {
  const std::string users(100000, 'u');  // two writes of the copy
  struct Case {
    const char* why;
    bool copy_runs;
    const char* line;
  } cases[] = {
      {"the disk fills after the first part", true, "Insufficient disk space\n"},
      {"the copy cannot be run", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    word_processor_setup = WordProcessorSetup();
    fake.err.clear();
    fake.commands.clear();
    fs::remove(wp_dir + "wp{pw}.set");
    std::ofstream(wp_dir + "wp{wp}.set") << users;
    if (c.copy_runs) {
      fake.on_command = scripted_wordperfect;
      fake.fail_at = fake.writes + 2;
      fake.fail_errno = ENOSPC;
    } else {
      fake.on_command = [](const FakeCommand&) { return false; };
    }
    EXPECT_EQ(exit_status_of([&] { prepare_word_processor(wp_dir, "WP51"); }), 1);
    fake.fail_at = 0;
    EXPECT_EQ(fake.err.find(std::string(c.line) + "Error copying wp{wp}.set to wp{pw}.set.: "), 0u) << fake.err;
    EXPECT_EQ(fake.commands.size(), 1u);  // neither the macro nor another copy
    EXPECT_EQ(set_file("wp{wp}.set"), users);
    EXPECT_FALSE(fs::exists(wp_dir + "wp{pw}.set"));
    EXPECT_FALSE(fs::exists(wp_dir + "wp{pw}.set.$$$"));
    EXPECT_EQ(exit_status_of([] { host_exit(0); }), 0);  // no restore runs
    EXPECT_EQ(set_file("wp{wp}.set"), users);
  }
}

// A full disk stops the swap's copy of the editor's set-up: the user's
// wp{wp}.set was never changed, so the end restores nothing and says no
// word of a restore (the copy's own lines were said when it failed).
TEST_F(SetupTest, NoRestoreMessageWhenTheUsersSetupNeverLeft) {
  std::ofstream(wp_dir + "wp{gnmm}.set") << std::string(100000, 'e');
  fake.fail_at = fake.writes + 2;  // the save (one write) works, the swap's copy fails
  fake.fail_errno = ENOSPC;
  prepare_word_processor(wp_dir, "WP51");
  EXPECT_EQ(set_file("wp{pw}.set"), "user");
  EXPECT_EQ(fake.err, "Insufficient disk space\nError copying wp{gnmm}.set to wp{wp}.set: No space left on device\n");
  EXPECT_EQ(set_file("wp{wp}.set"), "user");
  fake.out.clear();
  EXPECT_EQ(exit_status_of([] { host_exit(0); }), 0);
  fake.fail_at = 0;
  EXPECT_EQ(fake.out, "");
  EXPECT_EQ(set_file("wp{wp}.set"), "user");
}

// The restore at the end that the disk stops: wp{wp}.set keeps the editor's
// set-up whole (never a cut copy of the user's), the long message, status 1.
TEST_F(SetupTest, RestoreThatFailsNeverLeavesACutSetup) {
  const std::string users(100000, 'u');
  std::ofstream(wp_dir + "wp{wp}.set") << users;
  std::ofstream(wp_dir + "wp{gnmm}.set") << "editor";
  prepare_word_processor(wp_dir, "WP51");
  ASSERT_EQ(set_file("wp{wp}.set"), "editor");
  fake.fail_at = fake.writes + 2;
  fake.fail_errno = ENOSPC;
  EXPECT_EQ(exit_status_of([] { host_exit(0); }), 1);
  fake.fail_at = 0;
  EXPECT_EQ(fake.out.rfind("Error calling system to restore WORDPERFECT setup to its\n", 0), 0u) << fake.out;
  EXPECT_EQ(set_file("wp{wp}.set"), "editor");
  EXPECT_EQ(set_file("wp{pw}.set"), users);
}

}  // namespace
