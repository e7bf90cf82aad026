// Special files in a scratch folder (special_files.h).
#include "testing/special_files.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

bool make_named_pipe(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

bool make_device_node(const std::string& path, DeviceNode which) {
  if (geteuid() != 0) return false;
  // The null device is 1,3 and the full device 1,7 on Linux.
  dev_t numbers = makedev(1, which == kNullDeviceNode ? 3 : 7);
  return mknod(path.c_str(), S_IFCHR | 0600, numbers) == 0;
}

bool is_named_pipe(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool is_character_device(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}
