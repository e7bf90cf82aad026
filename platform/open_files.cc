// Every open file of the build, so that all of them can be handed to the
// system at once (before another program runs, at the process's end), the
// same in both builds. At the end every file is written back and later
// writes (an exit hook's) are stored at once.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/host_shared.h"

namespace {

// Never destroyed: the end of the process still goes through the list.
std::vector<HostFile*>& open_list() {
  static auto* files = new std::vector<HostFile*>;
  return *files;
}

bool g_write_through = false;

// Writes every file back at the process's end (also when main returns).
void flush_at_end() {
  flush_all_files();
  g_write_through = true;
}

const bool g_end_flush_armed = [] {
  std::atexit(flush_at_end);
  return true;
}();

}  // namespace

void open_files_add(HostFile* f) { open_list().push_back(f); }

void open_files_remove(HostFile* f) {
  std::vector<HostFile*>& files = open_list();
  auto at = std::find(files.begin(), files.end(), f);
  if (at != files.end()) files.erase(at);
}

void open_files_each(void (*step)(HostFile* f)) {
  // The last opened first.
  std::vector<HostFile*>& files = open_list();
  for (size_t i = files.size(); i-- > 0;) step(files[i]);
}

bool files_write_through() { return g_write_through; }
