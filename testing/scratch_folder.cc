// Scratch folders (scratch_folder.h).
#include "testing/scratch_folder.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace {

// The programs upper-case the folders they are given and find them again
// case-blind, so the name is lower-case only: mkdtemp's mixed-case names
// could meet a sibling that differs only in case. create_directory is the
// same atomic create-if-new that mkdtemp loops on (and std::filesystem runs
// the same in the Windows build), so two builds testing at once, or two
// tests of one run, never share a folder.
std::string make_unique_folder(const std::string& tag) {
  namespace fs = std::filesystem;
  static std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const fs::path root = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = "gn_" + tag + "_";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    std::error_code error;
    if (fs::create_directory(root / name, error)) return (root / name).generic_string();
    if (error) break;  // not merely there already
  }
  throw std::runtime_error("cannot make a scratch folder in " + root.generic_string());
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& tag) : path_(make_unique_folder(tag)) {}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
