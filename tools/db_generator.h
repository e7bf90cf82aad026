// The generator of large synthetic databases for benchmarks: a description
// in the builder's text form, the same for the same parameters.
#ifndef GN_TOOLS_DB_GENERATOR_H_
#define GN_TOOLS_DB_GENERATOR_H_

#include <cstdint>
#include <string>

// The database holds a descendants tree from family 1 (husband Rin 1, wife
// Rin 2) and, after it, unrelated filler families up to the totals asked.
struct GeneratorParams {
  uint32_t seed = 1;
  uint32_t individuals = 1000;  // persons in all, Rins 1..individuals
  uint32_t families = 0;        // families in all; 0: about one per four filler persons
  uint32_t generations = 5;     // generations of the tree from family 1
  uint32_t tree_people = 0;     // at most this many persons in the tree; 0: no cap
  uint32_t children_min = 1, children_max = 4;  // children of each tree family
  double marry_fraction = 0.7;  // tree children who marry and so carry the tree on
  uint32_t first_family_children = 0;        // children of family 1; 0: as the others
  bool first_family_children_notes = false;  // every child of family 1 has notes
  uint32_t first_husband_marriages = 1;      // marriages of Rin 1 (families 1, 2, ...)
  double notes_fraction = 0.0;  // persons with notes
  uint32_t note_records = 1;    // each note text fills about this many records
  uint32_t start_year = 0;      // birth year of generation 1; 0: chosen to fit
};

// What a generated description holds.
struct GeneratorSummary {
  uint32_t individuals = 0, families = 0;            // in all
  uint32_t tree_individuals = 0, tree_families = 0;  // reached from family 1
  uint32_t with_notes = 0;
  uint32_t generations = 0;                          // generations the tree reaches
};

std::string generate_database_text(const GeneratorParams& params,
                                   GeneratorSummary* summary = nullptr);

// Named shapes for the benchmarks: "max" (32767 persons, 11000 families,
// notes of about two records on a third of them, a tree of about 1900
// persons), "wide" (family 1 with 150 children who all have notes, its
// husband married 12 times), "deep" (a line of 200 generations). False for
// an unknown name.
bool generator_preset(const std::string& name, GeneratorParams* params);

#endif  // GN_TOOLS_DB_GENERATOR_H_
