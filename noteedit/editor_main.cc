// GNMEMOS: edits one individual's notes after another in an outside word
// processor and stores them back into the notes file.
#include <string>
#include <vector>

#include "noteedit/editor_program.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  host_start();
  run_gnmemos(host_arguments(argc, argv, nullptr, 1));
}
