// gnpdf: the printer stream of GN_TREES as a PDF (gnpdf_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "print/gnpdf_program.h"

int main(int argc, char** argv) {
  host_open_standard_descriptors();
  return run_gnpdf(host_arguments(argc, argv, "gnpdf", 2));
}
