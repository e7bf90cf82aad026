// The points of a run where the fake's fault plan can stop it: after each of
// its writes, before each of its syncs (of a file or a folder). For tests
// that stop a run at every point, as a killed process or as a lost disk cache
// (platform/host_fake.h).
#ifndef GN_TESTING_STOP_POINTS_H_
#define GN_TESTING_STOP_POINTS_H_

#include <string>
#include <vector>

struct StopPoint {
  bool before_sync;  // else after a write
  int k;             // the k-th write or sync of the run, from 1
  std::string name() const;  // "after write 3", "before sync 2"
};

// The writes and syncs made through the fake so far.
struct StopCount {
  int writes, syncs;
};
StopCount stop_count();

// Every stop point of a run that went from `before` to `after`: its writes
// in order, then its syncs.
std::vector<StopPoint> stop_points_between(StopCount before, StopCount after);

// Plans the stop at `point` for a run that starts now.
void plan_stop(const StopPoint& point);

#endif  // GN_TESTING_STOP_POINTS_H_
