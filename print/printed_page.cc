// Reading a printed sheet back.
#include "print/printed_page.h"

std::string line_text(const PrintedLine& line) {
  std::string text;
  text.reserve(line.chars.size());
  for (const PrintedChar& c : line.chars) text += static_cast<char>(c.byte);
  return text;
}

bool page_has_ink(const PrintedPage& page) {
  for (const PrintedLine& line : page.lines) {
    for (const PrintedChar& c : line.chars) {
      if (c.byte != ' ' || (c.style & kStyleUnderline) != 0) return true;
    }
  }
  return false;
}
