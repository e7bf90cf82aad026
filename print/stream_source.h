// The printer stream as the interpreters read it: a window over a file,
// standard input or bytes in memory, so that a stream of any length needs
// no more memory than the window.
#ifndef GN_PRINT_STREAM_SOURCE_H_
#define GN_PRINT_STREAM_SOURCE_H_

#include <cstdint>
#include <cstdio>
#include <string>

struct StreamSource {
  FILE* file = nullptr;  // null: the bytes in `window` are the whole stream
  std::string window;    // bytes read and not yet consumed start at `at`
  size_t at = 0;
  bool read_error = false;
};

// The largest lookahead a caller may ask `source_fill` for.
constexpr size_t kSourceLookahead = 64;

StreamSource source_from_file(FILE* file);
StreamSource source_from_bytes(const std::string& bytes);

// At least `want` (at most kSourceLookahead) bytes from the read position
// in the window, fewer only at the stream's end; returns how many there are.
size_t source_fill(StreamSource* s, size_t want);
inline const char* source_data(const StreamSource& s) { return s.window.data() + s.at; }
// Consumes `n` bytes already in the window.
inline void source_advance(StreamSource* s, size_t n) { s->at += n; }
// The next byte, consumed; -1 at the end.
inline int source_next(StreamSource* s) {
  if (s->at < s->window.size() || source_fill(s, 1) > 0)
    return static_cast<unsigned char>(s->window[s->at++]);
  return -1;
}
// Consumes `n` bytes; false when the stream ends before them.
bool source_skip(StreamSource* s, uint64_t n);
// Consumes the bytes up to and with the next `c`; false when the stream
// ends first (all of it consumed).
bool source_skip_past(StreamSource* s, char c);

#endif  // GN_PRINT_STREAM_SOURCE_H_
