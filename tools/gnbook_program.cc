// gnbook's run (gnbook_program.h): in a temporary folder of its own, the
// GEDCOM imported as gnimport imports it, a copy of GN_TREES with a
// configuration made for the run, its questions answered, its printer
// stream rendered by gnpdf into the PDF (through the one writer, by gnpdf's
// -o) or handed to lp. The folder is removed at every end.
#include "tools/gnbook_program.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/book_process.h"
#include "tools/book_request.h"
#include "tools/book_start.h"
#include "tools/gedcom_import.h"
#include "tools/import_output.h"
#include "tools/setup_configuration.h"

namespace {

const char kUsage[] =
    "usage: gnbook FILE.ged|DATADIR [--family XREF|MRIN | --person XREF|RIN]\n"
    "              [--generations N] [--no-notes] [--paper a4|letter] [--printer escp|pcl]\n"
    "              [-o BOOK.pdf | --lp [LP OPTIONS]]\n"
    "Makes the descendants book GN_TREES prints, as a PDF, from a GEDCOM file (- for\n"
    "standard input; imported as gnimport imports it) or from a database folder.\n"
    "  --family    the family the book starts with: an XREF of the GEDCOM file (@F3@\n"
    "              or F3), an Mrin of the folder (default: the file's first family)\n"
    "  --person    start with that person's first marriage: an XREF, or a Rin\n"
    "  --generations  how many (default: all); --no-notes leaves the notes out\n"
    "  --paper     a4 or letter (default: /etc/papersize, else letter)\n"
    "  --printer   the printer whose pages the book shows: pcl (laser, the\n"
    "              default) or escp (dot-matrix)\n"
    "  -o          the PDF (- for standard output; default: the input's name with\n"
    "              .pdf in the current folder, never over a file already there)\n"
    "  --lp        print the book with lp; every argument after --lp goes to lp\n"
    "Linux only (it runs GN_TREES and gnpdf, found beside gnbook or on PATH).\n"
    "Status: 0 the book was made, 1 it was not (nothing written), 2 bad usage.\n";

const ToolOption kOptions[] = {{"--family", true}, {"--person", true}, {"--generations", true},
                               {"--no-notes", false}, {"--paper", true}, {"--printer", true}, {"-o", true},
                               {"--lp", false, true}};
const ToolDefinition kTool = {"gnbook", kUsage, kOptions, sizeof kOptions / sizeof kOptions[0], 1, 1};

void say(const std::string& text) { tool_message(kTool, text); }

// A program beside gnbook (the same build or installation), else on PATH.
std::string find_program(const char* name) {
  const std::string self = host.program_path();
  const std::string beside = self.substr(0, self.rfind('/') + 1) + name;
  std::string found = host.command_program(beside.c_str());
  return found.empty() ? host.command_program(name) : found;
}

// A folder a configuration line names as it is: absolute, no blank (the
// programs drop blanks from values), no backslash (a separator to them),
// short enough.
bool plain_folder(const std::string& path) {
  return !path.empty() && path[0] == '/' && path.find_first_of(" \t\\") == std::string::npos &&
         path.size() <= kSetupLongestFolder;
}

// The last line of a text ("" when none), lines ended by LF or CR.
std::string last_line(const std::string& text) {
  size_t end = text.find_last_not_of("\r\n ");
  if (end == std::string::npos) return "";
  size_t start = text.find_last_of("\r\n", end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// What GN_TREES's run said that a user must see: its warnings always
// ("Warning: NOTES2.JNL shows ...", "Waiting for ..."), gnpdf's lines, and
// at a failure its message (a printer error on standard error, any other
// on its screen).
void pass_on_messages(const std::string& screen, const std::string& errors, bool failed) {
  size_t at = 0;
  while (at < errors.size()) {
    size_t end = errors.find_first_of("\r\n", at);
    if (end == std::string::npos) end = errors.size();
    const std::string line = errors.substr(at, end - at);
    for (const char* lead : {"Warning:", "Waiting for", "gnpdf: "}) {
      size_t w = line.find(lead);
      if (w != std::string::npos) {
        std::fprintf(stderr, "%s\n", line.substr(w).c_str());
        break;
      }
    }
    at = end + 1;
  }
  if (!failed) return;
  const size_t printer = errors.rfind("Printer error");
  const std::string why = printer != std::string::npos ? last_line(errors.substr(printer)) : last_line(screen);
  if (!why.empty()) say("GN_TREES: " + why);
}

struct Book {
  BookRequest request;
  std::string trees, renderer;  // GN_TREES and gnpdf
  std::string input_shown;      // the input as messages name it
  bool gedcom = false;
  std::string folder;           // the temporary folder
};

// The GEDCOM imported into FOLDER/db; its start found. Returns a status
// (kToolDone to go on).
int import_into_folder(Book* book, BookStart* start) {
  const BookRequest& r = book->request;
  std::string bytes, error;
  if (!read_tool_input(r.input, &bytes, &error)) return tool_failure(kTool, error);
  ImportResult result = import_gedcom(bytes, book->input_shown, ImportOptions());
  if (!result.ok && result.over_limits && !result.family_numbers.empty()) {
    // More than the four files number: the book's own branch is enough.
    ImportOptions branch;
    branch.branch = !r.person.empty() ? r.person : !r.family.empty() ? r.family : result.family_numbers[0].first;
    say(result.failure.substr(0, result.failure.find("; the database holds")) +
        ": the descendants of " + branch.branch + " and their spouses are imported for the book.");
    result = import_gedcom(std::move(bytes), book->input_shown, branch);
  }
  if (!result.ok) return tool_failure(kTool, result.failure);
  error = write_database_files(book->folder + "/db", result.files);
  if (!error.empty()) return tool_failure(kTool, error);
  say(book->input_shown + ": " + result.read_as + "; " + import_summary(result) + " imported.");
  std::vector<std::string> table = log_table(result.log);
  if (!table.empty()) {
    say("In all (each named in the log of gnimport " + std::string(is_standard_stream(r.input) ? "-" : r.input) +
        " DIR):");
    for (const std::string& row : table) say(row);
  }
  error = book_start_in_import(result, r, book->input_shown, start);
  if (!error.empty()) return tool_failure(kTool, error);
  return kToolDone;
}

// The command GN_PRN names: gnpdf, its stream on standard input.
std::string render_command(const Book& book, const std::string& pdf) {
  const BookRequest& r = book.request;
  std::string command = "|" + host_shell_word(book.renderer);
  if (!r.paper.empty()) command += " --paper " + r.paper;
  command += r.printer == SetupPrinter::kEscp ? " --printer escp" : " --printer pcl";
  if (r.lp) {
    command += " --lp";
    for (const std::string& o : r.lp_options) command += " " + host_shell_word(o);
  } else {
    command += " -o " + host_shell_word(pdf);
  }
  return command;
}

// The book made in the folder: a status.
int make_book_in_folder(Book* book) {
  const BookRequest& r = book->request;
  const std::string& folder = book->folder;
  BookStart start;
  std::string data_dir;
  if (book->gedcom) {
    int status = import_into_folder(book, &start);
    if (status != kToolDone) return status;
    data_dir = folder + "/db";
  } else {
    std::string error = book_start_in_folder(r, &start);
    if (!error.empty()) return tool_usage_error(kTool, error);
    std::error_code ec;
    data_dir = std::filesystem::absolute(r.input, ec).lexically_normal().string();
    while (data_dir.size() > 1 && data_dir.back() == '/') data_dir.pop_back();
    if (!plain_folder(data_dir)) {
      // A folder a configuration line cannot name is named through a link.
      std::filesystem::create_directory_symlink(data_dir, folder + "/data", ec);
      if (ec) return tool_failure(kTool, "cannot make a link to " + data_dir + ": " + ec.message());
      data_dir = folder + "/data";
    }
  }
  if (host_pending_signal() != 0) return kToolFailed;
  std::string error = check_book_start(data_dir, &start);
  if (!error.empty()) return tool_failure(kTool, error);

  // GN_TREES laid out with its configuration beside it.
  SetupChoices choices;
  choices.data_dir = data_dir;
  choices.page_dir = folder + "/pages";
  choices.printer = r.printer;
  choices.notes = r.notes;
  const std::string configuration = trees_configuration(choices);
  std::string program;
  if (configuration.empty()) return tool_failure(kTool, "the folder " + folder + " is too long for GN_TREES.CFG");
  if (!read_tool_input(book->trees, &program, &error)) return tool_failure(kTool, error);
  const std::string copy = folder + "/GN_TREES", answers = folder + "/answers";
  const std::string screen_file = folder + "/screen", messages_file = folder + "/messages";
  const std::string answer_text = book_answers(start, r.generations);
  if (!host_write_file(folder + "/GN_TREES.CFG", kNameOwnInHost, configuration.data(), configuration.size(), &error) ||
      !host_write_file(copy, kNameOwnInHost, program.data(), program.size(), &error) ||
      !host_write_file(answers, kNameOwnInHost, answer_text.data(), answer_text.size(), &error)) {
    return tool_failure(kTool, error);
  }
  std::error_code ec;
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all, ec);

  // The PDF: the output named (absolute: GN_TREES runs the command from
  // wherever it is started), or in the folder first for standard output.
  const bool to_stdout = !r.lp && is_standard_stream(r.output);
  const std::string pdf = r.lp ? "" : to_stdout ? folder + "/book.pdf" : std::filesystem::absolute(r.output, ec).string();
  BookProgram run;
  run.path = copy;
  run.set_env = {"GN_PRN=" + render_command(*book, pdf)};
  run.unset_env = {"GN_CONFIG_DIR"};  // the copy reads the configuration beside it
  run.input = answers;
  run.output = screen_file;
  run.errors = messages_file;
  const int status = book_run(run, &error);
  if (status < 0) return tool_failure(kTool, error);
  if (host_pending_signal() != 0) return kToolFailed;
  std::string screen, messages;
  read_tool_input(run.output, &screen, &error);
  read_tool_input(run.errors, &messages, &error);
  pass_on_messages(screen, messages, status != 0);
  if (status != 0) {
    return tool_failure(kTool, "GN_TREES ended with status " + std::to_string(status) + "; the book was not made" +
                                   (r.lp ? "." : to_stdout ? "." : " (" + r.output + " is as it was)."));
  }
  const std::string generations = r.generations == 32767 ? "every generation" : std::to_string(r.generations) +
                                  (r.generations == 1 ? " generation" : " generations");
  const std::string what = "the book of " + std::string(start.key == 'R' ? "the family of " : "") + start.named +
                           ", " + generations + (r.notes ? ", with notes" : "");
  if (to_stdout) {
    std::string bytes;
    if (!read_tool_input(pdf, &bytes, &error) || !write_tool_output("-", bytes, &error)) {
      return tool_failure(kTool, error);
    }
    say(what + ": on standard output.");
  } else if (r.lp) {
    say(what + ": handed to lp.");
  } else {
    say(what + ": " + r.output);
  }
  return kToolDone;
}

int make_book(Book* book) {
  BookRequest& r = book->request;
  book->trees = find_program("GN_TREES");
  book->renderer = find_program("gnpdf");
  if (book->trees.empty() || book->renderer.empty()) {
    return tool_failure(kTool, std::string("cannot find ") + (book->trees.empty() ? "GN_TREES" : "gnpdf") +
                                   " beside gnbook or on PATH");
  }
  std::error_code ec;
  book->gedcom = is_standard_stream(r.input) || !std::filesystem::is_directory(r.input, ec);
  book->input_shown = is_standard_stream(r.input) ? "standard input" : r.input;
  if (book->gedcom && !is_standard_stream(r.input) && !std::filesystem::exists(r.input, ec)) {
    return tool_failure(kTool, "cannot read " + r.input + ": No such file or directory");
  }
  // A book is never written over what it is made from: the GEDCOM file, a
  // file of the database (gnpdf, another process, would not know it).
  if (r.output_given && !is_standard_stream(r.output)) {
    const bool journal = ascii_same_ignoring_case(std::filesystem::path(r.output).filename().string(), "notes2.jnl");
    const std::filesystem::path parent = std::filesystem::absolute(r.output, ec).parent_path();
    if (book->gedcom && !is_standard_stream(r.input) && same_existing_file(r.output, r.input)) {
      return tool_usage_error(kTool, "-o " + r.output + " is the GEDCOM file itself");
    }
    if (!book->gedcom && (names_a_database_file(r.input, r.output) ||
                          (journal && std::filesystem::equivalent(parent, r.input, ec)))) {
      return tool_usage_error(kTool, "-o " + r.output + " names a file of the database in " + r.input);
    }
  }
  // The default name is never put over a file already there: only a name
  // the user gives replaces one.
  if (!r.output_given && !r.lp && std::filesystem::symlink_status(r.output, ec).type() !=
                                      std::filesystem::file_type::not_found) {
    return tool_failure(kTool, r.output + " is there already; nothing written (-o " + r.output +
                                   " replaces it, or give another name)");
  }
  host_catch_ending_signals();
  std::string error;
  if (!book_folder_make(&book->folder, &error)) return tool_failure(kTool, error);
  int status = make_book_in_folder(book);
  book_folder_remove(book->folder);
  if (const int signal = host_pending_signal()) {
    say("stopped by signal " + std::to_string(signal) + "; the book was not made.");
    host_end_by_signal(signal);
  }
  return status;
}

int book(const ToolCommandLine& cl) {
  Book book;
  int status;
  if (!read_book_request(cl, kTool, &book.request, &status)) return status;
  return make_book(&book);
}

}  // namespace

int run_gnbook(const std::vector<std::string>& args) { return run_tool(args, kTool, book); }
