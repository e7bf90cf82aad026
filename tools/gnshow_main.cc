// gnshow: a window into a database folder (gnshow_program.h).
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gnshow_program.h"

int main(int argc, char** argv) {
  host_start();
  host_exit(run_gnshow(host_arguments(argc, argv, "gnshow", 2)));
}
