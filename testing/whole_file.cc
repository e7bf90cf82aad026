// Whole files (whole_file.h).
#include "testing/whole_file.h"

#include <fstream>
#include <iterator>

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  // A read that fails once open (a process's /proc file after it ended)
  // throws from the stream buffer: that too is a file that cannot be read.
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return "";
  }
}

std::vector<uint8_t> read_file_bytes(const std::string& path) {
  std::string bytes = read_whole_file(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return write_whole_file(path, std::string(bytes.begin(), bytes.end()));
}
