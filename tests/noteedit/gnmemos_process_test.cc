// GNMEMOS as a process: a copy of the executable with its GNMEMOS.CFG in a
// fresh folder, a database from the builder, and a word processor that is a
// small script, a stand-in wp, vim in tmux, or ed on the same standard input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testing/database_reader.h"
#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/tmux_session.h"
#include "testing/wait_for.h"
#include "tools/db_builder.h"

namespace {

namespace fs = std::filesystem;

void write_text(const std::string& path, const std::string& text, bool executable = false) {
  write_whole_file(path, text);
  if (executable) fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string host_name() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// A process number that no process has now: a shell that has ended.
std::string ended_process() {
  char line[32] = {};
  FILE* p = popen("sh -c 'echo $$'", "r");
  if (p == nullptr || fgets(line, sizeof line, p) == nullptr) line[0] = '\0';
  if (p != nullptr) pclose(p);
  std::string pid = line;
  return pid.substr(0, pid.find('\n'));
}

// As WordPerfect: /M-gnmmwp51 runs the start-up macro, which leaves the
// editor's set-up in wp{wp}.set; otherwise it edits NOTES.TXT and notes which
// set-up it ran with. WP_LONG makes it write an over-long line, WP_DROP
// deletes the edit file.
const char kStandInWp[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "if [ \"$1\" = /M-gnmmwp51 ]; then printf editor > \"$dir/wp{wp}.set\"; echo macro >> \"$dir/calls\"; exit 0; fi\n"
    "echo \"edit $(cat \"$dir/wp{wp}.set\") $*\" >> \"$dir/calls\"\n"
    "if [ -n \"$WP_DROP\" ]; then rm NOTES.TXT; exit 0; fi\n"
    "printf '\\r\\ntitle\\r\\n\\r\\nEdited by wp.\\r\\n' > NOTES.TXT\n"
    "if [ -n \"$WP_LONG\" ]; then printf '%081d\\r\\n' 0 >> NOTES.TXT; fi\n";

class GnmemosProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"prog", "db", "edit", "wp"}) fs::create_directories(root + "/" + d);
    fs::copy_file(GNMEMOS_PATH, root + "/prog/GNMEMOS");
  }

  void build(const std::string& description) {
    ASSERT_EQ(build_database_from_text(description, root + "/db"), "");
  }
  // GNMEMOS.CFG: word processor name and command, the two flags.
  void configure(const std::string& wp_name, const std::string& command, const std::string& check = "N",
                 const std::string& options = "", const std::string& run_gnvfy = "N") {
    write_text(root + "/prog/GNMEMOS.CFG",
               "Word processor: " + wp_name + "\r\nData directory: " + root + "/db\r\n-: -\r\n" +
                   "GNVFY directory: " + root + "/wp\r\n-: -\r\nEdit directory: " + root +
                   "/edit\r\n-: -\r\nOptions: " + options + "\r\nCheck pointers: " + check +
                   "\r\nRun GNVFY: " + run_gnvfy + "\r\nCommand: " + command + "\r\n");
  }
  // One person, and the stand-in WordPerfect with the user's set-up in
  // wp{wp}.set and the editor's in wp{gnmm}.set, for a run that swaps them.
  void set_up_wordperfect_swap() {
    build("person 1 sex=M\n");
    write_text(root + "/wp/wp", kStandInWp, true);
    write_text(root + "/wp/wp{wp}.set", "user");
    write_text(root + "/wp/wp{gnmm}.set", "editor");
    configure("WP51", root + "/wp/wp");
  }
  // `name` tells the files of runs made at the same time apart.
  ShellRun run(const std::string& input, const std::string& args = "", const std::string& env = "",
                const std::string& name = "") {
    const std::string in = root + "/input" + name, out = root + "/out" + name, err = root + "/err" + name;
    write_text(in, input);
    return run_shell("cd '" + root + "' && GN_CHARSET=cp437 " + env + " '" + root + "/prog/GNMEMOS' " + args +
                         " <'" + in + "'",
                     out, err);
  }
  DecodedDatabase decoded() {
    DecodedDatabase d;
    std::string error;
    EXPECT_TRUE(read_database(root + "/db", &d, &error)) << error;
    return d;
  }

  // The words that put a run under strace, every call `call` of it and of
  // the programs it starts failing with `error`, as on a file system whose
  // locks fail; its trace goes to strace<name>.log. (The sanitizer build's
  // leak check cannot run under ptrace: it is left out there.)
  std::string under_strace(const std::string& call, const char* error, const std::string& name) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -o '" + root + "/strace" +
           name + ".log' -e trace=" + call + " -e inject=" + call + ":error=" + error + " ";
  }

  // GNMEMOS started in the terminal of `t` from the run's folder, with HOME
  // there and GN_CHARSET=`charset` (unset when ""); when it ends, the shell
  // writes its status to status and the terminal's modes to stty, and waits.
  bool start_in_terminal(TmuxSession* t, const std::string& charset = "cp437") {
    return t->start("cd '" + root + "' && " + (charset.empty() ? "unset GN_CHARSET; " : "GN_CHARSET=" + charset + " ") +
                    "HOME='" + root + "' '" + root + "/prog/GNMEMOS'; echo $? > '" + root + "/status'; stty -a > '" +
                    root + "/stty'; sleep 30");
  }

  ScratchFolder scratch{"gnmemos_proc"};
  std::string root = scratch.path();
};

// ---- the worked example of the import ----

const char kExample[] =
    "person 1 sex=M\nperson 2 sex=F\nperson 3 sex=M\nperson 4 sex=F\nperson 5 sex=M\n"
    "person 6 sex=F\nperson 7 sex=M\nperson 8 sex=F\nperson 9 sex=M\nperson 10 sex=F\n"
    "person 11 sex=M\nperson 12 sex=F name=\"Ines /Mardo/\"\nnote:\n| Born in Ohio.\n"
    "person 13 sex=M\nperson 14 sex=F\nperson 15 sex=M\nperson 16 sex=F\n"
    "notes chain 12 7,9\nrecords notes 31\n";

// The word processor of the worked example: puts the prepared text in place.
const char kCopyEditor[] = "#!/bin/sh\ncat \"$GNM_TEXT\" > NOTES.TXT\n";

std::string edited_text(int lines) {
  std::string text = "\r\nIns MARDO-12 (notes)\r\n\r\n";
  for (int i = 0; i < lines; ++i) {
    std::string line = "Line " + std::to_string(i) + " ";
    text += line + std::string(79 - line.size(), 'x') + "\r\n";
  }
  return text;
}

TEST_F(GnmemosProcess, WorkedExampleOfTheImport) {
  struct Case {
    const char* reuse;
    int rin, lines;
    std::vector<uint16_t> chain, reuse_after;
    uint16_t count;
  } cases[] = {
      {"reuse 20,21\n", 12, 0, {}, {7, 9, 20, 21}, 30},
      {"reuse 20,21\n", 12, 1, {7}, {9, 20, 21}, 30},
      {"reuse 20,21\n", 12, 4, {7, 9}, {20, 21}, 30},
      {"reuse 20,21\n", 12, 10, {7, 9, 20, 21}, {}, 30},
      {"reuse 20,21\n", 12, 13, {7, 9, 20, 21, 31}, {}, 31},
      {"reuse 20,21\n", 15, 1, {20}, {21}, 30},
      {"", 15, 1, {31}, {}, 31},
      {"", 15, 4, {31, 32}, {}, 32},
  };
  write_text(root + "/wp/copy_editor", kCopyEditor, true);
  configure("EDIT", root + "/wp/copy_editor");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rin) + " " + std::to_string(c.lines) + " " + c.reuse);
    fs::remove_all(root + "/db");
    build(std::string(kExample) + c.reuse);
    write_text(root + "/text", edited_text(c.lines));
    ShellRun r = run(std::to_string(c.rin) + "\nq\n", "", "GNM_TEXT='" + root + "/text'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    DecodedDatabase d = decoded();
    EXPECT_EQ(d.person(c.rin).first_note, c.chain.empty() ? 0 : c.chain[0]);
    if (!c.chain.empty()) {
      EXPECT_EQ(d.notes_of[c.rin].records, c.chain);
      EXPECT_EQ(d.notes_of[c.rin].lines.size(), static_cast<size_t>(c.lines) + 1);
    }
    EXPECT_EQ(d.reuse_chain, c.reuse_after);
    EXPECT_EQ(d.notes_count, c.count);
    EXPECT_EQ(d.notes_records, c.count + 1u);
    for (uint16_t free_record : c.reuse_after) {
      for (size_t i = 2; i < 256; ++i) ASSERT_EQ(d.notes[free_record][i], 0);
    }
  }
}

// GNVFY is gncheck: configuration line 4 names its folder (here a link named
// gnvfy, as the build installs it), "Run GNVFY: Y" runs it at the end on the
// data folder of the run (the command line's here, not line 2's). Its status
// is not examined: the errors it finds leave GNMEMOS's end as it was.
TEST_F(GnmemosProcess, RunGnvfyChecksTheRunsDatabaseAtTheEnd) {
  build("person 1 sex=M name=\"Adam /Abel/\"\n");
  ASSERT_EQ(build_database_from_text("person 1 sex=M name=\"Adam /Abel/\"\nrecords notes 5\n", root + "/other"),
            "");
  fs::create_symlink(GNCHECK_PATH, root + "/wp/gnvfy");
  configure("EDIT", "true", "N", "", "Y");
  ShellRun r = run("Q\n", root + "/other");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const size_t running = r.out.find("RUNNING GNVFY\n");
  ASSERT_NE(running, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Checking the database in " + root + "/other.\n", running), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error: Pointer error: Note record 4 is not assigned.\n", running), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ERRORS FOUND in the database in " + root + "/other.\n", running), std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "");
}

// GNVFY's folder (line 4) is handed to the command layer apart from any
// command text: a folder with a blank or a quote names the program as it is.
// One without a gnvfy cannot start it: the message, a key, status 1.
TEST_F(GnmemosProcess, GnvfyInAFolderWithBlanksOrQuotes) {
  build("person 1 sex=M name=\"Adam /Abel/\"\n");
  struct Case {
    const char* folder;
    bool present;
  } cases[] = {{"GNVFY tools", true}, {"ann's tools", true}, {"it's \"here\" $(x) `y`", true}, {"empty", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = root + "/" + c.folder;
    fs::create_directories(folder);
    if (c.present) fs::create_symlink(GNCHECK_PATH, folder + "/gnvfy");
    write_text(root + "/prog/GNMEMOS.CFG",
               "Word processor: EDIT\r\nData directory: " + root + "/db\r\n-: -\r\nGNVFY directory: " + folder +
                   "\r\n-: -\r\nEdit directory: " + root + "/edit\r\n-: -\r\nOptions: \r\nCheck pointers: N\r\n" +
                   "Run GNVFY: Y\r\nCommand: true\r\n");
    ShellRun r = run("Q\n");
    if (c.present) {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_NE(r.out.find("Checking the database in " + root + "/db.\n", r.out.find("RUNNING GNVFY\n")),
                std::string::npos)
          << r.out << r.err;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "Error calling COMMAND.COM or the gnvfy.exe.: No such file or directory\n");
      EXPECT_NE(r.out.find("\nHit any key to terminate program.\n"), std::string::npos) << r.out;
    }
  }
}

TEST_F(GnmemosProcess, OverLongLineLeavesBothFilesAsTheyWere) {
  build(std::string(kExample) + "reuse 20,21\n");
  write_text(root + "/wp/copy_editor", kCopyEditor, true);
  configure("EDIT", root + "/wp/copy_editor");
  write_text(root + "/text", edited_text(12) + std::string(80, 'y') + "\r\n");
  std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");
  ShellRun r = run("15\nq\n", "", "GNM_TEXT='" + root + "/text'");
  EXPECT_EQ(r.status, 254);
  EXPECT_NE(r.out.find("Edited line greater than 79 text characters, program terminated.\n"),
            std::string::npos);
  // After the bells, where the text is: it is not lost.
  EXPECT_NE(r.out.find("\a\a\a\aYour text is kept in " + root +
                       "/edit/NOTES.TXT; shorten the line and store it again.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(read_whole_file(root + "/edit/NOTES.TXT"), read_whole_file(root + "/text"));
  EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
}

// ---- hostile surroundings ----

// Started with standard output, error or input closed, the program's console
// text must not land in a database file that took the free number.
TEST_F(GnmemosProcess, ClosedStandardDescriptorsLeaveTheDatabaseAsItWas) {
  build(std::string(kExample) + "reuse 20,21\n");
  write_text(root + "/wp/copy_editor", kCopyEditor, true);
  configure("EDIT", root + "/wp/copy_editor");
  const std::string indiv = read_whole_file(root + "/db/INDIV2.DAT");
  const std::string notes = read_whole_file(root + "/db/NOTES2.DAT");
  const std::string name = read_whole_file(root + "/db/NAME2.DAT");
  struct Case {
    const char* redirections;
    const char* input;  // "" for none
  } cases[] = {
      {">&- 2>/dev/null", "q\n"},         // the prompt on standard output
      {">/dev/null 2>&-", "99\n0\nq\n"},  // "Rin out of range" on standard error
      {"<&- >&- 2>&-", ""},                // all three closed
  };
  write_text(root + "/input", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    write_text(root + "/input", c.input);
    std::string in = std::string(c.input).empty() ? "" : " <'" + root + "/input'";
    std::string command = "cd '" + root + "' && '" + root + "/prog/GNMEMOS'" + in + " " + c.redirections;
    int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
    EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
    EXPECT_EQ(read_whole_file(root + "/db/NAME2.DAT"), name);
  }
}

// ---- the editor's verdict, and files changed while it ran ----

// The word processor: writes the prepared text, then does what GNM_ACTION
// says (in the edit folder, with DB the data folder).
const char kActingEditor[] = "#!/bin/sh\ncat \"$GNM_TEXT\" > NOTES.TXT\neval \"$GNM_ACTION\"\n";

TEST_F(GnmemosProcess, NothingIsStoredAfterAFailingEditorOrFilesChangedUnderTheProgram) {
  const std::string replaced =
      " was replaced or changed by another program while the notes were edited; nothing was stored.\n";
  struct Case {
    const char* why;
    const char* action;
    int status;
    std::string said;
    const char* notes_after;  // "same", "gone" or "grown"
  } cases[] = {
      {"the editor cut the text and ended with 1",
       "printf '\\r\\ntitle\\r\\n\\r\\ncut\\r\\n' > NOTES.TXT; exit 1", 0,
       "The word processor ended with status 1; the notes were not stored.\n", "same"},
      {"the editor was killed", "exec kill -9 $$", 0,
       "The word processor was ended by signal 9; the notes were not stored.\n", "same"},
      {"NOTES2.DAT replaced by a copy", "cp \"$DB/NOTES2.DAT\" \"$DB/n.tmp\" && mv \"$DB/n.tmp\" \"$DB/NOTES2.DAT\"", 1,
       "NOTES2.DAT" + replaced, "same"},
      {"NOTES2.DAT deleted", "rm \"$DB/NOTES2.DAT\"", 1, "NOTES2.DAT" + replaced, "gone"},
      {"NOTES2.DAT made longer", "head -c 256 /dev/zero >> \"$DB/NOTES2.DAT\"", 1, "NOTES2.DAT" + replaced,
       "grown"},
      {"INDIV2.DAT replaced by a copy", "cp \"$DB/INDIV2.DAT\" \"$DB/i.tmp\" && mv \"$DB/i.tmp\" \"$DB/INDIV2.DAT\"", 1,
       "INDIV2.DAT" + replaced, "same"},
  };
  write_text(root + "/wp/editor", kActingEditor, true);
  configure("EDIT", root + "/wp/editor");
  write_text(root + "/text", edited_text(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(root + "/db");
    build(std::string(kExample) + "reuse 20,21\n");
    const std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");
    write_text(root + "/action", c.action);
    ShellRun r = run("12\nq\n", "",
                      "GNM_TEXT='" + root + "/text' DB='" + root + "/db' GNM_ACTION=\"$(cat '" + root + "/action')\"");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
    const std::string notes_after = std::string(c.notes_after) == "gone" ? ""
                                    : std::string(c.notes_after) == "grown" ? notes + std::string(256, '\0')
                                                                            : notes;
    EXPECT_TRUE(read_whole_file(root + "/db/NOTES2.DAT") == notes_after);
    if (c.status == 1) {
      EXPECT_EQ(read_whole_file(root + "/edit/NOTES.TXT"), read_whole_file(root + "/text"));  // kept as written
    } else {
      EXPECT_NE(r.out.find("[1 to 16 / Q]", r.out.find(c.said)), std::string::npos);  // the prompt again
    }
  }
}

// ---- two programs on one database ----

// The word processor of a run that stays in its editor until told to go on.
const char kWaitingEditor[] =
    "#!/bin/sh\n"
    "echo editing > \"$GNM_DIR/editing\"\n"
    "i=0; while [ ! -e \"$GNM_DIR/go\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
    "cat \"$GNM_TEXT\" > NOTES.TXT\n";

// The process number in "Another GNMEMOS (process N) ..." names a GNMEMOS.
bool names_a_running_gnmemos(const std::string& out) {
  const std::string lead = "Another GNMEMOS (process ";
  size_t at = out.find(lead);
  if (at == std::string::npos) return false;
  std::string comm = read_whole_file("/proc/" + std::to_string(std::atoi(out.c_str() + at + lead.size())) + "/comm");
  return comm == "GNMEMOS\n";
}

// Run A waits in its editor over Rin 12's notes; a second run on the same
// database, and one on another database with the same edit folder, are
// refused at once and change nothing; A then stores its own text.
TEST_F(GnmemosProcess, SecondRunOnTheSameDatabaseOrEditFolderIsRefused) {
  build(std::string(kExample) + "reuse 20,21\n");
  fs::copy(root + "/db", root + "/db2");
  write_text(root + "/wp/editor", kWaitingEditor, true);
  configure("EDIT", root + "/wp/editor");
  write_text(root + "/text", edited_text(1));
  const std::string env = "GNM_DIR='" + root + "' GNM_TEXT='" + root + "/text'";
  ShellRun a;
  std::thread first([&] { a = run("12\nq\n", "", env, "_a"); });
  ASSERT_TRUE(wait_for([&] { return fs::exists(root + "/editing"); }));
  const std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");
  const std::string edit_file = read_whole_file(root + "/edit/NOTES.TXT");

  ShellRun same_db = run("4\nq\n", "", env, "_b");
  EXPECT_EQ(same_db.status, 1);
  EXPECT_NE(same_db.out.find(" is using this database; nothing was changed.\n"), std::string::npos) << same_db.out;
  EXPECT_TRUE(names_a_running_gnmemos(same_db.out)) << same_db.out;
  ShellRun same_edit = run("4\nq\n", root + "/db2", env, "_c");
  EXPECT_EQ(same_edit.status, 1);
  EXPECT_NE(same_edit.out.find(" is using this edit folder; nothing was changed.\n"), std::string::npos)
      << same_edit.out;
  EXPECT_TRUE(names_a_running_gnmemos(same_edit.out)) << same_edit.out;
  EXPECT_EQ(read_whole_file(root + "/edit/NOTES.TXT"), edit_file);  // A's export, not Rin 4's
  EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);

  write_text(root + "/go", "");
  first.join();
  EXPECT_EQ(a.status, 0) << a.out << a.err;
  EXPECT_EQ(decoded().notes_of[12].lines.size(), 2u);
}

// The same where flock fails (ENOLCK, as NFS without its lock daemon
// answers): the lock files GNMEMOS.LCK in the data and edit folders stand
// in, so the second run is refused as before and told so, and the first
// removes both files at its end.
TEST_F(GnmemosProcess, SecondRunIsRefusedWhereTheFileSystemHasNoFolderLocks) {
  if (!have_program("strace")) GTEST_SKIP() << "strace is not installed";
  build(std::string(kExample) + "reuse 20,21\n");
  fs::copy(root + "/db", root + "/db2");
  write_text(root + "/wp/editor", kWaitingEditor, true);
  configure("EDIT", root + "/wp/editor");
  write_text(root + "/text", edited_text(1));
  const std::string env = "GNM_DIR='" + root + "' GNM_TEXT='" + root + "/text'";
  ShellRun a;
  std::thread first([&] { a = run("12\nq\n", "", env + " " + under_strace("flock", "ENOLCK", "_a"), "_a"); });
  ASSERT_TRUE(wait_for([&] { return fs::exists(root + "/editing"); })) << read_whole_file(root + "/err_a");
  EXPECT_TRUE(fs::exists(root + "/db/GNMEMOS.LCK"));
  EXPECT_TRUE(fs::exists(root + "/edit/GNMEMOS.LCK"));
  const std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");

  ShellRun same_db = run("4\nq\n", "", env + " " + under_strace("flock", "ENOLCK", "_b"), "_b");
  EXPECT_EQ(same_db.status, 1);
  EXPECT_NE(same_db.out.find(" is using this database; nothing was changed.\n"), std::string::npos) << same_db.out;
  EXPECT_TRUE(names_a_running_gnmemos(same_db.out)) << same_db.out;
  EXPECT_EQ(same_db.err, "The file system of " + root + "/db gives no locks; lock files stand in for them there.\n");
  ShellRun same_edit = run("4\nq\n", root + "/db2", env + " " + under_strace("flock", "ENOLCK", "_c"), "_c");
  EXPECT_EQ(same_edit.status, 1);
  EXPECT_NE(same_edit.out.find(" is using this edit folder; nothing was changed.\n"), std::string::npos)
      << same_edit.out;
  EXPECT_TRUE(names_a_running_gnmemos(same_edit.out)) << same_edit.out;
  EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
  EXPECT_FALSE(fs::exists(root + "/db2/GNMEMOS.LCK"));  // the refused run removed its own

  write_text(root + "/go", "");
  first.join();
  EXPECT_EQ(a.status, 0) << a.out << a.err;
  EXPECT_EQ(decoded().notes_of[12].lines.size(), 2u);
  EXPECT_FALSE(fs::exists(root + "/db/GNMEMOS.LCK"));
  EXPECT_FALSE(fs::exists(root + "/edit/GNMEMOS.LCK"));
}

// Lock files found at the start where flock fails: one of a process that no
// longer runs (a crash) is taken over with one line and the run goes on;
// one of another host is refused, naming the file to remove once that host
// is down, and nothing changes.
TEST_F(GnmemosProcess, StaleLockFilesAreTakenOverAndAnotherHostsRefused) {
  if (!have_program("strace")) GTEST_SKIP() << "strace is not installed";
  build(std::string(kExample) + "reuse 20,21\n");
  write_text(root + "/wp/copy_editor", kCopyEditor, true);
  configure("EDIT", root + "/wp/copy_editor");
  write_text(root + "/text", edited_text(4));
  const std::string lock = root + "/db/GNMEMOS.LCK";
  const std::string gone = ended_process();
  write_text(lock, gone + " 1.1 " + host_name() + "\n");
  ShellRun r = run("12\nq\n", "", "GNM_TEXT='" + root + "/text' " + under_strace("flock", "ENOLCK", ""));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("Took over the lock file " + lock + " of process " + gone + ", which no longer runs.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(decoded().notes_of[12].records, (std::vector<uint16_t>{7, 9}));
  EXPECT_FALSE(fs::exists(lock));

  write_text(lock, "4242 99 elsewhere\n");
  const std::string notes = read_whole_file(root + "/db/NOTES2.DAT");
  r = run("12\nq\n", "", "GNM_TEXT='" + root + "/text' " + under_strace("flock", "ENOLCK", ""));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Another GNMEMOS (process 4242 on host elsewhere) is using this database; nothing was "
                       "changed.\nRemove " + lock + " once host elsewhere is down.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(read_whole_file(lock), "4242 99 elsewhere\n");
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
}

// Where the notes file's lock calls fail (EINVAL), a store makes NOTES2.LCK
// while it writes: a reader waits while it exists (here the stand-in holds
// it for as long as the test says) and reads once it is gone; a store of
// GNMEMOS itself leaves no lock file behind.
TEST_F(GnmemosProcess, ReaderWaitsForAStoreWhereTheFileSystemHasNoDataLocks) {
  if (!have_program("strace")) GTEST_SKIP() << "strace is not installed";
  build(std::string(kExample) + "reuse 20,21\n");
  const std::string ready = root + "/ready", go = root + "/go";
  ASSERT_EQ(std::system((under_strace("fcntl", "EINVAL", "_holder") + "'" GN_LOCK_HOLDER "' '" + root +
                         "/db/NOTES2.DAT' write '" + ready + "' '" + go + "' &")
                            .c_str()),
            0);
  ASSERT_TRUE(wait_for([&] { return fs::exists(ready); }));
  EXPECT_TRUE(fs::exists(root + "/db/NOTES2.LCK"));
  const std::string gncheck = std::string("GN_CHARSET=cp437 ") + under_strace("fcntl", "EINVAL", "_check") + "'" +
                              GNCHECK_PATH + "' ";
  std::thread check([&] {
    std::system((gncheck + "--quiet '" + root + "/db' >'" + root + "/check.out' 2>'" + root + "/check.err'").c_str());
  });
  EXPECT_TRUE(wait_for([&] {
    return read_whole_file(root + "/check.err").find("Waiting for another program to finish with the notes file...\n") !=
           std::string::npos;
  })) << read_whole_file(root + "/check.err");
  EXPECT_EQ(read_whole_file(root + "/check.out"), "");  // nothing read while the store writes
  write_text(go, "");
  check.join();
  EXPECT_NE(read_whole_file(root + "/check.out").find("Findings: "), std::string::npos);
  EXPECT_FALSE(fs::exists(root + "/db/NOTES2.LCK"));

  // GNMEMOS storing by its lock file. The word processor is cp, started
  // without a shell script (the injected failure would stop the shell's own
  // calls of fcntl).
  write_text(root + "/edit/TEXT.TXT", edited_text(4));
  configure("EDIT", "cp TEXT.TXT NOTES.TXT");
  ShellRun r = run("12\nq\n", "", under_strace("fcntl", "EINVAL", "_store"));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "The file system of " + root + "/db gives no locks; lock files stand in for them there.\n");
  EXPECT_EQ(decoded().notes_of[12].records, (std::vector<uint16_t>{7, 9}));
  EXPECT_FALSE(fs::exists(root + "/db/NOTES2.LCK"));
}

// While a report reads the notes file (a stand-in that takes the same lock
// for reading), a store waits, says so after a second, and stores once the
// report is done.
TEST_F(GnmemosProcess, StoreWaitsWhileAReportReadsTheNotesFile) {
  build(std::string(kExample) + "reuse 20,21\n");
  write_text(root + "/wp/copy_editor", kCopyEditor, true);
  configure("EDIT", root + "/wp/copy_editor");
  write_text(root + "/text", edited_text(4));
  const std::string ready = root + "/ready", go = root + "/go";
  ASSERT_EQ(std::system(("'" GN_LOCK_HOLDER "' '" + root + "/db/NOTES2.DAT' read '" + ready + "' '" + go + "' &")
                            .c_str()),
            0);
  ASSERT_TRUE(wait_for([&] { return fs::exists(ready); }));
  const std::string notes = read_whole_file(root + "/db/NOTES2.DAT");
  ShellRun r;
  std::thread store([&] { r = run("12\nq\n", "", "GNM_TEXT='" + root + "/text'"); });
  EXPECT_TRUE(wait_for([&] {
    return read_whole_file(root + "/out").find("Waiting for another program to finish with the notes file...") !=
           std::string::npos;
  }));
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);  // nothing stored while the report reads
  write_text(go, "");
  store.join();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(decoded().notes_of[12].records, (std::vector<uint16_t>{7, 9}));
}

// gncheck beside a running GNMEMOS: the repair is refused while GNMEMOS holds
// its database; the check reads under the data lock, so it waits while a
// store holds it for writing (a stand-in that takes the same lock) and checks
// once the store is done.
TEST_F(GnmemosProcess, GncheckKeepsToTheLocksOfARunningGnmemos) {
  build(std::string(kExample) + "reuse 20,21\n");
  write_text(root + "/wp/editor", kWaitingEditor, true);
  configure("EDIT", root + "/wp/editor");
  write_text(root + "/text", edited_text(1));
  const std::string env = "GNM_DIR='" + root + "' GNM_TEXT='" + root + "/text'";
  const std::string gncheck = std::string("GN_CHARSET=cp437 '") + GNCHECK_PATH + "' ";
  ShellRun a;
  std::thread first([&] { a = run("12\nq\n", "", env, "_a"); });
  ASSERT_TRUE(wait_for([&] { return fs::exists(root + "/editing"); }));
  const std::string notes = read_whole_file(root + "/db/NOTES2.DAT");
  const std::string repair = gncheck + "--fix-notes '" + root + "/db' >'" + root + "/fix.out' 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(repair.c_str())), 1);
  const std::string fix_out = read_whole_file(root + "/fix.out");
  EXPECT_EQ(fix_out.find("Another GNMEMOS or gncheck --fix-notes (process "), 0u) << fix_out;
  EXPECT_NE(fix_out.find(") is using this database; nothing was changed.\n"), std::string::npos) << fix_out;
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
  write_text(root + "/go", "");
  first.join();
  EXPECT_EQ(a.status, 0) << a.out << a.err;

  const std::string ready = root + "/ready", go = root + "/go2";
  ASSERT_EQ(std::system(("'" GN_LOCK_HOLDER "' '" + root + "/db/NOTES2.DAT' write '" + ready + "' '" + go + "' &")
                            .c_str()),
            0);
  ASSERT_TRUE(wait_for([&] { return fs::exists(ready); }));
  std::thread check([&] {
    std::system((gncheck + "--quiet '" + root + "/db' >'" + root + "/check.out' 2>'" + root + "/check.err'").c_str());
  });
  EXPECT_TRUE(wait_for([&] {
    return read_whole_file(root + "/check.err") == "Waiting for another program to finish with the notes file...\n";
  }));
  EXPECT_EQ(read_whole_file(root + "/check.out"), "");  // nothing read while the store writes
  write_text(go, "");
  check.join();
  EXPECT_NE(read_whole_file(root + "/check.out").find("Findings: "), std::string::npos);
}

TEST_F(GnmemosProcess, AnEditorThatCannotBeFoundOrRunStoresNothing) {
  build("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old text.\nperson 2 sex=F\n");
  // An editor that is there but cannot be run: its interpreter is no program.
  write_text(root + "/wp/not-a-program", "text\n");
  write_text(root + "/wp/notes-editor", "#!" + root + "/wp/not-a-program\n", true);
  // One that may not be run at all (no x bit); the command names it in
  // capitals, as GNMEMOS.CFG's values are, so it is found case-blind.
  write_text(root + "/wp/plain-editor", "#!/bin/sh\n");
  struct Case {
    std::string command, system_text;
  } cases[] = {
      {"VMI NOTES.TXT", "No such file or directory"},
      {root + "/wp/no-such-editor NOTES.TXT", "No such file or directory"},
      {root + "/wp/notes-editor NOTES.TXT", "Permission denied"},
      {root + "/wp/plain-editor NOTES.TXT", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    configure("EDIT", c.command);
    std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");
    ShellRun r = run("1\nq\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error calling COMMAND.COM or the word processor.: " + c.system_text + "\n"),
              std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\nHit any key to terminate program.\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
    EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
  }
}

// ---- the WordPerfect set-up swap, with a stand-in wp ----

TEST_F(GnmemosProcess, SetupSwapOfWordPerfect) {
  build("person 1 sex=M name=\"Ann /Lee/\"\nperson 2 sex=F\n");
  write_text(root + "/wp/wp", kStandInWp, true);
  write_text(root + "/wp/wp{wp}.set", "user");
  configure("wp51", root + "/wp/wp", "N", "/d");
  const std::string calls = root + "/wp/calls";

  ShellRun first = run("1\nq\n");
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(read_whole_file(calls), "macro\nedit editor /D\n");  // options arrive upper-cased
  EXPECT_EQ(read_whole_file(root + "/wp/wp{gnmm}.set"), "editor");
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "user");
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Edited by wp."}));

  // Later runs copy the editor's set-up without the macro, and every end puts
  // the user's back: a quit at the first prompt and each fatal message.
  struct Case {
    const char* why;
    const char* input;
    const char* args;
    const char* env;
    int status;
    const char* calls;
  } cases[] = {
      {"quit at the first prompt", "q\n", "", "", 0, ""},
      {"end of input at the first prompt", "", "", "", 0, ""},
      {"normal end after a cycle", "2\nq\n", "", "", 0, "edit editor /D\n"},
      {"an over-long line", "2\n", "", "WP_LONG=1", 254, "edit editor /D\n"},
      {"no edit file", "2\n", "", "WP_DROP=1", 1, "edit editor /D\n"},
      {"too many arguments", "q\n", "a b c d", "", 1, ""},
      {"a database file missing", "q\n", "/nowhere", "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove(calls);
    ShellRun r = run(c.input, c.args, c.env);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_EQ(read_whole_file(calls), c.calls);
    EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "user");
    EXPECT_EQ(read_whole_file(root + "/wp/wp{pw}.set"), "user");
  }
}

// A GNMEMOS with the WordPerfect swap made, waiting at its first prompt for
// a line from a pipe, is sent `signal`; returns its wait status.
int signalled_at_the_prompt(const std::string& root, int signal) {
  int to_child[2];
  if (pipe(to_child) != 0) return -1;
  std::string out_path = root + "/out";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], 0);
    close(to_child[1]);
    FILE* out = std::fopen(out_path.c_str(), "w");
    dup2(fileno(out), 1);
    setenv("GN_CHARSET", "cp437", 1);
    execl((root + "/prog/GNMEMOS").c_str(), "GNMEMOS", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  // The prompt is written before the first line is read.
  EXPECT_TRUE(wait_for([&] { return read_whole_file(out_path).find("[1 to 1 / Q]") != std::string::npos; }));
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "editor");
  kill(pid, signal);
  int raw = 0;
  waitpid(pid, &raw, 0);
  close(to_child[1]);
  return raw;
}

TEST_F(GnmemosProcess, TerminationSignalAtThePromptRestoresTheSetup) {
  set_up_wordperfect_swap();
  int raw = signalled_at_the_prompt(root, SIGTERM);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 128 + SIGTERM);
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "user");
}

TEST_F(GnmemosProcess, RunKilledOutrightLeavesTheUsersSetupForTheNextRun) {
  set_up_wordperfect_swap();
  // kill -9: no exit hook runs, the editor's set-up stays in wp{wp}.set.
  int raw = signalled_at_the_prompt(root, SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(raw));
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "editor");
  EXPECT_EQ(read_whole_file(root + "/wp/wp{pw}.set"), "user");

  // The next run does not save the editor's set-up as the user's, edits with
  // the editor's, and puts the user's back at its end.
  ShellRun r = run("1\nq\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(read_whole_file(root + "/wp/calls"), "edit editor \n");
  EXPECT_EQ(read_whole_file(root + "/wp/wp{pw}.set"), "user");
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "user");
}

// ---- round trips through real editors ----

TEST_F(GnmemosProcess, RoundTripThroughEdOnTheSameInput) {
  if (!have_program("ed")) GTEST_SKIP() << "ed is not installed";
  build("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old line.\nperson 2 sex=F\nreuse 3\n");
  // The command layer finds ED along PATH whatever its case; the file name
  // arrives upper-cased, as the export spelled it.
  configure("EDIT", "ed NOTES.TXT", "Y");
  ShellRun r = run(
      "\n"          // any key after the first check
      "1\n"         // the Rin
      "$a\nEd line.\n.\nw\nq\n"  // ed's commands, read from the same input
      "q\n"         // quit
      "\n");        // any key after the second check
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  size_t first = r.out.find("NO POINTER ERRORS DETECTED.");
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NO POINTER ERRORS DETECTED.", first + 1), std::string::npos) << r.out;
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Old line.", "Ed line."}));
}

TEST_F(GnmemosProcess, RoundTripThroughVimInATerminal) {
  if (!have_tmux() || !have_program("vim")) GTEST_SKIP() << "tmux or vim is not installed";
  build("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old line.\nperson 2 sex=F\nreuse 3\n");
  // vim's own options would arrive upper-cased, so a small wrapper gives them.
  write_text(root + "/wp/vimedit", "#!/bin/sh\nexec vim -u NONE -i NONE -N \"$@\"\n", true);
  configure("EDIT", root + "/wp/vimedit NOTES.TXT", "Y");
  TmuxSession t;
  ASSERT_TRUE(start_in_terminal(&t));

  ASSERT_TRUE(t.wait_for_text("Hit any key to continue.")) << t.screen();
  EXPECT_NE(t.screen().find("NO POINTER ERRORS DETECTED."), std::string::npos) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("Space"));
  ASSERT_TRUE(t.wait_for_text("[1 to 2 / Q]:")) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("1 Enter"));
  ASSERT_TRUE(t.wait_for_text("Ann LEE-1 (notes)")) << t.screen();
  t.keys("G o 'Vim line.' Escape");
  t.keys("':wq' Enter");
  ASSERT_TRUE(t.wait_for_text("[1 to 2 / Q]:")) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("q Enter"));
  ASSERT_TRUE(t.wait_for_text("Hit any key to continue.")) << t.screen();
  EXPECT_NE(t.screen().find("NO POINTER ERRORS DETECTED."), std::string::npos) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("Space"));
  ASSERT_TRUE(wait_for([&] { return read_whole_file(root + "/status") == "0\n"; })) << t.screen();
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Old line.", "Vim line."}));
  EXPECT_EQ(decoded().reuse_chain, std::vector<uint16_t>{3});
}

// ---- the edit file in UTF-8 ----

// PC letters 0x81, 0x82, 0x94, 0xE1 and a box-drawing line (0xC4), written
// in UTF-8 as the builder reads them.
const char kLetters[] =
    "person 1 sex=M name=\"J\xC3\xBCrgen /M\xC3\xBCller/\"\n"
    "note:\n| Stra\xC3\x9F" "e in K\xC3\xB6ln \xE2\x94\x80\n"
    "person 2 sex=F\n";

TEST_F(GnmemosProcess, Utf8EditFileWithAScriptedEditor) {
  build(kLetters);
  // Keeps what it was given, then writes the prepared text.
  write_text(root + "/wp/utf8_editor", "#!/bin/sh\ncp NOTES.TXT seen.txt\ncat \"$GNM_TEXT\" > NOTES.TXT\n",
             true);
  configure("EDIT", root + "/wp/utf8_editor");
  write_text(root + "/text", "\r\ntitle\r\n\r\nCaf\xC3\xA9 \xCE\xB2 \xE2\x94\x80\r\n");
  ShellRun r = run("1\nq\n", "", "GN_CHARSET=utf-8 GNM_TEXT='" + root + "/text'");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(read_whole_file(root + "/edit/seen.txt"),
            "\r\nJ\xC3\xBCrgen M\xC3\xBCLLER-1 (notes)\r\n\r\nStra\xC3\x9F" "e in K\xC3\xB6ln \xE2\x94\x80\r\n");
  EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Caf\x82 \xE1 \xC4"}));

  // A euro sign: the message, and at the end of input nothing is stored.
  std::string indiv = read_whole_file(root + "/db/INDIV2.DAT"), notes = read_whole_file(root + "/db/NOTES2.DAT");
  write_text(root + "/text", "\r\ntitle\r\n\xE2\x82\xAC\r\n");
  r = run("1\n", "", "GN_CHARSET=utf-8 GNM_TEXT='" + root + "/text'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Line 3 of NOTES.TXT holds U+20AC (\xE2\x82\xAC), which the notes file cannot store; "
                       "nothing was stored.\nHit any key to edit the notes again, or Q to leave them unstored.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(read_whole_file(root + "/db/INDIV2.DAT"), indiv);
  EXPECT_EQ(read_whole_file(root + "/db/NOTES2.DAT"), notes);
  EXPECT_EQ(read_whole_file(root + "/edit/NOTES.TXT"), "\r\ntitle\r\n\xE2\x82\xAC\r\n");
}

TEST_F(GnmemosProcess, Utf8RoundTripThroughVimInATerminal) {
  if (!have_tmux() || !have_program("vim")) GTEST_SKIP() << "tmux or vim is not installed";
  build(kLetters);
  write_text(root + "/wp/vimedit", "#!/bin/sh\nexec vim -u NONE -i NONE -N \"$@\"\n", true);
  configure("EDIT", root + "/wp/vimedit NOTES.TXT");
  TmuxSession t(true);
  // GN_CHARSET unset: the locale's UTF-8 decides.
  ASSERT_TRUE(start_in_terminal(&t, ""));
  auto database_files = [&] { return read_whole_file(root + "/db/INDIV2.DAT") + read_whole_file(root + "/db/NOTES2.DAT"); };

  ASSERT_TRUE(t.wait_for_text("[1 to 2 / Q]:")) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("1 Enter"));
  // The exported letters are letters on the screen.
  ASSERT_TRUE(t.wait_for_text("J\xC3\xBCrgen M\xC3\xBCLLER-1 (notes)")) << t.screen();
  EXPECT_NE(t.screen().find("Stra\xC3\x9F" "e in K\xC3\xB6ln \xE2\x94\x80"), std::string::npos) << t.screen();
  std::string before = database_files();
  t.keys("G o");
  t.keys("-l 'Caf\xC3\xA9 \xE2\x82\xAC'");
  t.keys("Escape ':wq' Enter");
  ASSERT_TRUE(t.wait_for_text("Hit any key to edit the notes again, or Q to leave them unstored.")) << t.screen();
  EXPECT_NE(t.screen().find("Line 5 of NOTES.TXT holds U+20AC (\xE2\x82\xAC), which the notes file cannot store"),
            std::string::npos)
      << t.screen();
  EXPECT_EQ(database_files(), before);

  // A key: the same NOTES.TXT again; the euro sign and its blank removed.
  ASSERT_TRUE(t.keys_when_waiting("Space"));
  ASSERT_TRUE(t.wait_for_text("Caf\xC3\xA9 \xE2\x82\xAC")) << t.screen();
  t.keys("G '$' x x ':wq' Enter");
  ASSERT_TRUE(t.wait_for_text("[1 to 2 / Q]:")) << t.screen();
  ASSERT_TRUE(wait_for([&] { return database_files() != before; }));
  EXPECT_EQ(decoded().notes_of[1].lines,
            (std::vector<std::string>{"", "Stra\xE1" "e in K\x94ln \xC4", "Caf\x82"}));

  // Another euro sign, and Q: back at the Rin prompt with nothing stored.
  before = database_files();
  ASSERT_TRUE(t.keys_when_waiting("1 Enter"));
  ASSERT_TRUE(t.wait_for_text("Caf\xC3\xA9")) << t.screen();
  t.keys("G o");
  t.keys("-l '\xE2\x82\xAC'");
  t.keys("Escape ':wq' Enter");
  ASSERT_TRUE(t.wait_for_text("Hit any key to edit the notes again")) << t.screen();
  ASSERT_TRUE(t.keys_when_waiting("q"));
  ASSERT_TRUE(wait_for([&] {
    std::string screen = t.screen();
    return screen.find("[1 to 2 / Q]:") != std::string::npos && screen.find("Hit any key") == std::string::npos;
  })) << t.screen();
  EXPECT_EQ(database_files(), before);
  ASSERT_TRUE(t.keys_when_waiting("q Enter"));
  ASSERT_TRUE(wait_for([&] { return read_whole_file(root + "/status") == "0\n"; })) << t.screen();
  EXPECT_EQ(database_files(), before);
}

}  // namespace

namespace {

TEST_F(GnmemosProcess, CtrlCAtThePromptInATerminalRestoresTheSetup) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  set_up_wordperfect_swap();
  TmuxSession t;
  ASSERT_TRUE(start_in_terminal(&t));
  ASSERT_TRUE(t.wait_for_text("[1 to 1 / Q]:")) << t.screen();
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "editor");
  t.keys("C-c");
  ASSERT_TRUE(wait_for([&] { return read_whole_file(root + "/status") == "130\n"; })) << t.screen();
  EXPECT_EQ(read_whole_file(root + "/wp/wp{wp}.set"), "user");
  ASSERT_TRUE(wait_for([&] { return !read_whole_file(root + "/stty").empty(); }));
  EXPECT_NE(read_whole_file(root + "/stty").find(" icanon"), std::string::npos);  // line mode back
  EXPECT_NE(read_whole_file(root + "/stty").find(" echo"), std::string::npos);
}

}  // namespace

namespace {

// Ctrl-Z at a one-key prompt and at the Rin prompt, under a shell with job
// control: while stopped the terminal is in its normal mode (echo, line
// mode), after `fg` the program has its key mode back and shows its screen
// again, takes no key it was not given, and at the end the terminal is as
// the shell left it.
TEST_F(GnmemosProcess, CtrlZAndFgAtAPromptInATerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  build("person 1 sex=M name=\"Ann /Lee/\"\nperson 2 sex=F\n");
  write_text(root + "/wp/true_editor", "#!/bin/sh\nexit 0\n", true);
  configure("EDIT", root + "/wp/true_editor", "Y");
  for (const char* shell : {"bash --norc --noprofile -i", "dash -i"}) {
    std::string program = std::string(shell).substr(0, std::string(shell).find(' '));
    if (!have_program(program)) continue;
    SCOPED_TRACE(shell);
    TmuxSession t;
    ASSERT_TRUE(t.start("cd '" + root + "' && PS1='SH> ' ENV= GN_CHARSET=cp437 " + shell));
    std::string tty = t.output("display -p -t gn '#{pane_tty}'");
    ASSERT_FALSE(tty.empty());
    tty.pop_back();
    auto stty = [&] {
      std::string out = root + "/stty_now";
      std::system(("stty -a -F " + tty + " > '" + out + "' 2>&1").c_str());
      return read_whole_file(out);
    };
    auto normal_mode = [](const std::string& s) {
      return s.find(" icanon") != std::string::npos && s.find(" echo ") != std::string::npos;
    };
    auto key_mode = [](const std::string& s) {
      return s.find("-icanon") != std::string::npos && s.find("-echo ") != std::string::npos;
    };
    // The terminal's mode as a command of the shell sees it.
    auto shell_stty = [&](const std::string& name) {
      fs::remove(root + "/" + name);
      t.keys("'stty -a > " + name + "' Enter");
      EXPECT_TRUE(wait_for([&] { return !read_whole_file(root + "/" + name).empty(); }));
      return read_whole_file(root + "/" + name);
    };
    ASSERT_TRUE(t.wait_for_text("SH>")) << t.screen();
    const std::string before = shell_stty("stty_start");
    t.keys("./prog/GNMEMOS Enter");

    // The one-key prompt after the first pointer check.
    ASSERT_TRUE(t.wait_for_text("Hit any key to continue.")) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("C-z"));
    ASSERT_TRUE(t.wait_for_text("SH>")) << t.screen();
    // The mode the program left the terminal in (bash puts back its own;
    // dash leaves what it found).
    const std::string stopped = shell_stty("stty_stopped");
    EXPECT_TRUE(normal_mode(stopped)) << stopped;
    t.keys("fg Enter");
    ASSERT_TRUE(wait_for([&] { return key_mode(stty()); })) << stty();
    ASSERT_TRUE(t.wait_for_text("NO POINTER ERRORS DETECTED.")) << t.screen();
    std::string shown = t.screen();
    EXPECT_EQ(shown.find("Stopped"), std::string::npos) << shown;  // the screen is the program's again
    EXPECT_NE(shown.find("Hit any key to continue."), std::string::npos) << shown;
    // Still waiting for its key: the Rin prompt has not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen().find("[1 to 2 / Q]:"), std::string::npos) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("Space"));

    // The Rin prompt, a typed line.
    ASSERT_TRUE(t.wait_for_text("[1 to 2 / Q]:")) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("C-z"));
    ASSERT_TRUE(wait_for([&] { return t.screen().find("Stopped") != std::string::npos ||
                                      t.screen().find("stopped") != std::string::npos; }))
        << t.screen();
    t.keys("fg Enter");
    ASSERT_TRUE(wait_for([&] {
      std::string s = t.screen();
      return s.find("[1 to 2 / Q]:") != std::string::npos && s.find("SH> fg") == std::string::npos;
    })) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("1 Enter"));
    // The editor changes nothing; the prompt comes again, then q ends the run.
    ASSERT_TRUE(t.wait_for_text("Enter the Rin number")) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("q Enter"));
    ASSERT_TRUE(t.wait_for_text("Hit any key to continue.")) << t.screen();
    ASSERT_TRUE(t.keys_when_waiting("Space"));
    ASSERT_TRUE(t.wait_for_text("SH>")) << t.screen();
    t.keys("'echo \"status $?\"' Enter");
    ASSERT_TRUE(t.wait_for_text("status 0")) << t.screen();
    const std::string after = shell_stty("stty_end");
    EXPECT_TRUE(normal_mode(after)) << after;
    EXPECT_EQ(after, before);
  }
}

// ---- the one edit file ----

// A notes.txt left in the edit folder (a folder copied from DOS) is not the
// edit file: the export writes NOTES.TXT as spelled, ed is given that name,
// the import reads it back, and the person keeps every line and gains the
// new one. The other file is left as it is and named once.
TEST_F(GnmemosProcess, ANotesFileOfAnotherCaseIsLeftAsItIsAndNamedOnce) {
  if (!have_program("ed")) GTEST_SKIP() << "ed is not installed";
  build("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Line one.\n| Line two.\n| Line three.\n| Line four.\n"
        "| Line five.\n| Line six.\n| Line seven.\nperson 2 sex=F\n");
  std::vector<std::string> lines = decoded().notes_of[1].lines;
  ASSERT_EQ(lines.size(), 8u);
  write_text(root + "/edit/notes.txt", "\r\nSomeone ELSE-9 (notes)\r\n\r\nOld DOS text.\r\n");
  configure("EDIT", "ed NOTES.TXT");
  ShellRun r = run("1\n$a\nEd line.\n.\nw\nq\nq\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  lines.push_back("Ed line.");
  EXPECT_EQ(decoded().notes_of[1].lines, lines);
  EXPECT_EQ(read_whole_file(root + "/edit/notes.txt"), "\r\nSomeone ELSE-9 (notes)\r\n\r\nOld DOS text.\r\n");
  const std::string named = "The edit folder holds notes.txt; it is left as it is: the notes are edited in NOTES.TXT.\n";
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(named), r.err.rfind(named));
}

// An edit folder line without a value names no folder: the run ends before
// anything is written, and a NOTES.TXT of the user's in the folder the run
// started from is left untouched. A file too short to hold line 6 says
// which lines it lacks.
TEST_F(GnmemosProcess, AnEmptyEditFolderIsRefusedBeforeAnythingIsWritten) {
  build("person 1 sex=M name=\"Ann /Lee/\"\nnote:\n| Old line.\n");
  write_text(root + "/NOTES.TXT", "the user's own notes");
  write_text(root + "/wp/editor", kCopyEditor, true);
  const std::string head = "Word processor: EDIT\r\nData directory: " + root + "/db\r\n-: -\r\nGNVFY: " + root +
                           "/wp\r\n-: -\r\n";
  struct Case {
    const char* name;
    std::string config;
    const char* warning;
  } cases[] = {
      {"line 6 without a value",
       head + "Edit directory:\r\n-: -\r\nOptions:\r\nCheck: N\r\nGNVFY: N\r\nCommand: " + root + "/wp/editor\r\n",
       ""},
      {"five lines", head,
       "GNMEMOS.CFG has 5 of its 11 lines; the missing values are taken as empty: line 6 (the edit folder), "
       "line 8 (the word processor's options), line 9 (the pointer check), line 10 (running GNVFY), "
       "line 11 (the word processor's command).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(root + "/prog/GNMEMOS.CFG", c.config);
    ShellRun r = run("1\nq\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("The edit folder cannot be used: it is empty."), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_EQ(read_whole_file(root + "/NOTES.TXT"), "the user's own notes");
    EXPECT_EQ(decoded().notes_of[1].lines, (std::vector<std::string>{"", "Old line."}));
  }
}

}  // namespace

