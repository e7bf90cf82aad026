// The note decoder's test sink (note_lines.h).
#include "testing/note_lines.h"

#include <vector>

void collect_line(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}
