// Support for the host layer's tests: a temporary folder made current
// for one test, small file helpers, and a capture of host.console_write.
#ifndef GN_TESTING_HOST_FIXTURE_H_
#define GN_TESTING_HOST_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/host.h"
#include "testing/console_capture.h"
#include "testing/scratch_folder.h"
#include "testing/whole_file.h"

// A fresh folder, current while the test runs, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchFolder>("platform");
    dir_ = scratch_->path();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    host_install_system();
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
    scratch_.reset();
  }

  // Path below the folder, as a host path.
  std::string at(const std::string& rel) const { return dir_ + "/" + rel; }

  void make_dirs(const std::string& rel) {
    std::error_code ignored;
    std::filesystem::create_directories(at(rel), ignored);
  }

  void write_file(const std::string& rel, const std::string& bytes, bool executable = false) {
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) make_dirs(rel.substr(0, slash));
    write_whole_file(at(rel), bytes);
    if (executable) chmod(at(rel).c_str(), 0755);
  }

  std::unique_ptr<ScratchFolder> scratch_;
  std::string dir_, old_cwd_;
};

// Sets an environment variable for one scope (unset when value is null).
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  std::string name_, old_;
  bool had_;
};

#endif  // GN_TESTING_HOST_FIXTURE_H_
