// gnimport FILE.ged OUTDIR [--branch XREF] [--log FILE]: a GEDCOM file made
// the four database files (gnimport_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnimport_program.h"

int main(int argc, char** argv) {
  host_start();
  return run_gnimport(host_arguments(argc, argv, "gnimport", 2));
}
