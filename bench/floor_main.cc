// The floor of a benchmark: the least a whole process can do for a run, that
// is read the four database files once, write the same number of output
// bytes to the same destination (a file, or standard output) and make as many
// syncs as the program makes.
//
//   bench_floor [--syncs N FILE] DB_DIR BYTES DESTINATION [INPUT]
//
// DESTINATION "-" is standard output. With INPUT, the file the case reads
// (gnimport's GEDCOM file, gnpdf's stream) is read instead of the database
// files. With --syncs, FILE gets the bytes in N pieces, each followed by an
// fsync, as a program's syncs each take its new bytes to the disk: FILE is
// the destination itself, or (for a program that writes the console and
// syncs a file of its own, as the report's page file) a scratch file that
// is removed at the end.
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

// The bytes in `syncs` pieces, each piece followed by an fsync.
bool write_synced(int fd, uint64_t bytes, unsigned long syncs, unsigned char fill) {
  for (unsigned long k = 0; k < syncs; ++k) {
    uint64_t piece = bytes / syncs + (k < bytes % syncs ? 1 : 0);
    if (!write_bytes(fd, piece, fill) || fsync(fd) != 0) return false;
  }
  return true;
}

int open_output(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::perror(path.c_str());
  return fd;
}

bool parse_count(const char* text, unsigned long long* value) {
  char* end = nullptr;
  *value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long syncs = 0;
  std::string sync_file;
  int first = 1;
  if (argc > 3 && std::string(argv[1]) == "--syncs") {
    if (!parse_count(argv[2], &syncs)) {
      std::fprintf(stderr, "bench_floor: bad sync count '%s'\n", argv[2]);
      return 2;
    }
    sync_file = argv[3];
    first = 4;
  }
  int args = argc - first;
  if (args != 3 && args != 4) {
    std::fprintf(stderr, "usage: bench_floor [--syncs N FILE] DB_DIR BYTES DESTINATION|- [INPUT]\n");
    return 2;
  }
  std::string dir = argv[first];
  unsigned long long bytes = 0;
  if (!parse_count(argv[first + 1], &bytes)) {
    std::fprintf(stderr, "bench_floor: bad byte count '%s'\n", argv[first + 1]);
    return 2;
  }
  uint64_t sum = 0;
  if (args == 4) {
    if (!read_whole(argv[first + 3], &sum)) return 1;
  } else {
    for (const char* name : kDatabaseFiles) {
      if (!read_whole(dir + "/" + name, &sum)) return 1;
    }
  }
  std::string to = argv[first + 2];
  unsigned char fill = static_cast<unsigned char>('A' + sum % 26);
  bool synced_here = syncs > 0 && sync_file == to;
  int fd = to == "-" ? 1 : open_output(to);
  if (fd < 0) return 1;
  bool ok = synced_here ? write_synced(fd, bytes, syncs, fill) : write_bytes(fd, bytes, fill);
  if (fd != 1 && close(fd) != 0) ok = false;
  if (ok && syncs > 0 && !synced_here) {
    // The program syncs a file of its own besides what it writes here.
    int scratch = open_output(sync_file);
    if (scratch < 0) return 1;
    ok = write_synced(scratch, bytes, syncs, fill);
    if (close(scratch) != 0) ok = false;
    unlink(sync_file.c_str());
  }
  if (!ok) {
    std::fprintf(stderr, "bench_floor: cannot write %s\n", to.c_str());
    return 1;
  }
  return 0;
}
