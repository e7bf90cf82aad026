// Paper sizes and the system's paper setting.
#ifndef GN_PRINT_PAPER_H_
#define GN_PRINT_PAPER_H_

#include <string>

struct Paper {
  float width, height;  // points, portrait
};

constexpr Paper kLetterPaper = {612.0f, 792.0f};
constexpr Paper kA4Paper = {595.276f, 841.89f};

// "letter" or "a4" (case-blind); false for any other name.
bool paper_by_name(const std::string& name, Paper* paper);
// The first word of the system's paper file (/etc/papersize, as Debian's
// tools read it: lines starting with '#' are comments), else Letter.
Paper system_paper(const std::string& papersize_file = "/etc/papersize");

#endif  // GN_PRINT_PAPER_H_
