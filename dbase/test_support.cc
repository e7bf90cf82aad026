// Helpers shared by the database tests.
#include "dbase/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

void collect_line(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

std::string make_scratch_dir() {
  namespace fs = std::filesystem;
  static std::mt19937_64 random{std::random_device{}()};
  fs::path dir;
  do {
    dir = fs::temp_directory_path() / ("gn_dbase_test_" + std::to_string(random()));
  } while (!fs::create_directories(dir));
  return dir.string() + "/";
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
