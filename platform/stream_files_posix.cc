// Files as stdio streams, for the libraries that read and write them, and
// temporary folders: temporary ones through mkdtemp and mkostemps (a name
// that was not there, made by the call itself, so nothing else can slip in
// between the choice and the making; mode 0700 or 0600).
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"

bool posix_make_temp_dir(const char* host_name_start, std::string* host_path) {
  std::string name = std::string(host_name_start ? host_name_start : "") + "XXXXXX";
  if (mkdtemp(&name[0]) == nullptr) {
    note_error(errno);
    return false;
  }
  *host_path = name;
  return true;
}

FILE* posix_open_temp_file(const char* host_name_start, const char* suffix, std::string* host_path) {
  const std::string end = suffix ? suffix : "";
  std::string name = std::string(host_name_start ? host_name_start : "") + "XXXXXX" + end;
  // Close-on-exec: a program started meanwhile (lp) holds none of them.
  int fd = mkostemps(&name[0], static_cast<int>(end.size()), O_CLOEXEC);
  if (fd < 0) {
    note_error(errno);
    return nullptr;
  }
  FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) {
    const int err = errno;
    close(fd);
    unlink(name.c_str());
    note_error(err);
    return nullptr;
  }
  if (host_path == nullptr) {
    unlink(name.c_str());
  } else {
    *host_path = name;
  }
  return f;
}

FILE* posix_open_read_stream(const char* host_path, bool follow_links, bool* regular) {
  const int fd = open(host_path ? host_path : "", O_RDONLY | O_CLOEXEC | (follow_links ? 0 : O_NOFOLLOW));
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    note_error(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  FILE* f = fdopen(fd, "rb");
  if (f == nullptr) {
    note_error(errno);
    close(fd);
    return nullptr;
  }
  *regular = S_ISREG(st.st_mode);
  return f;
}

int open_new_stream_file(const std::string& host_path) {
  const int fd = open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) note_error(errno);
  return fd;
}
