// Scratch folders (scratch_folder.h).
#include "testing/scratch_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

// The programs upper-case the folders they are given and find them again
// case-blind, so the name is lower-case only: mkdtemp's mixed-case names
// could meet a sibling that differs only in case. mkdir is the same atomic
// create-if-new that mkdtemp loops on, so two builds testing at once (or two
// tests of one run) never share a folder.
std::string make_unique_folder(const std::string& tag) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string root = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  static std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = root + "/gn_" + tag + "_";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    if (mkdir(name.c_str(), 0700) == 0) return name;
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot make a scratch folder in " + root);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& tag) : path_(make_unique_folder(tag)) {}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
