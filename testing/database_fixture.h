// The fixture of the tests that work on database files: the fake host
// installed, the one Database instance reset, and databases built from the
// builder's text form in scratch folders that are removed afterwards.
#ifndef GN_TESTING_DATABASE_FIXTURE_H_
#define GN_TESTING_DATABASE_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the text into a fresh folder and returns it, ending in '/'
  // ("" with a test failure when the builder refuses the text).
  std::string build(const std::string& text);

 private:
  std::vector<std::unique_ptr<ScratchFolder>> folders_;
};

#endif  // GN_TESTING_DATABASE_FIXTURE_H_
