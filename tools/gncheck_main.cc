// gncheck (installed also as gnvfy): checks a whole database, or repairs what
// is safe to repair in its notes file.
#include <string>
#include <vector>

#include "platform/host.h"
#include "tools/gncheck_program.h"

int main(int argc, char** argv) {
  host_start();
  host_exit(run_gncheck(host_arguments(argc, argv, "gncheck", 2)));
}
