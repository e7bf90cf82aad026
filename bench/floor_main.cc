// The floor of a benchmark: the least a whole process can do for a run, that
// is read the four database files once and write the same number of output
// bytes to the same destination (a file, or standard output).
//
//   bench_floor DB_DIR BYTES DESTINATION [INPUT]   (DESTINATION "-": standard output)
//
// With INPUT, the file the case reads (gnimport's GEDCOM file) is read
// instead of the database files.
//
// A benchmark tool, not part of the programs: it uses the system calls
// directly, with large blocks, so that it is the cheapest honest way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kDatabaseFiles[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};
const size_t kBlock = 64 * 1024;

// Reads one file whole into one block (as the report's memory copies hold
// it) and returns a sum of its bytes, so the reading is work that is used.
bool read_whole(const std::string& path, uint64_t* sum) {
  int fd = open(path.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(path.c_str());
    if (fd >= 0) close(fd);
    return false;
  }
  std::vector<unsigned char> data(static_cast<size_t>(st.st_size));
  size_t have = 0;
  while (have < data.size()) {
    ssize_t got = read(fd, data.data() + have, data.size() - have);
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  close(fd);
  for (size_t i = 0; i < have; i += 64) *sum += data[i];
  return true;
}

bool write_bytes(int fd, uint64_t bytes, unsigned char fill) {
  std::vector<unsigned char> block(kBlock, fill);
  while (bytes > 0) {
    size_t n = bytes < kBlock ? static_cast<size_t>(bytes) : kBlock;
    ssize_t put = write(fd, block.data(), n);
    if (put <= 0) return false;
    bytes -= static_cast<uint64_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: bench_floor DB_DIR BYTES DESTINATION|- [INPUT]\n");
    return 2;
  }
  std::string dir = argv[1];
  char* end = nullptr;
  unsigned long long bytes = std::strtoull(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0') {
    std::fprintf(stderr, "bench_floor: bad byte count '%s'\n", argv[2]);
    return 2;
  }
  uint64_t sum = 0;
  if (argc == 5) {
    if (!read_whole(argv[4], &sum)) return 1;
  } else {
    for (const char* name : kDatabaseFiles) {
      if (!read_whole(dir + "/" + name, &sum)) return 1;
    }
  }
  std::string to = argv[3];
  int fd = to == "-" ? 1 : open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    std::perror(to.c_str());
    return 1;
  }
  bool ok = write_bytes(fd, bytes, static_cast<unsigned char>('A' + sum % 26));
  if (fd != 1 && close(fd) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "bench_floor: cannot write %s\n", to.c_str());
    return 1;
  }
  return 0;
}
