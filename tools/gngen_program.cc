// gngen's run: its command line (the tools' rules, platform/tool_args.h),
// the generator's parameters from its options (db_generator.h), and the
// description written out or built into a folder.
#include "tools/gngen_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/tool_args.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

const char kUsage[] =
    "usage: gngen [--preset max|wide|deep] [options] (OUTFILE | - | --build DIR)\n"
    "Writes the description of a generated database to OUTFILE (- for standard\n"
    "output), or builds it into DIR. Options (each followed by a value; they act\n"
    "in the order given, so options after --preset change it):\n"
    "  --seed N  --individuals N  --families N  --generations N  --tree-people N\n"
    "  --children MIN-MAX  --marry FRACTION  --first-children N\n"
    "  --first-children-notes 0|1  --marriages N  --notes FRACTION\n"
    "  --note-records N  --start-year N\n"
    "Status 0 done, 1 the output could not be written, 2 bad usage.\n";

// Each name here takes a value. Apart from --build, a name also needs its branch in set_option,
// else its value is refused there as a bad one.
const ToolOption kOptions[] = {
    {"--build", true},        {"--preset", true},      {"--seed", true},
    {"--individuals", true},  {"--families", true},    {"--generations", true},
    {"--tree-people", true},  {"--children", true},    {"--marry", true},
    {"--first-children", true}, {"--first-children-notes", true}, {"--marriages", true},
    {"--notes", true},        {"--note-records", true}, {"--start-year", true},
};
// The operand range is 0 to 1, because OUTFILE is left out when --build is given; generate itself
// checks that one of the two is there.
const ToolDefinition kTool = {"gngen", kUsage, kOptions, sizeof kOptions / sizeof kOptions[0], 0, 1};

// Decimal digits up to 4294967295; *v is set only on success. "12x" is refused because the parse
// stops at the x.
bool to_u32(const std::string& s, uint32_t* v) {
  char* end = nullptr;
  unsigned long n = std::strtoul(s.c_str(), &end, 10);
  // The empty string needs its own test: strtoul gives 0 for it and leaves end on the terminator,
  // as after a good number.
  if (s.empty() || *end || n > 0xFFFFFFFFul) return false;
  *v = static_cast<uint32_t>(n);
  return true;
}

// Both ends count, so 0 and 1 are taken and 1.5 is not. *v is written even when the value is
// refused, so a caller must drop it on false.
bool to_fraction(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  // A NaN, which strtod can read, fails both comparisons and is refused too.
  return !s.empty() && !*end && *v >= 0 && *v <= 1;
}

// False means a bad value or a key with no branch here. *p may be partly changed by then, so
// generate ends the run instead of going on with it.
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
  // A single number sets both ends: "3" gives 3 to 3, while "2-5" is cut at the dash into "2" and
  // "5". "-5" and "3-" leave one side empty, which to_u32 refuses.
  if (key == "--children") {
    size_t dash = value.find('-');
    if (dash == std::string::npos) return to_u32(value, &p->children_min) && to_u32(value, &p->children_max);
    return to_u32(value.substr(0, dash), &p->children_min) &&
           to_u32(value.substr(dash + 1), &p->children_max);
  }
  return false;
}

int generate(const ToolCommandLine& cl) {
  GeneratorParams params;
  // Applied in the order of cl.options, since a preset and a later option can set the same field
  // and the last one holds.
  for (const auto& option : cl.options) {
    // A destination, not a parameter: set_option has no branch for it and would refuse it.
    if (option.first == "--build") continue;
    if (!set_option(option.first, option.second, &params)) {
      return tool_usage_error(kTool, "bad value '" + option.second + "' for " + option.first);
    }
  }
  std::string build_dir = cl.value("--build");
  // Equal means both are missing (true and true) or both are given (false and false); just one
  // destination may be named. An empty --build value counts as none.
  if (cl.operands.empty() == build_dir.empty()) {
    return tool_usage_error(kTool, "give either OUTFILE (or -) or --build DIR");
  }
  if (is_standard_stream(build_dir)) return tool_usage_error(kTool, "--build needs a folder, not -");
  GeneratorSummary summary;
  std::string text = generate_database_text(params, &summary);
  std::string error;
  bool written;
  // The builder reports by its text alone, "" for success. The writer returns a flag and may leave
  // a notice in error even when it succeeds, so written and error are kept apart.
  if (!build_dir.empty()) {
    error = build_database_from_text(text, build_dir);
    written = error.empty();
  } else {
    written = write_tool_output(cl.operands[0], text, &error);
  }
  if (!written) return tool_failure(kTool, error);
  if (!error.empty()) tool_message(kTool, error);  // the writer's notice
  // On standard error, so that with "-" standard output carries the description alone.
  std::fprintf(stderr,
               "gngen: %u persons, %u families; tree from family 1: %u persons, %u families, "
               "%u generations; %u with notes\n",
               summary.individuals, summary.families, summary.tree_individuals,
               summary.tree_families, summary.generations, summary.with_notes);
  return kToolDone;
}

}  // namespace

int run_gngen(const std::vector<std::string>& args) { return run_tool(args, kTool, generate); }
