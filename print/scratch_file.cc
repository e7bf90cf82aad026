// Scratch files through mkstemp (gnpdf is built on POSIX only), as stdio
// streams, which qpdf and cairo's output read and write.
#include "print/scratch_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string scratch_folder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

FILE* make(const std::string& suffix, std::string* path, std::string* error) {
  std::string name = scratch_folder() + "/gnpdf-XXXXXX" + suffix;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  int fd = mkstemps(buf.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    *error = "cannot make a temporary file in " + scratch_folder() + ": " + std::strerror(errno);
    return nullptr;
  }
  FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) {
    *error = std::string("cannot open a temporary file: ") + std::strerror(errno);
    close(fd);
    unlink(buf.data());
    return nullptr;
  }
  *path = buf.data();
  return f;
}

}  // namespace

FILE* open_scratch_file(std::string* error) {
  std::string path;
  FILE* f = make("", &path, error);
  if (f != nullptr) unlink(path.c_str());
  return f;
}

FILE* open_named_scratch_file(const std::string& suffix, std::string* path, std::string* error) {
  return make(suffix, path, error);
}

void remove_named_scratch(const std::string& path) { unlink(path.c_str()); }

bool write_record_at(FILE* f, uint64_t index, const void* record, size_t size) {
  return fseeko(f, static_cast<off_t>(index * size), SEEK_SET) == 0 && std::fwrite(record, size, 1, f) == 1;
}

bool read_record_at(FILE* f, uint64_t index, void* record, size_t size) {
  return fseeko(f, static_cast<off_t>(index * size), SEEK_SET) == 0 && std::fread(record, size, 1, f) == 1;
}

bool copy_file_contents(FILE* from, FILE* to) {
  if (std::fflush(from) != 0 || fseeko(from, 0, SEEK_SET) != 0) return false;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, from)) > 0) {
    if (std::fwrite(buf, 1, n, to) != n) return false;
  }
  return !std::ferror(from);
}
