// gngen: writes the description of a large synthetic database (for the
// benchmarks), or builds it straight into a folder.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

const char kUsage[] =
    "usage: gngen [--preset max|wide|deep] [options] (OUTFILE | - | --build DIR)\n"
    "options (each followed by a value):\n"
    "  --seed N  --individuals N  --families N  --generations N  --tree-people N\n"
    "  --children MIN-MAX  --marry FRACTION  --first-children N\n"
    "  --first-children-notes 0|1  --marriages N  --notes FRACTION\n"
    "  --note-records N  --start-year N\n";

bool to_u32(const std::string& s, uint32_t* v) {
  char* end = nullptr;
  unsigned long n = std::strtoul(s.c_str(), &end, 10);
  if (s.empty() || *end || n > 0xFFFFFFFFul) return false;
  *v = static_cast<uint32_t>(n);
  return true;
}

bool to_fraction(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && !*end && *v >= 0 && *v <= 1;
}

bool set_option(const std::string& key, const std::string& value, GeneratorParams* p) {
  if (key == "--preset") return generator_preset(value, p);
  if (key == "--seed") return to_u32(value, &p->seed);
  if (key == "--individuals") return to_u32(value, &p->individuals);
  if (key == "--families") return to_u32(value, &p->families);
  if (key == "--generations") return to_u32(value, &p->generations);
  if (key == "--tree-people") return to_u32(value, &p->tree_people);
  if (key == "--first-children") return to_u32(value, &p->first_family_children);
  if (key == "--marriages") return to_u32(value, &p->first_husband_marriages);
  if (key == "--note-records") return to_u32(value, &p->note_records);
  if (key == "--start-year") return to_u32(value, &p->start_year);
  if (key == "--marry") return to_fraction(value, &p->marry_fraction);
  if (key == "--notes") return to_fraction(value, &p->notes_fraction);
  if (key == "--first-children-notes") {
    p->first_family_children_notes = value == "1";
    return value == "0" || value == "1";
  }
  if (key == "--children") {
    size_t dash = value.find('-');
    if (dash == std::string::npos) return to_u32(value, &p->children_min) && to_u32(value, &p->children_max);
    return to_u32(value.substr(0, dash), &p->children_min) &&
           to_u32(value.substr(dash + 1), &p->children_max);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  GeneratorParams params;
  std::string out, build_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--build" && i + 1 < argc) {
      build_dir = argv[++i];
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0 && i + 1 < argc) {
      if (!set_option(a, argv[i + 1], &params)) {
        std::fprintf(stderr, "gngen: bad value '%s' for %s\n%s", argv[i + 1], a.c_str(), kUsage);
        return 2;
      }
      ++i;
    } else if (out.empty() && (a == "-" || a.compare(0, 2, "--") != 0)) {
      out = a;
    } else {
      std::fprintf(stderr, "%s", kUsage);
      return 2;
    }
  }
  if (out.empty() == build_dir.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  GeneratorSummary summary;
  std::string text = generate_database_text(params, &summary);
  if (!build_dir.empty()) {
    std::string error = build_database_from_text(text, build_dir);
    if (!error.empty()) {
      std::fprintf(stderr, "gngen: %s\n", error.c_str());
      return 1;
    }
  } else if (out == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    std::ofstream f(out, std::ios::binary);
    f << text;
    f.close();
    if (!f) {
      std::fprintf(stderr, "gngen: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  std::fprintf(stderr,
               "gngen: %u persons, %u families; tree from family 1: %u persons, %u families, "
               "%u generations; %u with notes\n",
               summary.individuals, summary.families, summary.tree_individuals,
               summary.tree_families, summary.generations, summary.with_notes);
  return 0;
}
