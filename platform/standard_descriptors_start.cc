// Compiled into every program that links the host layer (CMake's interface
// sources of gn_platform), so each program and tool opens its standard
// descriptors before main, whether or not it uses the host table. It holds
// no symbol of its own: copies in several targets never clash.
#include "platform/host.h"

namespace {
const bool g_standard_descriptors_open = [] {
  host_open_standard_descriptors();
  return true;
}();
}  // namespace
