// gnsetup: the two configurations where the programs find them from any
// folder (gnsetup_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnsetup_program.h"

int main(int argc, char** argv) {
  // No signal is caught: Ctrl-C ends gnsetup at once, and what it writes is
  // renamed into place whole or not at all.
  host_open_standard_descriptors();
  return run_gnsetup(host_arguments(argc, argv, "gnsetup", 2));
}
