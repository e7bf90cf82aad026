// GN_TREES: the descendants report.
#include "platform/host.h"
#include "report/report_main.h"

int main(int argc, char** argv) {
  host_start();
  host_exit(report_main(argc, argv));
}
