// The main of every test program: the host layer started as the programs
// start it (host.h, host_start), then the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/host.h"

int main(int argc, char** argv) {
#ifndef _WIN32
  // The configuration of the person running the tests (GN_CONFIG_DIR,
  // ~/.config/gn) never stands in for the one a test lays out, nor hides a
  // missing one: the user's folder is one that does not exist, for the tests
  // and every program they start. A test of the search sets its own.
  unsetenv("GN_CONFIG_DIR");
  setenv("XDG_CONFIG_HOME", "/nonexistent/config", 1);
#endif
  host_start();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
