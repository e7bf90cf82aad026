// Test-only: holds the data lock on a notes file as a report (read) or a
// store (write) of another process would, through the host layer's own
// lock (or its lock file NOTES2.LCK where the file system has no locks),
// until it is told to let go.
//   data_lock_holder NOTES2.DAT read|write READY_FILE GO_FILE
// READY_FILE is written once the lock is held; the lock is let go when
// GO_FILE exists (or after 20 seconds).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/host.h"

int main(int argc, char** argv) {
  host_start();
  if (argc != 5) return 2;
  const bool write = std::string(argv[2]) == "write";
  HostFile* f = host.open(argv[1], write ? kOpenReadWrite : kOpenRead, kBinary);
  std::string notes = argv[1];
  std::string data_dir = notes.substr(0, notes.find_last_of('/') + 1);
  if (f == nullptr || !host_take_data_lock(f, data_dir, write, -1, nullptr)) return 1;
  if (FILE* ready = std::fopen(argv[3], "w")) {
    std::fputs("held\n", ready);
    std::fclose(ready);
  }
  for (int i = 0; i < 1000 && access(argv[4], F_OK) != 0; ++i) usleep(20000);
  host_release_data_lock(f);
  host.close(f);
  return 0;
}
