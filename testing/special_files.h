// Special files made in a test's own scratch folder, so that a test of what
// a program writes onto a device or a pipe never names a system device as a
// path: a named pipe, and character-device nodes with the numbers of the
// null and the full device (mknod, which only root may call).
#ifndef GN_TESTING_SPECIAL_FILES_H_
#define GN_TESTING_SPECIAL_FILES_H_

#include <string>

// A named pipe at `path`; false when it cannot be made.
bool make_named_pipe(const std::string& path);

enum DeviceNode { kNullDeviceNode, kFullDeviceNode };
// A character-device node at `path`: false when the test does not run as
// root (the caller skips that case, saying so in a line).
bool make_device_node(const std::string& path, DeviceNode which);

bool is_named_pipe(const std::string& path);
bool is_character_device(const std::string& path);

#endif  // GN_TESTING_SPECIAL_FILES_H_
