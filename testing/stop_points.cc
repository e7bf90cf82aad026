// The stop points of a run (stop_points.h).
#include "testing/stop_points.h"

#include "platform/host_fake.h"

std::string StopPoint::name() const {
  return (before_sync ? "before sync " : "after write ") + std::to_string(k);
}

StopCount stop_count() { return {fake.writes, fake.syncs + fake.dir_syncs}; }

std::vector<StopPoint> stop_points_between(StopCount before, StopCount after) {
  std::vector<StopPoint> points;
  for (int k = 1; k <= after.writes - before.writes; ++k) points.push_back({false, k});
  for (int k = 1; k <= after.syncs - before.syncs; ++k) points.push_back({true, k});
  return points;
}

void plan_stop(const StopPoint& point) {
  const StopCount now = stop_count();
  fake.stop_at = point.before_sync ? 0 : now.writes + point.k;
  fake.stop_before_sync = point.before_sync ? now.syncs + point.k : 0;
}
