// Reading text lines from text-mode files (the edit file, the configuration
// files), with the editor's end-of-file mark.
//
// Line ends and the end mark, as stored:
//   CR LF or LF      ends a line; a CR anywhere else is a character
//   last bytes       a last line without a line end is still a line
//   Ctrl-Z (26)      ends the file only where nothing but CR, LF and Ctrl-Z
//                    bytes follow it; anywhere else it is a character, so
//                    notes that hold it survive a round trip
#include <string>

#include "platform/host.h"

namespace {

const int kCtrlZ = 26;

// At a Ctrl-Z: true when only line ends and Ctrl-Z bytes follow to the end.
// Leaves the file just after the Ctrl-Z when they do not.
bool only_end_marks_follow(HostFile* f) {
  int64_t after = host.tell(f);
  unsigned char c;
  while (host.read(f, &c, 1) == 1) {
    if (c != '\r' && c != '\n' && c != kCtrlZ) {
      host.seek(f, after);
      return false;
    }
  }
  return true;
}

}  // namespace

bool host_read_line(HostFile* f, std::string* line) {
  line->clear();
  unsigned char c;
  bool any = false;
  while (host.read(f, &c, 1) == 1) {
    if (c == kCtrlZ && only_end_marks_follow(f)) return any;
    any = true;
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->push_back(static_cast<char>(c));
  }
  return any;
}
