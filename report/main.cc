// GN_TREES: the descendants report.
#include <string>
#include <vector>

#include "platform/host.h"
#include "report/report_main.h"

int main(int argc, char** argv) {
  host_start();
  std::vector<std::string> args = host_arguments(argc, argv, nullptr, 1);
  std::vector<const char*> line = {"GN_TREES"};
  for (const std::string& a : args) line.push_back(a.c_str());
  host_exit(report_main(static_cast<int>(line.size()), line.data()));
}
