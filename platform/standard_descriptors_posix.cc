// Standard input, output and error made open before any file is: a program
// started with one of them closed (`GNMEMOS >&-`, a cron job, a service)
// would otherwise give that number to the next file it opens, and its
// console text would be written into a database file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"

namespace {
bool output_was_closed = false;
}  // namespace

void host_open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) output_was_closed = true;
    // The lowest free number is this one; a closed stream reads as at its
    // end and takes every write, as an empty pipe and a discarded output do.
    int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got != fd) {
      // No /dev/null (or another number taken): no file may be opened now,
      // and nothing can be said, so the program ends at once.
      _exit(1);
    }
  }
}

bool host_standard_output_was_closed() { return output_was_closed; }
