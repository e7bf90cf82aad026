// gnged DATADIR [-o FILE]: the whole database as one GEDCOM file
// (gnged_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnged_program.h"

int main(int argc, char** argv) {
  host_start();
  return run_gnged(host_arguments(argc, argv, "gnged", 2));
}
