// Paper sizes: the two that matter here, and the system's own setting.
#include "print/paper.h"

#include <fstream>
#include <sstream>

#include "platform/code_page.h"

bool paper_by_name(const std::string& name, Paper* paper) {
  std::string n = ascii_lower(name);
  if (n == "letter") {
    *paper = kLetterPaper;
  } else if (n == "a4") {
    *paper = kA4Paper;
  } else {
    return false;
  }
  return true;
}

Paper system_paper(const std::string& papersize_file) {
  std::ifstream in(papersize_file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    Paper p;
    if (paper_by_name(word, &p)) return p;
    break;  // another size: Letter, the size the report was made for
  }
  return kLetterPaper;
}
