// DOS paths on the host: both separators, drives through GN_DRIVE_X, and
// names found case-blind, one component at a time.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_posix.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// "X:" at its start: a drive, for a DOS path.
bool starts_with_drive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string join_host_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string case_blind_entry(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = join_host_path(dir, name);
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!ascii_same_ignoring_case(e->d_name, name)) continue;
    // Several names may differ only in case: the first in byte order wins,
    // so the choice does not depend on the order the folder lists them in.
    if (!found || std::strcmp(e->d_name, best.c_str()) < 0) best = e->d_name;
    found = true;
  }
  closedir(d);
  return best;
}

// A Linux host path starts at the root or at the current folder; only a
// relative one whose first part ends in ':' (c:notes) would be taken for a
// drive.
std::string host_path_as_dos(const std::string& host_path) {
  return starts_with_drive(host_path) ? "./" + host_path : host_path;
}

std::string host_resolve(const char* dos_path) {
  std::string path = dos_path ? dos_path : "";
  size_t i = 0;
  std::string out;  // "" while relative and no component is placed yet
  bool rooted = false;
  if (starts_with_drive(path)) {
    char letter = ascii_upper(path[0]);
    std::string var = std::string("GN_DRIVE_") + letter;
    const char* root = host.getenv(var.c_str());
    // "X:FOO" is "X:\FOO": every drive path starts at that drive's root.
    out = (root != nullptr && *root != '\0') ? root : "/";
    rooted = true;
    i = 2;
  } else if (!path.empty() && is_separator(path[0])) {
    out = "/";
    rooted = true;
  }

  bool looking = true;  // once a component is missing, the rest keep spelling
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !is_separator(path[i])) ++i;
    if (i == start) break;
    std::string name = path.substr(start, i - start);
    if (looking) {
      std::string found = case_blind_entry(out, name);
      if (found.empty())
        looking = false;
      else
        name = found;
    }
    out = join_host_path(out, name);
  }
  (void)rooted;
  return out;
}
