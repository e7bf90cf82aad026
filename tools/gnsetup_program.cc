// gnsetup's run (gnsetup_program.h): its command line (the tools' rules,
// platform/tool_args.h), the questions, the folders checked, the sample
// built, and the configurations written.
//
// Each setting an option does not give is asked, its default in brackets;
// Enter takes the default, and once the input ends every question left
// takes its own. A value the programs could not use is refused, naming it:
// asked again at a question, status 2 as an option. Nothing the user has is
// replaced without asking (--force in a script): the configurations are
// written beside their place and renamed over it only when whole.
#include "tools/gnsetup_program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dbase/record_file.h"
#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/db_builder.h"
#include "tools/sample_text.h"
#include "tools/setup_configuration.h"

namespace {

const char kUsage[] =
    "usage: gnsetup [--data DIR [--sample]] [--pages DIR] [--printer screen|escp|pcl]\n"
    "               [--notes y|n] [--editor CMD] [--edit DIR] [--force]\n"
    "Writes GN_TREES.CFG and GNMEMOS.CFG into $GN_CONFIG_DIR when it is set, else\n"
    "into ~/.config/gn ($XDG_CONFIG_HOME/gn), where GN_TREES and GNMEMOS find them\n"
    "from any folder. Asks for each setting that no option gives, the answer in\n"
    "brackets taken on Enter, and for every question left once the input ends.\n"
    "  --data DIR     the database folder (INDIV2.DAT, MARR2.DAT, NAME2.DAT,\n"
    "                 NOTES2.DAT); --sample builds the bundled sample there when\n"
    "                 it holds none (asked at the question)\n"
    "  --pages DIR    where the report's page files are made (CONFIG/pages)\n"
    "  --printer P    the report to the screen, or to a printer of ESC/P (escp,\n"
    "                 dot-matrix) or PCL (pcl, laser) (screen)\n"
    "  --notes y|n    each family's notes printed after its group (y)\n"
    "  --editor CMD   the editor of the notes ($VISUAL, else $EDITOR, else vi)\n"
    "  --edit DIR     where the notes are edited (CONFIG/edit)\n"
    "  --force        replace configurations already there (else asked)\n"
    "Folders are made when missing; one whose name holds a blank is refused (the\n"
    "programs drop blanks from a configuration's values).\n"
    "Status: 0 written, 1 not written (a folder or file that cannot be used, a\n"
    "configuration kept), 2 bad usage.\n";

const ToolOption kOptions[] = {{"--data", true},   {"--pages", true}, {"--printer", true}, {"--notes", true},
                               {"--editor", true}, {"--edit", true},  {"--sample", false}, {"--force", false}};
const ToolDefinition kTool = {"gnsetup", kUsage, kOptions, sizeof kOptions / sizeof kOptions[0], 0, 0};

// What a run keeps between its stages, reset at its start: the questions
// (asked on standard output, answered on standard input) and the sample
// asked for. The sample database is built where the user wanted it only
// once every value is settled: a run refused later leaves no folder behind.
struct SetupRun {
  bool input_ended = false;
  bool terminal = false;      // standard input is the keyboard
  bool sample = false;        // --sample
  std::string sample_folder;  // where the sample is to be built, or ""
};
SetupRun setup_run;

// The answer to one question, or `fallback` for Enter and once the input
// has ended. From a pipe or a file the answer taken is shown after the
// question, so what was set up can be read afterwards.
std::string ask(const std::string& question, const std::string& fallback) {
  std::printf("%s [%s]: ", question.c_str(), fallback.c_str());
  std::fflush(stdout);
  std::string answer;
  if (!setup_run.input_ended) {
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') answer += static_cast<char>(c);
    if (c == EOF) setup_run.input_ended = true;
  }
  while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\r' || answer.back() == '\t'))
    answer.pop_back();
  size_t lead = answer.find_first_not_of(" \t");
  answer = lead == std::string::npos ? "" : answer.substr(lead);
  if (answer.empty()) answer = fallback;
  if (!setup_run.terminal || setup_run.input_ended) std::printf("%s\n", answer.c_str());
  return answer;
}

bool yes(const std::string& answer) { return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y'); }

bool yes_or_no(const std::string& answer, bool* value) {
  if (answer.empty()) return false;
  char c = answer[0];
  if (c != 'y' && c != 'Y' && c != 'n' && c != 'N') return false;
  *value = c == 'y' || c == 'Y';
  return true;
}

std::string home_folder() {
  const char* home = host.getenv("HOME");
  return home == nullptr ? "" : home;
}

// A folder as the configuration holds it: '~' for the home folder, made
// absolute from the current folder (the programs run from any folder), in
// its plain form, without a final '/'.
std::string absolute_folder(const std::string& given) {
  std::string path = given;
  if (path == "~" || path.compare(0, 2, "~/") == 0) path = home_folder() + path.substr(1);
  if (path.empty() || path[0] != '/') path = host.current_dir() + "/" + path;
  path = std::filesystem::path(path).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "" when the folder can go into a configuration, else why not.
std::string folder_refused(const std::string& folder) {
  if (folder.find(' ') != std::string::npos)
    return "the folder '" + folder + "' holds a blank, which the programs drop from a configuration's values";
  if (folder.size() > kSetupLongestFolder)
    return "the folder '" + folder + "' is longer than the " + std::to_string(kSetupLongestFolder) +
           " characters a line of GN_TREES.CFG leaves for it";
  return "";
}

bool make_folder(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && std::filesystem::is_directory(folder, ec)) return true;
  *error = "cannot make the folder " + folder + (ec ? ": " + ec.message() : ": a file of that name is there");
  return false;
}

enum DatabaseState { kDatabaseWhole, kDatabaseNone, kDatabasePart };

// The four files of the database in `folder` (found whatever their case, as
// the programs find them); *missing names those not there.
DatabaseState database_in(const std::string& folder, std::string* missing) {
  Database names;
  int found = 0;
  missing->clear();
  for (const DatabaseFile* f : {&names.indiv, &names.marr, &names.name, &names.notes}) {
    std::string path = folder + "/" + f->name;
    if (host.exists(path.c_str())) {
      ++found;
    } else {
      *missing += std::string(missing->empty() ? "" : ", ") + f->name;
    }
  }
  return found == 4 ? kDatabaseWhole : found == 0 ? kDatabaseNone : kDatabasePart;
}

// The data folder, checked: the four files there, or none of them and the
// user wants the sample there (--sample, or yes to the question). "" with
// *error when it cannot serve.
std::string usable_data_folder(const std::string& folder, bool asked, bool sample, std::string* error) {
  error->clear();
  std::string missing;
  DatabaseState state = database_in(folder, &missing);
  if (state == kDatabaseWhole) return folder;
  if (state == kDatabasePart) {
    *error = folder + " holds part of a database: " + missing + " missing";
    return "";
  }
  if (!sample && asked) {
    sample = yes(ask(folder + " holds no database. Build the sample database there?", "y"));
  }
  if (!sample) {
    *error = folder + " holds no database (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT)" +
             (asked ? "" : "; --sample builds the sample there");
    return "";
  }
  setup_run.sample_folder = folder;
  return folder;
}

// None of the four files is in the folder (usable_data_folder): the builder
// makes them new.
bool build_sample(const std::string& folder, std::string* error) {
  if (!make_folder(folder, error)) return false;
  std::string built = build_database_from_text(kSampleDescription, folder);
  if (!built.empty()) {
    *error = "cannot build the sample in " + folder + ": " + built;
    return false;
  }
  std::printf("Built the sample database in %s.\n", folder.c_str());
  return true;
}

// A setting from its option, else from its question until an answer is
// taken. A check turns an answer into the value, or says why not: a value
// the programs cannot take (a blank in a folder, a printer of no such name)
// is bad usage as an option; a folder that cannot serve (no database in it)
// is a failure.
struct Setting {
  const char* option;
  std::string question;
  std::string fallback;
};

enum Refusal { kTaken, kBadValue, kCannotServe };

using Check = Refusal (*)(const std::string& answer, bool asked, std::string* value, std::string* why);

// 0 with *value set, else the status to end with (2 for a bad value given
// as an option, 1 for a folder that cannot serve, or when the answers ran
// out on a refused one).
int settle(const ToolCommandLine& cl, const Setting& s, std::string* value, Check check) {
  std::string why;
  if (cl.has(s.option)) {
    Refusal r = check(cl.value(s.option), false, value, &why);
    if (r == kBadValue) return tool_usage_error(kTool, why);
    return r == kTaken ? 0 : tool_failure(kTool, why);
  }
  for (;;) {
    if (check(ask(s.question, s.fallback), true, value, &why) == kTaken) return 0;
    tool_message(kTool, why);
    if (setup_run.input_ended) return kToolFailed;
  }
}

Refusal check_data(const std::string& answer, bool asked, std::string* value, std::string* why) {
  std::string folder = absolute_folder(answer);
  *why = folder_refused(folder);
  if (!why->empty()) return kBadValue;
  *value = usable_data_folder(folder, asked, setup_run.sample, why);
  return why->empty() ? kTaken : kCannotServe;
}

Refusal check_folder(const std::string& answer, bool, std::string* value, std::string* why) {
  *value = absolute_folder(answer);
  *why = folder_refused(*value);
  return why->empty() ? kTaken : kBadValue;
}

// The edit folder keeps its blanks in GNMEMOS.CFG, and its length counts
// for nothing there: any folder serves.
Refusal check_edit_folder(const std::string& answer, bool, std::string* value, std::string*) {
  *value = absolute_folder(answer);
  return kTaken;
}

Refusal check_printer(const std::string& answer, bool, std::string* value, std::string* why) {
  SetupPrinter p;
  *value = answer;
  if (setup_printer_named(answer, &p)) return kTaken;
  *why = "'" + answer + "' is no printer: screen, escp or pcl";
  return kBadValue;
}

Refusal check_yes_no(const std::string& answer, bool, std::string* value, std::string* why) {
  bool yes_given = false;
  if (!yes_or_no(answer, &yes_given)) {
    *why = "'" + answer + "' is neither y nor n";
    return kBadValue;
  }
  *value = yes_given ? "y" : "n";
  return kTaken;
}

Refusal check_editor(const std::string& answer, bool, std::string* value, std::string* why) {
  *value = answer;
  if (!answer.empty()) return kTaken;
  *why = "the editor command is empty";
  return kBadValue;
}

std::string default_editor() {
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = host.getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "vi";
}

// The folder of the checking program gnvfy for line 4: beside gnsetup, where
// the install puts it, else wherever PATH finds it.
std::string gnvfy_folder() {
  std::string program = host.program_path();
  std::string beside = program.substr(0, program.find_last_of('/'));
  if (host.exists((beside + "/gnvfy").c_str())) return beside;
  std::string found = host.command_program("gnvfy");
  if (!found.empty()) return found.substr(0, found.find_last_of('/'));
  tool_message(kTool, "gnvfy is not beside gnsetup nor on PATH; line 4 of GNMEMOS.CFG names " + beside);
  return beside;
}

// Writes `bytes` as `path` (a name of gnsetup's own in the configuration
// folder) through the host layer's one writer: a new file beside it, made
// whole on the disk, then renamed over it, so a failure at any point leaves
// what was there, and a link of that name is replaced, never written through.
bool write_file(const std::string& path, const std::string& bytes, std::string* error) {
  if (!host_write_file(path, kNameOwnInHost, bytes.data(), bytes.size(), error)) return false;
  if (!error->empty()) tool_message(kTool, *error);  // the writer's notice
  error->clear();
  return true;
}

std::string folder_of(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

int run_setup(const ToolCommandLine& cl) {
  const char* only = host.getenv("GN_CONFIG_DIR");
  std::string config_dir = only != nullptr && only[0] != '\0' ? only : host_user_config_folder();
  if (config_dir.empty()) {
    return tool_failure(kTool, "no folder for the configurations: HOME is not set (GN_CONFIG_DIR names one)");
  }
  config_dir = absolute_folder(config_dir);
  const std::string trees_path = config_dir + "/GN_TREES.CFG", memos_path = config_dir + "/GNMEMOS.CFG",
                    wrapper_path = config_dir + "/" + kEditorWrapperName;

  // Asked first, before any other question is answered in vain.
  std::string there;
  for (const std::string& path : {trees_path, memos_path}) {
    if (host.exists(path.c_str())) there += std::string(there.empty() ? "" : " and ") + path;
  }
  bool force = cl.has("--force");
  if (!there.empty() && !force) {
    if (!yes(ask(there + " already there. Replace?", "n")))
      return tool_failure(kTool, "kept " + there + "; nothing written (--force replaces)");
    force = true;
  }

  setup_run.sample = cl.has("--sample");
  if (!cl.has("--data") || !cl.has("--pages") || !cl.has("--printer") || !cl.has("--notes") ||
      !cl.has("--editor") || !cl.has("--edit")) {
    std::printf("GN_TREES.CFG and GNMEMOS.CFG go into %s. Enter takes the answer in brackets.\n",
                config_dir.c_str());
  }
  SetupChoices c;
  std::string printer, notes;
  const std::string home = home_folder();
  int status = settle(cl, {"--data", "The database folder (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT)",
                           home.empty() ? config_dir + "/family" : home + "/family"},
                      &c.data_dir, check_data);
  if (status == 0)
    status = settle(cl, {"--pages", "The folder for the report's page files", config_dir + "/pages"},
                    &c.page_dir, check_folder);
  if (status == 0)
    status = settle(cl, {"--printer", "The report to the screen, or to a printer: escp (ESC/P, dot-matrix) or pcl (PCL, laser)",
                         "screen"},
                    &printer, check_printer);
  if (status == 0)
    status = settle(cl, {"--notes", "Each family's notes after its group (y/n)", "y"}, &notes, check_yes_no);
  if (status == 0)
    status = settle(cl, {"--editor", "The editor of the notes", default_editor()}, &c.editor, check_editor);
  if (status == 0)
    status = settle(cl, {"--edit", "The folder where the notes are edited", config_dir + "/edit"}, &c.edit_dir,
                    check_edit_folder);
  if (status != 0) return status;
  setup_printer_named(printer, &c.printer);
  c.notes = notes == "y";
  c.gnvfy_dir = gnvfy_folder();

  std::string command = c.editor + " NOTES.TXT";
  bool wrapped = editor_needs_wrapper(c.editor);
  // Said now rather than at the first edit, where GNMEMOS would stop.
  if (!wrapped && host.command_program(command.c_str()).empty())
    tool_message(kTool, "the editor '" + c.editor + "' is not found on PATH; GNMEMOS could not start it");
  if (wrapped) {
    if (wrapper_path.find(' ') != std::string::npos)
      return tool_failure(kTool, "the editor command '" + c.editor + "' needs a script, and the folder " +
                                     config_dir + " holds a blank, which would cut its name");
    if (host.exists(wrapper_path.c_str()) && !force &&
        !yes(ask(wrapper_path + " already there. Replace?", "n")))
      return tool_failure(kTool, "kept " + wrapper_path + "; nothing written");
    command = wrapper_path + " NOTES.TXT";
  }

  std::string error;
  std::string trees = trees_configuration(c);
  if (!setup_run.sample_folder.empty() && !build_sample(setup_run.sample_folder, &error)) return tool_failure(kTool, error);
  if (!make_folder(config_dir, &error) || !make_folder(c.page_dir, &error) || !make_folder(c.edit_dir, &error))
    return tool_failure(kTool, error);
  if (wrapped) {
    if (!write_file(wrapper_path, editor_wrapper_script(c.editor), &error)) return tool_failure(kTool, error);
    std::error_code ec;
    std::filesystem::permissions(wrapper_path,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 ec);
    if (ec) return tool_failure(kTool, "cannot make " + wrapper_path + " a program: " + ec.message());
  }
  if (!write_file(trees_path, trees, &error) || !write_file(memos_path, memos_configuration(c, command), &error))
    return tool_failure(kTool, error);
  std::printf("Wrote %s and %s%s.\n", trees_path.c_str(), memos_path.c_str(),
              wrapped ? (" (the editor in " + wrapper_path + ")").c_str() : "");

  // The programs beside gnsetup search as it does: a file found before the
  // one just written is the one they read.
  for (const char* name : {"GN_TREES.CFG", "gnmemos.CFG"}) {
    std::string found = host_config_file_found(name);
    if (!found.empty() && folder_of(found) != config_dir)
      tool_message(kTool, "the programs will read " + found + " instead: it comes first in their search");
  }
  std::printf("GN_TREES prints a report, GNMEMOS edits the notes, from any folder.\n");
  return kToolDone;
}

}  // namespace

int run_gnsetup(const std::vector<std::string>& args) {
  setup_run = SetupRun{};
  setup_run.terminal = host_is_terminal();
  int status = run_tool(args, kTool, run_setup);
  if (std::fflush(stdout) != 0 && status == kToolDone) status = kToolFailed;
  return status;
}
