// gnbuild DESCRIPTION OUTDIR: the four database files of a text description
// (gnbuild_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnbuild_program.h"

int main(int argc, char** argv) {
  host_open_standard_descriptors();
  return run_gnbuild(host_arguments(argc, argv, "gnbuild", 2));
}
