// lp as a child, given the PDF's path. This is gnpdf's one contact with
// process control, made here: gnpdf is built on POSIX only, and of the host
// layer it uses the code page and the standard descriptors alone.
#include "print/lp_handoff.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

bool hand_to_lp(const std::vector<std::string>& options, const std::string& document_path,
                const std::string& title, std::string* error) {
  std::vector<std::string> args = {"lp"};
  if (!title.empty()) args.insert(args.end(), {"-t", title});
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--", document_path});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, "lp", nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    *error = std::string("cannot start lp: ") + std::strerror(err);
    return false;
  }
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    int code = r < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    *error = "lp ended with status " + std::to_string(code);
    return false;
  }
  return true;
}
