// The program's arguments as every main takes them (host_arguments): each
// build gives them from its system (system_arguments), and one that cannot
// be taken is said here, the same way for every program and tool.
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

std::vector<std::string> host_arguments(int argc, char** argv, const char* speaker,
                                        int refused_status) {
  std::vector<std::string> args;
  size_t refused = 0;
  std::string shown;
  if (system_arguments(argc, argv, &args, &refused, &shown)) return args;
  std::string text = speaker != nullptr ? std::string(speaker) + ": " : "";
  text += "Argument " + std::to_string(refused) +
          " holds a letter the PC character set lacks: " + shown + "\n";
  host.console_write_utf8(kStderr, text.data(), text.size());
  host_exit(refused_status);
}
