// Text mode's line ends as stored, the same in both builds: every '\n'
// written becomes CR LF.
#include <cstring>

#include "platform/host_shared.h"

char* copy_with_crlf(char* to, const char* p, size_t n) {
  const char* end = p + n;
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    std::memcpy(to, p, static_cast<size_t>(stop - p));
    to += stop - p;
    if (nl == nullptr) break;
    *to++ = '\r';
    *to++ = '\n';
    p = nl + 1;
  }
  return to;
}

bool write_with_crlf(HostFile* f, const char* p, size_t n,
                     bool (*write_bytes)(HostFile* f, const char* p, size_t n)) {
  const char* end = p + n;
  // Run by run between line ends.
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* stop = nl ? nl : end;
    if (!write_bytes(f, p, static_cast<size_t>(stop - p))) return false;
    if (nl == nullptr) break;
    if (!write_bytes(f, "\r\n", 2)) return false;
    p = nl + 1;
  }
  return true;
}
