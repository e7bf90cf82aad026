// Paper sizes and the system's paper setting.
#ifndef GN_PRINT_PAPER_H_
#define GN_PRINT_PAPER_H_

#include <string>

struct Paper {
  float width, height;  // points, portrait
  // The one factor by which the report page's grid is scaled onto this
  // paper (print/printable_area.h): every glyph then lies at least 6 mm
  // inside each edge, where any printer of today prints.
  float grid_scale;
};

// Letter: the grid's 11 inches (and the glyphs' reach above its first
// line) leave 6.6 mm at the top at 95%. A4: its 8.27 inches leave 6.4 mm
// on each side of the 80 columns at 97%.
constexpr Paper kLetterPaper = {612.0f, 792.0f, 0.95f};
constexpr Paper kA4Paper = {595.276f, 841.89f, 0.97f};

// "letter" or "a4" (case-blind); false for any other name.
bool paper_by_name(const std::string& name, Paper* paper);
// The first word of the system's paper file (/etc/papersize, as Debian's
// tools read it: lines starting with '#' are comments), else Letter.
Paper system_paper(const std::string& papersize_file = "/etc/papersize");

#endif  // GN_PRINT_PAPER_H_
