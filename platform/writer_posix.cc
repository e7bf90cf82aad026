// What the one writer (file_writer.cc) needs from Linux: entries looked at
// with or without their links, links followed, files made by exclusive
// create, renames, folders synced.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

// As many links in a chain as the system itself follows.
const int kMostLinks = 40;

}  // namespace

bool writer_look(const std::string& host_path, bool follow_links, WriterEntry* e) {
  *e = WriterEntry();
  struct stat st;
  int r = follow_links ? stat(host_path.c_str(), &st) : lstat(host_path.c_str(), &st);
  if (r != 0) {
    // A missing name (or a link to one) is a new name; anything else says
    // nothing sure about the entry.
    if (errno == ENOENT) return true;
    note_error(errno);
    return false;
  }
  e->kind = S_ISREG(st.st_mode)   ? kEntryRegular
            : S_ISDIR(st.st_mode) ? kEntryFolder
            : S_ISLNK(st.st_mode) ? kEntryLink
                                  : kEntryOther;
  e->mode = static_cast<uint32_t>(st.st_mode & 07777);
  e->links = static_cast<uint64_t>(st.st_nlink);
  e->device = static_cast<uint64_t>(st.st_dev);
  e->inode = static_cast<uint64_t>(st.st_ino);
  e->owner = static_cast<uint32_t>(st.st_uid);
  e->group = static_cast<uint32_t>(st.st_gid);
  // The file's own permission, as an ordinary write would meet it (root
  // passes): a file the user made read-only is not replaced behind its back.
  e->writable = e->kind != kEntryRegular || access(host_path.c_str(), W_OK) == 0;
  return true;
}

bool writer_follow_links(const std::string& host_path, std::string* final_path) {
  std::string path = host_path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *final_path = path;
      return true;
    }
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) {
      note_error(errno);
      return false;
    }
    std::string to(target.data(), static_cast<size_t>(n));
    if (to.empty() || to[0] != '/') {
      std::string folder, name;
      writer_split(path, &folder, &name);
      to = writer_join(folder, to);
    }
    path = to;
  }
  note_error(ELOOP);
  return false;
}

void writer_split(const std::string& host_path, std::string* folder, std::string* name) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = host_path;
    return;
  }
  *folder = slash == 0 ? "/" : host_path.substr(0, slash);
  *name = host_path.substr(slash + 1);
}

std::string writer_join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool writer_device_name(const std::string&) { return false; }

HostFile* writer_open(const std::string& host_path, HostOpenMode mode, HostFileKind kind) {
  if (mode != kOpenCreate) return posix_open_host_path(host_path, mode, kind);
  // A file of the program's own made in place: never through a link (a
  // link there goes, its target untouched); an old file of the name is cut.
  struct stat st;
  if (lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && unlink(host_path.c_str()) != 0) {
    note_error(errno);
    return nullptr;
  }
  HostFile* f = posix_open_host_path(host_path, kOpenCreateNew, kind);
  if (f == nullptr && last_error() == EEXIST) f = posix_open_host_path(host_path, kOpenCreate, kind);
  return f;
}

void writer_keep_mode(HostFile* f, const WriterEntry& was) {
  int fd = posix_file_descriptor(f);
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  bool same_owner = st.st_uid == was.owner && st.st_gid == was.group;
  // Where the owner cannot be given back (not root), the group may still be
  // (a group of ours); set-id bits go only with the owner they were for.
  if (!same_owner && fchown(fd, was.owner, was.group) != 0) {
    if (fchown(fd, static_cast<uid_t>(-1), was.group) != 0) {
      // The group stays ours.
    }
    fchmod(fd, was.mode & 0777);
    return;
  }
  fchmod(fd, was.mode);
}

bool writer_replace(const std::string& from, const std::string& to, bool, bool* held_open) {
  *held_open = false;
  if (rename(from.c_str(), to.c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool writer_remove(const std::string& host_path) {
  if (unlink(host_path.c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool writer_sync_folder(const std::string& host_folder) {
  int fd = open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    note_error(errno);
    return false;
  }
  bool ok = fsync(fd) == 0;
  if (!ok) note_error(errno);
  close(fd);
  return ok;
}

bool writer_error_is_disk_full() { return last_error() == ENOSPC || last_error() == EDQUOT; }

std::string writer_case_twin(const std::string& host_folder, const std::string& name) {
  DIR* d = opendir(host_folder.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> twins;
  while (dirent* entry = readdir(d)) {
    std::string found = entry->d_name;
    if (found != name && ascii_same_ignoring_case(found, name)) twins.push_back(found);
  }
  closedir(d);
  if (twins.empty()) return "";
  return *std::min_element(twins.begin(), twins.end());
}
