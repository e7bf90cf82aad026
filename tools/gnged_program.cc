// gnged's run: its command line (the tools' rules, platform/tool_args.h),
// the database read whole under the data lock, and the GEDCOM file written
// (gedcom_export.h) to standard output or through the one writer.
#include "tools/gnged_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "platform/host.h"
#include "platform/tool_args.h"
#include "tools/gedcom_export.h"

namespace {

const char kUsage[] =
    "usage: gnged DATADIR [-o FILE]\n"
    "Writes the database in DATADIR (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT)\n"
    "as one GEDCOM 5.5.1 file in UTF-8: to FILE, or to standard output when -o is\n"
    "not given or FILE is -. Each damaged link, doubtful date or part that cannot\n"
    "be read is named in one warning line on standard error (ten of a kind, then\n"
    "their count). Status: 0 written (with or without warnings), 1 the database\n"
    "could not be read or FILE not written, 2 bad usage.\n"
    "A folder whose name begins with '-' is given as ./-name.\n";

const ToolOption kOptions[] = {{"-o", true}};
const ToolDefinition kTool = {"gnged", kUsage, kOptions, 1, 1, 1};

bool open_file(DatabaseFile* db, const std::string& dir) {
  std::string path = dir + "/" + db->name;
  db->file = host.open(path.c_str(), kOpenRead, kBinary);
  if (db->file == nullptr) {
    tool_message(kTool, "cannot open " + path + ": " + host.error_text());
    return false;
  }
  return true;
}

bool load_file(DatabaseFile* db, const std::string& dir) {
  if (load_file_to_memory(db)) return true;
  tool_message(kTool, "cannot read " + dir + "/" + db->name + " whole: " + host.error_text());
  return false;
}

void say_waiting() { tool_message(kTool, kDataLockWaitText); }

// The four files read whole into memory under the notes file's data lock,
// taken for reading as the report takes it (a store of GNMEMOS in the
// middle of its writes is waited for, never exported half made), and closed;
// nothing after this touches them.
bool read_database(const std::string& data_dir) {
  DatabaseFile* files[] = {&database.indiv, &database.marr, &database.name, &database.notes};
  for (DatabaseFile* db : files) {
    if (!open_file(db, data_dir)) return false;
  }
  // Where lock files stand in for the data lock, a store that came while the
  // files were read makes them read again.
  bool ok = true;
  bool read_whole = false;
  while (ok && !read_whole) {
    if (!host_take_data_lock(database.notes.file, data_dir, false, kDataLockWaitMs, say_waiting)) {
      tool_message(kTool, "the notes file stayed busy; nothing was read");
      ok = false;
      break;
    }
    for (DatabaseFile* db : files) ok = ok && load_file(db, data_dir);
    read_whole = host_release_data_lock(database.notes.file);
    if (!read_whole) forget_memory_copies();
  }
  close_database_files();
  return ok;
}

// The destination of the file: standard output, or FILE through the host
// layer's one writer, opened only once the database has been read.
struct Output {
  HostOutput* file = nullptr;  // null: standard output
  std::string name;  // for messages
};

bool write_piece(const char* bytes, size_t n, void* context) {
  Output* out = static_cast<Output*>(context);
  if (out->file == nullptr) return std::fwrite(bytes, 1, n, stdout) == n;
  return host.write(host_output_file(out->file), bytes, n);
}

// Each warning on standard error as it is found: the first ten of a kind,
// the others counted for the closing summary.
void show_warning(GedcomWarningKind kind, const std::string& text, void* context) {
  if (tally_warning(static_cast<WarningTally*>(context), kind)) tool_message(kTool, text);
}

// The file to standard output ("-") or to `output`, created only now
// that the database has been read; the warnings on standard error. FILE is
// replaced whole or left as it was (a device or a pipe is written in place);
// a file of the database being exported is refused.
bool write_gedcom(const std::string& output) {
  Output out;
  bool to_stdout = is_standard_stream(output);
  out.name = to_stdout ? "standard output" : output;
  std::string message;
  if (to_stdout) {
    if (!tool_standard_output_open(kTool)) return false;
  } else {
    out.file = host_output_open(output, kNameGiven, kBinary, &message);
    if (out.file == nullptr) {
      tool_message(kTool, message);
      return false;
    }
    if (!message.empty()) tool_message(kTool, message);
  }
  WarningTally tally;
  errno = 0;
  bool ok = export_gedcom(GN_PROJECT_VERSION, write_piece, &out, GedcomWarnings{show_warning, &tally});
  if (to_stdout) {
    ok = std::fflush(stdout) == 0 && ok;
    message = "writing standard output failed: " + std::string(std::strerror(errno ? errno : EIO)) +
              "; the file is not complete";
  } else if (ok) {
    ok = host_output_finish(out.file, &message);
  } else {
    host_output_abandon(out.file, &message);
  }
  for (const std::string& line : tally_summary(tally)) tool_message(kTool, line);
  if (!ok) tool_message(kTool, message);
  return ok;
}

int export_database(const ToolCommandLine& cl) {
  const std::string& data_dir = cl.operands[0];
  if (is_standard_stream(data_dir)) {
    return tool_usage_error(kTool, "the database is a folder, not standard input");
  }
  std::string output = cl.value("-o", "-");
  if (output.empty()) return tool_usage_error(kTool, "-o needs a file name");

  // Nothing the export writes may land on the database it reads.
  guard_database_files(data_dir);
  if (!read_database(data_dir)) return kToolFailed;
  return write_gedcom(output) ? kToolDone : kToolFailed;
}

}  // namespace

int run_gnged(const std::vector<std::string>& args) { return run_tool(args, kTool, export_database); }
