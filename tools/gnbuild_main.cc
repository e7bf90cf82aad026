// gnbuild DESCRIPTION OUTDIR: writes the four database files of a text
// description (tools/db_text_format.md) into OUTDIR.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/db_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gnbuild DESCRIPTION OUTDIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gnbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error = build_database_from_text(text, argv[2]);
  if (!error.empty()) {
    std::fprintf(stderr, "gnbuild: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
