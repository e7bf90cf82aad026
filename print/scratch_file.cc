// Scratch files through the host layer's temporary files, as stdio
// streams, which qpdf and cairo's output read and write.
#include "print/scratch_file.h"

#include <cstdio>

#include "platform/host.h"

namespace {

std::string scratch_folder() {
  const char* tmp = host.getenv("TMPDIR");
  return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

FILE* make(const std::string& suffix, std::string* path, std::string* error) {
  const std::string folder = scratch_folder();
  FILE* f = host.open_temp_file((folder + "/gnpdf-").c_str(), suffix.c_str(), path);
  if (f == nullptr) *error = "cannot make a temporary file in " + folder + ": " + host.error_text();
  return f;
}

}  // namespace

FILE* open_scratch_file(std::string* error) { return make("", nullptr, error); }

FILE* open_named_scratch_file(const std::string& suffix, std::string* path, std::string* error) {
  return make(suffix, path, error);
}

void remove_named_scratch(const std::string& path) { std::remove(path.c_str()); }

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
