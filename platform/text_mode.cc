// Reading text lines from text-mode files (the edit file, the configuration
// files), with the editor's end-of-file mark.
//
// Line ends and the end mark, as stored:
//   CR LF or LF      ends a line; a CR anywhere else is a character
//   last bytes       a last line without a line end is still a line
//   Ctrl-Z (26)      ends the file only where nothing but CR, LF and Ctrl-Z
//                    bytes follow it; anywhere else it is a character, so
//                    notes that hold it survive a round trip
#include <cstring>
#include <string>

#include "platform/host.h"

namespace {

const char kCtrlZ = 26;

// False at the end, and after a failed read: host.read gives 0 for both,
// told apart by where the reading stopped against the file's length.
bool refill(HostLineReader* r) {
  r->at = 0;
  r->end = r->failed ? 0 : host.read(r->file, &r->block[0], r->block.size());
  if (r->end == 0 && host.tell(r->file) < host.length(r->file)) r->failed = true;
  return r->end > 0;
}

// Just after a Ctrl-Z: true when only line ends and Ctrl-Z bytes follow to
// the end, which is then reached. Else the reader goes on just after the
// Ctrl-Z, and remembers where the text that follows stands, so that a later
// Ctrl-Z before it is known to be a character at once.
bool only_end_marks_follow(HostLineReader* r) {
  const int64_t after = host.tell(r->file) - static_cast<int64_t>(r->end - r->at);
  if (r->text_at >= after) return false;
  const size_t at = r->at;
  bool refilled = false;
  for (;;) {
    for (; r->at < r->end; ++r->at) {
      const char c = r->block[r->at];
      if (c == '\r' || c == '\n' || c == kCtrlZ) continue;
      r->text_at = host.tell(r->file) - static_cast<int64_t>(r->end - r->at);
      if (!refilled) {
        r->at = at;
      } else {
        host.seek(r->file, after);
        r->at = r->end = 0;
      }
      return false;
    }
    if (!refill(r)) return true;
    refilled = true;
  }
}

}  // namespace

HostLineReader host_line_reader(HostFile* f, size_t block_size) {
  HostLineReader r;
  r.file = f;
  r.block.resize(block_size == 0 ? 1 : block_size);
  return r;
}

bool host_read_line(HostLineReader* r, std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    if (r->at == r->end && !refill(r)) return any;
    // The bytes up to the next LF or Ctrl-Z, copied whole.
    const char* p = r->block.data() + r->at;
    size_t span = r->end - r->at;
    if (const void* lf = std::memchr(p, '\n', span)) span = static_cast<size_t>(static_cast<const char*>(lf) - p);
    if (const void* z = std::memchr(p, kCtrlZ, span)) span = static_cast<size_t>(static_cast<const char*>(z) - p);
    line->append(p, span);
    r->at += span;
    any = any || span > 0;
    if (r->at == r->end) continue;
    const char c = r->block[r->at++];
    if (c == kCtrlZ && only_end_marks_follow(r)) return any;
    any = true;
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->push_back(c);
  }
}

bool host_read_line(HostFile* f, std::string* line) {
  // A block of one byte: nothing is read beyond the line, so the caller may
  // go on from where it ends with the file's own reads.
  HostLineReader r = host_line_reader(f, 1);
  return host_read_line(&r, line);
}
