// The temporary folder, the signals and GN_TREES as a child (book_process.h),
// over the host layer's temporary folders, its caught ending signals and
// run_argv.
#include "tools/book_process.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host.h"

// "Page directory: " with FOLDER/pages fits the 83 characters of a line.
const size_t kBookFolderLongest = 83 - 16 - 6;

namespace {

// TMPDIR when a configuration line can name folders in it, else /tmp.
std::string temporary_root() {
  const char* tmpdir = host.getenv("TMPDIR");
  if (tmpdir == nullptr || tmpdir[0] != '/') return "/tmp";
  std::string root = tmpdir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const bool plain = root.find_first_of(" \t\\") == std::string::npos;
  return plain && root.size() + std::strlen("/gnbook-XXXXXX") <= kBookFolderLongest ? root : "/tmp";
}

}  // namespace

bool book_folder_make(std::string* path, std::string* error) {
  const std::string root = temporary_root();
  if (!host.make_temp_dir((root + "/gnbook-").c_str(), path)) {
    *error = "cannot make a temporary folder in " + root + ": " + host.error_text();
    return false;
  }
  return true;
}

void book_folder_remove(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);  // links are not followed
}

int book_run(const BookProgram& program, std::string* error) {
  HostRunSetup setup;
  setup.input = host_path_as_dos(program.input);
  setup.output = host_path_as_dos(program.output);
  setup.errors = host_path_as_dos(program.errors);
  setup.set_env = program.set_env;
  setup.unset_env = program.unset_env;
  if (!host.run_argv(host_path_as_dos(program.path).c_str(), {}, &setup)) {
    *error = "cannot start " + program.path + ": " + host.error_text();
    return -1;
  }
  const int status = host.last_command_status();
  return status < 0 ? 128 - status : status;
}

