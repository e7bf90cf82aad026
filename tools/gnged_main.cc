// gnged DATADIR [-o FILE]: the whole database as one GEDCOM 5.5.1 file
// (docs/gedcom.md), for today's genealogy programs to import.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "platform/host.h"
#include "tools/gedcom_export.h"
#include "tools/tool_args.h"

namespace {

const char kUsage[] =
    "usage: gnged DATADIR [-o FILE]\n"
    "Writes the database in DATADIR (INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT)\n"
    "as one GEDCOM 5.5.1 file in UTF-8: to FILE, or to standard output when -o is\n"
    "not given or FILE is -. Each damaged link or doubtful date is named in one\n"
    "warning line on standard error. Status: 0 written (with or without\n"
    "warnings), 1 the database could not be read or FILE not written, 2 bad usage.\n"
    "A folder whose name begins with '-' is given as ./-name. See docs/gedcom.md.\n";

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
  host_take_data_lock(database.notes.file, false, -1, say_waiting);
  bool ok = true;
  for (DatabaseFile* db : files) ok = ok && load_file(db, data_dir);
  host_release_data_lock(database.notes.file);
  close_database_files();
  return ok;
}

// The destination of the file: standard output or FILE, created only once
// the database has been read.
struct Output {
  std::FILE* file = nullptr;
  std::string name;  // for messages
};

bool write_piece(const char* bytes, size_t n, void* context) {
  return std::fwrite(bytes, 1, n, static_cast<Output*>(context)->file) == n;
}

// The file to standard output ("-") or to `output`, created only now
// that the database has been read; the warnings on standard error.
bool write_gedcom(const std::string& output) {
  Output out;
  bool to_stdout = is_standard_stream(output);
  out.name = to_stdout ? "standard output" : output;
  out.file = to_stdout ? stdout : std::fopen(output.c_str(), "wb");
  if (out.file == nullptr) {
    tool_message(kTool, "cannot create " + output + ": " + std::strerror(errno));
    return false;
  }
  std::vector<std::string> warnings;
  bool ok = export_gedcom(GN_PROJECT_VERSION, write_piece, &out, &warnings);
  ok = (to_stdout ? std::fflush(out.file) == 0 : std::fclose(out.file) == 0) && ok;
  int err = errno;
  for (const std::string& w : warnings) tool_message(kTool, w);
  if (!ok) tool_message(kTool, "writing " + out.name + " failed: " + std::strerror(err) + "; the file is not complete");
  return ok;
}

int export_database(const ToolCommandLine& cl) {
  const std::string& data_dir = cl.operands[0];
  if (is_standard_stream(data_dir)) {
    return tool_usage_error(kTool, "the database is a folder, not standard input");
  }
  std::string output = cl.value("-o", "-");
  if (output.empty()) return tool_usage_error(kTool, "-o needs a file name");

  if (!read_database(data_dir)) return kToolFailed;
  return write_gedcom(output) ? kToolDone : kToolFailed;
}

}  // namespace

int main(int argc, char** argv) {
  host_start();
  return run_tool(host_arguments(argc, argv, kTool.name, kToolBadUsage), kTool, export_database);
}
