// GNMEMOS: edits one individual's notes after another in an outside word
// processor and stores them back into the notes file.
#include <string>
#include <vector>

#include "noteedit/editor_program.h"

int main(int argc, char** argv) {
  run_gnmemos(std::vector<std::string>(argv + 1, argv + argc));
}
