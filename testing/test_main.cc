// The main of every test program: the host layer started as the programs
// start it (host.h, host_start), then the tests.
#include <gtest/gtest.h>

#include "platform/host.h"

int main(int argc, char** argv) {
  host_start();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
