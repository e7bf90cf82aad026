// gngen: a large synthetic database, described or built (gngen_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gngen_program.h"

int main(int argc, char** argv) {
  host_open_standard_descriptors();
  return run_gngen(host_arguments(argc, argv, "gngen", 2));
}
