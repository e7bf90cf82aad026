// Waiting in process tests for what another process does: a condition
// polled until it holds.
#ifndef GN_TESTING_WAIT_FOR_H_
#define GN_TESTING_WAIT_FOR_H_

#include <chrono>
#include <thread>

// Polls `ready` every 20 ms for up to 10 s; whether it came true.
template <typename F>
bool wait_for(F ready) {
  for (int i = 0; i < 500; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

#endif  // GN_TESTING_WAIT_FOR_H_
