// Whole runs of GNMEMOS over the fake host: the editing cycle, the closing
// steps after a quit or the end of input, and the exit statuses.
#include "noteedit/editor_program.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "noteedit/editor_settings.h"
#include "platform/code_page.h"
#include "platform/host_fake.h"
#include "testing/editor_fixture.h"
#include "tools/db_builder.h"

namespace {

namespace fs = std::filesystem;

std::string editor_dir;  // the current folder while the editor ran
std::string start_problem;  // what the layer says of starting the editor in the edit folder

// The layer's answer for a folder too long to start a program in (on
// Windows), naming what it was asked.
std::string scripted_start_problem(const char* command, const char* file) {
  if (start_problem.empty()) return "";
  return start_problem + " (" + command + ", " + file + ")";
}
bool remove_start_folder = false;
std::string start_folder;

// The word processor: replaces the text after the title with one line.
bool scripted_editor(const FakeCommand& c) {
  if (c.command != "EDITOR") return true;
  editor_dir = fs::current_path().string();
  std::ifstream in("NOTES.TXT", std::ios::binary);
  std::string empty, title;
  std::getline(in, empty);
  std::getline(in, title);
  in.close();
  std::ofstream("NOTES.TXT", std::ios::binary) << "\r\n" << title << "\n\r\nNew text.\r\n";
  if (remove_start_folder) fs::remove_all(start_folder);
  return true;
}

class ProgramTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    editor_dir.clear();
    remove_start_folder = false;
    fs::create_directories(folder + "/prog");
    fs::create_directories(folder + "/edit");
    fs::create_directories(folder + "/start");
    start_folder = folder + "/start";
    fs::current_path(start_folder);
    fake.program_path = folder + "/prog/GNMEMOS";
    fake.on_command = scripted_editor;
    ASSERT_EQ(build_database("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old text.\nperson 2 sex=F\n"),
              "");
  }
  std::string build_database(const std::string& text);
  void configure(const std::string& flags) {
    std::ofstream(folder + "/prog/GNMEMOS.CFG", std::ios::binary)
        << "Word processor: edit\r\nData: " << db << "\r\n-: -\r\nGNVFY: " << folder
        << "/gen\r\n-: -\r\nEdit: " << folder << "/edit\r\n-: -\r\nOptions: /x\r\nCheck: " << flags
        << "\r\nGNVFY: " << flags << "\r\nCommand: editor\r\n";
  }
  int run(std::vector<std::string> args = {}) {
    return exit_status_of([&] { run_gnmemos(args); });
  }
};

std::string ProgramTest::build_database(const std::string& text) {
  // Between runs the test is no program using the database: the guard a
  // run left is let go.
  host_unguard_databases();
  return build_database_from_text(text, db);
}

TEST_F(ProgramTest, OneCycleStoresTheEditedTextAndEndsInTheStartFolder) {
  configure("N");
  fake.keys = "1\nq\n";
  EXPECT_EQ(run(), 0) << fake.out << fake.err;
  EXPECT_EQ(folder_spelt(editor_dir), folder_spelt(folder + "/edit"));
  EXPECT_EQ(folder_spelt(fs::current_path().string()), folder_spelt(start_folder));
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "New text."}));
  ASSERT_EQ(fake.commands.size(), 1u);
  EXPECT_EQ(fake.commands[0].command, "EDITOR");
}

TEST_F(ProgramTest, ConfigurationWarningsWaitForAKeyAtATerminalOnly) {
  // Line 9 without its colon: said on the error stream, the flag is off.
  std::ofstream(folder + "/prog/GNMEMOS.CFG", std::ios::binary)
      << "Word processor: edit\r\nData: " << db << "\r\n-: -\r\nGNVFY: x\r\n-: -\r\nEdit: " << folder
      << "/edit\r\n-: -\r\nOptions:\r\nCheck Y\r\nGNVFY: N\r\nCommand: editor\r\n";
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    reset_editor_state();
    fake.out.clear();
    fake.err.clear();
    fake.bells = 0;
    fake.key_pos = 0;
    host_set_terminal(terminal);
    fake.keys = terminal ? "x1\nq\n" : "1\nq\n";  // the x: the key after the warning
    int status = run();
    host_set_terminal(false);
    EXPECT_EQ(status, 0) << fake.out << fake.err;
    EXPECT_EQ(fake.err, "GNMEMOS.CFG line 9 has no colon; its value is taken as empty.\n");
    EXPECT_EQ(fake.out.find("Hit any key to continue.\n") != std::string::npos, terminal) << fake.out;
    EXPECT_EQ(fake.bells, 0);  // the Rin was taken at the first attempt
    EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "New text."}));
  }
}

TEST_F(ProgramTest, EndOfInputAtThePromptRunsTheClosingSteps) {
  configure("Y");
  fake.keys = "";  // at its end from the start, as an exhausted pipe
  EXPECT_EQ(run(), 0);
  size_t first = fake.out.find("NO POINTER ERRORS DETECTED.\n");
  ASSERT_NE(first, std::string::npos) << fake.out;
  EXPECT_NE(fake.out.find("NO POINTER ERRORS DETECTED.\n", first + 1), std::string::npos);
  EXPECT_NE(fake.out.find("\nHit any key to continue.\n"), std::string::npos);
  EXPECT_NE(fake.out.find("RUNNING GNVFY\n"), std::string::npos);
  ASSERT_EQ(fake.commands.size(), 1u);
  std::string upper_folder = ascii_upper(folder);
  // The program is handed over apart from any command text.
  EXPECT_EQ(fake.commands[0].program, upper_folder + "/GEN\\gnvfy");
  EXPECT_EQ(fake.commands[0].command, "");
  // The data directory reaches GNVFY as one argument of its own.
  EXPECT_EQ(fake.commands[0].extra_args, std::vector<std::string>{ascii_upper(db)});
}

TEST_F(ProgramTest, HelpComesBeforeAnythingElse) {
  // No GNMEMOS.CFG at all: the usage is all there is, and nothing is run.
  for (const char* ask : {"--help", "-h", "/?"}) {
    SCOPED_TRACE(ask);
    fake.out.clear();
    EXPECT_EQ(run({ask, "C"}), 0);
    EXPECT_EQ(fake.out.find("usage: GNMEMOS [DATADIR] [S|H|C ...]"), 0u) << fake.out;
    EXPECT_NE(fake.out.find("GNMEMOS.CFG is read from the first of these folders that holds it\n"
                            "(GN_CONFIG_DIR, when set, names the only one):\n  " + folder + "/prog, "),
              std::string::npos) << fake.out;
#ifdef _WIN32
    // On Windows README.TXT beside the program, in the release folder.
    std::string program_folder = folder + "\\prog";
    for (char& c : program_folder)
      if (c == '/') c = '\\';
    const std::string more = "More: README.TXT in " + program_folder + "\n";
#else
    const std::string more = "More: man GNMEMOS\n";
#endif
    EXPECT_EQ(fake.out.substr(fake.out.rfind('\n', fake.out.size() - 2) + 1), more);
    EXPECT_EQ(fake.err, "");
    EXPECT_TRUE(fake.commands.empty());
  }
  fake.out.clear();
  EXPECT_EQ(run({"--version", "C"}), 0);
  EXPECT_EQ(fake.out, "GNMEMOS " GN_PROJECT_VERSION "\n");
  EXPECT_TRUE(fake.commands.empty());
  // A data folder of such a name is given with its path.
  configure("N");
  fs::rename(db, folder + "/-h");
  fake.keys = "1\nq\n";
  EXPECT_EQ(run({folder + "/-h"}), 0) << fake.out;
  EXPECT_EQ(fake.commands.size(), 1u);
}

TEST_F(ProgramTest, OptionCSetsBothFlags) {
  configure("N");
  fake.keys = "q\n";
  EXPECT_EQ(run({"c"}), 0);
  EXPECT_NE(fake.out.find("RUNNING GNVFY\n"), std::string::npos);
}

TEST_F(ProgramTest, WordProcessorThatCannotStartEndsTheRunWithNotesKept) {
  configure("N");
  fake.on_command = [](const FakeCommand&) { return false; };
  fake.keys = "1\n";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(fake.err.find("Error calling COMMAND.COM or the word processor.: "), 0u) << fake.err;
  EXPECT_NE(fake.out.find("\nHit any key to terminate program.\n"), std::string::npos);
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Old text."}));
}

TEST_F(ProgramTest, StartFolderThatIsGoneGives255) {
  configure("N");
  remove_start_folder = true;
  fake.keys = "2\nq\n";
  EXPECT_EQ(run(), 255);
  EXPECT_EQ(decoded().notes_of[2].lines, (std::vector<std::string>{"", "New text."}));
  fs::current_path(folder);
}

TEST_F(ProgramTest, MissingDatabaseFile) {
  configure("N");
  fs::remove(db + "/NAME2.DAT");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(fake.out, "Open of NAME2.DAT failed.");
}

// The word processor of a run that is killed: it edits, and the
// import is then stopped after the journal and its first database write.
bool editor_then_killed(const FakeCommand& c) {
  scripted_editor(c);
  fake.stop_at = fake.writes + 2;
  return true;
}

TEST_F(ProgramTest, UnfinishedImportIsDealtWithBeforeTheFirstCheck) {
  struct Case {
    const char* why;
    bool appended;  // another program added a record to NOTES2.DAT since
    bool unlockable;  // the data folder cannot be locked, not even by a lock file
    int status;
    const char* line;
  } cases[] = {
      {"files as the stop left them", false, false, 0,
       "An unfinished notes import of Rin 1 was rolled back from NOTES2.JNL: the old notes are kept.\n"},
      {"files changed since", true, false, 1,
       "NOTES2.JNL of an unfinished notes import left in place: NOTES2.DAT has another length (Rin "
       "1); nothing was changed.\n"},
      {"no instance lock", false, true, 1,
       "The database folder cannot be locked; NOTES2.JNL was left in place and nothing was changed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Two records of old text: the new one-line text releases the second.
    std::string old_line(79, 'o');
    ASSERT_EQ(build_database("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| " + old_line + "\n| " +
                             old_line + "\n| " + old_line + "\n| " + old_line + "\n"),
              "");
    configure("Y");
    fake.on_command = editor_then_killed;
    fake.keys = "\n1\n";
    fake.key_pos = 0;
    EXPECT_THROW(run(), FakeStop);
    // A new process: nothing held open (the stop let the held signals go).
    close_editor_files();
    fake.stop_at = 0;
    fake.on_command = scripted_editor;
    fs::current_path(start_folder);
    if (c.appended) std::ofstream(db + "/NOTES2.DAT", std::ios::app | std::ios::binary) << std::string(256, 'x');

    fake.out.clear();
    fake.keys = "";
    fake.key_pos = 0;
    fake.folder_lock_fails = c.unlockable;
    if (c.unlockable) fake.fail_at = fake.writes + 1;  // a lock file's line, and every write after it
    EXPECT_EQ(run(), c.status);
    fake.folder_lock_fails = false;
    fake.fail_at = 0;
    size_t line = fake.out.find(c.line);
    ASSERT_NE(line, std::string::npos) << fake.out;
    size_t check = fake.out.find("NO POINTER ERRORS DETECTED.\n");
    if (c.status == 0) {
      EXPECT_LT(line, check) << fake.out;
      EXPECT_EQ(decoded().notes_of[1].lines,
                (std::vector<std::string>{"", old_line, old_line, old_line, old_line}));
    } else {
      EXPECT_EQ(fake.out, c.line);  // no check, no prompt
      EXPECT_TRUE(fs::exists(db + "/NOTES2.JNL"));
      fs::remove(db + "/NOTES2.JNL");
    }
    fs::current_path(start_folder);
    close_editor_files();  // the process ends: the next case builds its files anew
  }
}

// ---- sharing the database ----

// Every file of the run's folders, with its bytes.
std::map<std::string, std::string> all_files(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    files[e.path().string()] = read_whole_file(e.path().string());
  }
  return files;
}

// A run refused at start (a lock held by another GNMEMOS, an edit folder
// that cannot be entered, or none that the editor could be started in on
// NOTES.TXT) says why in one line, ends with 1 and changes no file: the
// WordPerfect set-up swap comes after the locks, NOTES.TXT later still.
TEST_F(ProgramTest, RefusedStartChangesNothing) {
  fs::create_directories(folder + "/wp");
  std::ofstream(folder + "/wp/wp{wp}.set") << "user";
  std::ofstream(start_folder + "/NOTES.TXT") << "the user's own file";
  auto configure_wp = [&](const std::string& edit) {
    std::ofstream(folder + "/prog/GNMEMOS.CFG", std::ios::binary)
        << "Word processor: wp51\r\nData: " << db << "\r\n-: -\r\nGNVFY: x\r\n-: -\r\nEdit: " << edit
        << "\r\n-: -\r\nOptions:\r\nCheck: N\r\nGNVFY: N\r\nCommand: " << folder << "/wp/wp\r\n";
  };
  struct Case {
    const char* why;
    std::string edit;
    int busy_lock;  // the k-th folder lock is held by process 4242
    std::string out;
    std::string start_problem = "";
  } cases[] = {
      {"the database in use", folder + "/edit", 1,
       "Another GNMEMOS (process 4242) is using this database; nothing was changed.\n"},
      {"the edit folder in use", folder + "/edit", 2,
       "Another GNMEMOS (process 4242) is using this edit folder; nothing was changed.\n"},
      {"a mistyped edit folder", folder + "/edti", 0,
       "The edit folder " + ascii_upper(folder) + "/EDTI cannot be used: No such file or directory.\n"},
      {"an edit folder too long to start the editor in", folder + "/edit", 0,
       "The edit folder " + ascii_upper(folder) + "/EDIT cannot be used: it is 300 characters long (" +
           ascii_upper(folder) + "/WP/WP, NOTES.TXT).\n",
       "it is 300 characters long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    configure_wp(c.edit);
    reset_editor_state();
    fake.out.clear();
    fake.commands.clear();
    fake.folder_locks = 0;
    fake.folder_lock_busy_at = c.busy_lock;
    fake.folder_lock_holder = 4242;
    fake.keys = "1\nq\n";
    fake.key_pos = 0;
    start_problem = c.start_problem;
    host.command_folder_problem = scripted_start_problem;
    fs::current_path(start_folder);
    const auto before = all_files(folder);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(fake.out, c.out);
    EXPECT_TRUE(fake.commands.empty());  // no copy of the set-up, no editor
    EXPECT_TRUE(all_files(folder) == before);
  }
}

TEST_F(ProgramTest, BothFoldersAreLockedBeforeTheSetupSwapAndTheDatabase) {
  configure("N");
  fake.keys = "q\n";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"folder " + ascii_upper(db), "folder ."}));
}

// A store waits for a reader of the notes file (a report, a tool), saying
// so after a second; after 30 seconds it stores nothing, keeps NOTES.TXT and
// asks for the next Rin.
TEST_F(ProgramTest, StoreWaitsForTheDataLock) {
  configure("N");
  const std::string waiting = "Waiting for another program to finish with the notes file...";
  struct Case {
    int busy_tries;  // -1: the lock stays busy
    bool stored;
  } cases[] = {{3, true}, {15, true}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busy_tries);
    ASSERT_EQ(build_database("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old text.\nperson 2 sex=F\n"),
              "");
    reset_editor_state();
    fake.out.clear();
    fake.lock_log.clear();
    fake.data_lock_busy = c.busy_tries;
    fake.keys = "1\nq\n";
    fake.key_pos = 0;
    fs::current_path(start_folder);
    EXPECT_EQ(run(), 0) << fake.out;
    fake.data_lock_busy = 0;
    EXPECT_EQ(fake.out.find(waiting) != std::string::npos, c.busy_tries != 3) << fake.out;
    EXPECT_EQ(fake.out.find("The notes file stayed busy; nothing was stored.\n") != std::string::npos,
              !c.stored);
    EXPECT_EQ(decoded().notes_of[1].lines,
              (std::vector<std::string>{"", c.stored ? "New text." : "Old text."}));
    if (c.stored) {
      EXPECT_EQ(fake.lock_log, (std::vector<std::string>{"folder " + ascii_upper(db), "folder .",
                                                         "write", "release"}));
    } else {
      EXPECT_NE(read_whole_file(folder + "/edit/NOTES.TXT").find("New text."), std::string::npos);
    }
  }
}

// The word processor of the refusal tests: its passes write these texts in
// turn after the title (the first a euro sign the notes file cannot store).
std::vector<std::string> passes;
size_t pass = 0;

bool passing_editor(const FakeCommand& c) {
  if (c.command != "EDITOR") return true;
  std::ofstream("NOTES.TXT", std::ios::binary) << "\r\ntitle\r\n\r\n" << passes.at(pass++) << "\r\n";
  return true;
}

TEST_F(ProgramTest, ARefusedTextIsEditedAgainOrLeftUnstored) {
  configure("N");
  host_set_charset(kCharsetUtf8);
  fake.on_command = passing_editor;
  const std::string euro = "Caf\xC3\xA9 \xE2\x82\xAC";
  struct Case {
    const char* why;
    std::vector<std::string> passes;
    std::string keys;
    std::vector<std::string> stored;  // Rin 1's notes at the end
    std::vector<std::string> stored2;  // Rin 2's
  } cases[] = {
      {"a key, then the euro sign removed", {euro, "Caf\xC3\xA9"}, "1\nxq\n", {"", "Caf\x82"}, {}},
      {"a key twice", {euro, euro, "ok"}, "1\nxyq\n", {"", "ok"}, {}},
      // The next Rin's cycle takes the next pass.
      {"Q: back to the Rin prompt, nothing stored", {euro, "ok"}, "1\nQ2\nq\n", {"", "Old text."},
       {"", "ok"}},
      {"the end of input at the refusal", {euro}, "1\n", {"", "Old text."}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    reset_editor_state();
    ASSERT_EQ(build_database("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old text.\nperson 2 sex=F\n"), "");
    passes = c.passes;
    pass = 0;
    fake.keys = c.keys;
    fake.key_pos = 0;
    fake.commands.clear();
    EXPECT_EQ(run(), 0) << fake.out << fake.err;
    EXPECT_EQ(pass, c.passes.size());  // every pass ran, on the same Rin's edit file
    EXPECT_EQ(decoded().notes_of[1].lines, c.stored);
    EXPECT_EQ(decoded().notes_of[2].lines, c.stored2);
  }
}

}  // namespace
