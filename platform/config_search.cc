// Where a program's configuration file is found: the same search in both
// builds, over the folders each build names (user_config_folder,
// system_config_folder).
//
//   GN_CONFIG_DIR set, not empty   that folder alone
//   else, in this order            the executable's folder (a copy of a
//                                  program reads the file beside the copy);
//                                  the user's folder; the system's folder
//
// The first folder that holds the name (found case-blind, as every file
// name is) is the one read, even when the file there cannot be opened: a
// configuration the user put in place is never passed over silently for
// another one further down. The folders are host paths, never moved by a
// GN_DRIVE_X (host_path_as_dos): that mapping is for the DOS paths of the
// configuration's lines.
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

const char kConfigDirVariable[] = "GN_CONFIG_DIR";

bool config_dir_given() {
  const char* only = host.getenv(kConfigDirVariable);
  return only != nullptr && only[0] != '\0';
}

// The executable's folder as the host spells it (host paths use '/' in
// both builds), without its final separator; "." for a path without one.
std::string program_folder() {
  std::string path = host.program_path();
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_in(const std::string& folder, const char* name) {
  char last = folder.empty() ? '/' : folder.back();
  return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string joined(const std::vector<std::string>& folders, size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < folders.size(); ++i) {
    if (i > 0) text += ", ";
    text += folders[i];
  }
  return text;
}

}  // namespace

std::vector<std::string> host_config_folders() {
  if (config_dir_given()) return {host.getenv(kConfigDirVariable)};
  std::vector<std::string> folders = {program_folder()};
  for (const std::string& folder : {host_user_config_folder(), system_config_folder()}) {
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

std::string host_config_folder_list() {
  std::vector<std::string> folders = host_config_folders();
  std::string text = joined(folders, folders.size());
  return config_dir_given() ? text + " (" + kConfigDirVariable + ")" : text;
}

std::string host_config_file_found(const char* name) {
  for (const std::string& folder : host_config_folders()) {
    std::string path = file_in(folder, name);
    if (host.exists(host_path_as_dos(path).c_str())) return path;
  }
  return "";
}

std::string host_config_search_text(const char* name) {
  return std::string(name) +
         " is read from the first of these folders that holds it\n"
         "(GN_CONFIG_DIR, when set, names the only one):\n  " +
         host_config_folder_list() + "\n";
}

HostFile* host_open_config(const char* name, std::string* looked_in) {
  std::vector<std::string> folders = host_config_folders();
  size_t looked = folders.size();
  HostFile* file = nullptr;
  for (size_t i = 0; i < folders.size(); ++i) {
    std::string path = host_path_as_dos(file_in(folders[i], name));
    if (host.exists(path.c_str())) {
      file = host.open(path.c_str(), kOpenRead, kText);
      looked = i + 1;
      break;
    }
  }
  std::string text = joined(folders, looked);
  if (config_dir_given()) text += std::string(" (") + kConfigDirVariable + ")";
  *looked_in = "Looked in: " + text;
  return file;
}
