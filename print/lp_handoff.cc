// lp as a child, given the PDF's path: started by the host layer with an
// argument vector (no shell reads the title or the options), its signals at
// their defaults as every program the layer starts.
#include "print/lp_handoff.h"

#include "platform/host.h"

bool hand_to_lp(const std::vector<std::string>& options, const std::string& document_path,
                const std::string& title, std::string* error) {
  std::vector<std::string> args;
  if (!title.empty()) args = {"-t", title};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--", document_path});
  if (!host.run_argv("lp", args, nullptr)) {
    *error = std::string("cannot start lp: ") + host.error_text();
    return false;
  }
  const int status = host.last_command_status();
  if (status == 0) return true;
  // A signal that ended it as a shell would tell it: 128 + N.
  *error = "lp ended with status " + std::to_string(status < 0 ? 128 - status : status);
  return false;
}
