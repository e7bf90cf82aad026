// gnbook: the book of GN_TREES in one command (gnbook_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnbook_program.h"

int main(int argc, char** argv) {
  // The ending signals are caught by gnbook itself (book_process.h), to
  // remove its temporary folder.
  host_open_standard_descriptors();
  return run_gnbook(host_arguments(argc, argv, "gnbook", 2));
}
