// The stream's window: refilled 64 KiB at a time, the unread rest moved to
// its front.
#include "print/stream_source.h"

#include <cstring>

namespace {

constexpr size_t kWindowSize = 64 * 1024;

// Appends up to a window's worth of the file; false at its end.
bool read_more(StreamSource* s) {
  if (s->file == nullptr) return false;
  if (s->at > 0) {
    s->window.erase(0, s->at);
    s->at = 0;
  }
  size_t have = s->window.size();
  s->window.resize(have + kWindowSize);
  size_t n = std::fread(&s->window[have], 1, kWindowSize, s->file);
  s->window.resize(have + n);
  if (n == 0 && std::ferror(s->file)) s->read_error = true;
  return n > 0;
}

}  // namespace

StreamSource source_from_file(FILE* file) {
  StreamSource s;
  s.file = file;
  s.window.reserve(kWindowSize + kSourceLookahead);
  return s;
}

StreamSource source_from_bytes(const std::string& bytes) {
  StreamSource s;
  s.window = bytes;
  return s;
}

size_t source_fill(StreamSource* s, size_t want) {
  while (s->window.size() - s->at < want && read_more(s)) {
  }
  return s->window.size() - s->at;
}

bool source_skip(StreamSource* s, uint64_t n) {
  for (;;) {
    uint64_t have = s->window.size() - s->at;
    if (n <= have) {
      s->at += static_cast<size_t>(n);
      return true;
    }
    n -= have;
    s->at = s->window.size();
    if (!read_more(s)) return false;
  }
}

bool source_skip_past(StreamSource* s, char c) {
  for (;;) {
    const char* from = s->window.data() + s->at;
    const void* hit = std::memchr(from, c, s->window.size() - s->at);
    if (hit != nullptr) {
      s->at += static_cast<size_t>(static_cast<const char*>(hit) - from) + 1;
      return true;
    }
    s->at = s->window.size();
    if (!read_more(s)) return false;
  }
}
