// Generated databases build and read back consistently, in the shapes the
// benchmarks ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "testing/database_reader.h"
#include "testing/scratch_folder.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

struct Built {
  GeneratorSummary summary;
  DecodedDatabase db;
};

Built generate_and_read(const GeneratorParams& params, const std::string& name) {
  Built b;
  ScratchFolder scratch("gngen_" + name);
  const std::string dir = scratch.at("db");
  std::string text = generate_database_text(params, &b.summary);
  EXPECT_EQ(build_database_from_text(text, dir), "");
  std::string error;
  EXPECT_TRUE(read_database(dir, &b.db, &error)) << error;
  return b;
}

// Walks the tree from family 1 as the report does (children, their own
// marriages, other marriages of the spouses); returns persons reached and
// the generations.
void walk_tree(const DecodedDatabase& db, std::set<uint16_t>* persons, std::set<uint16_t>* families,
               uint32_t* generations) {
  struct At {
    uint16_t mrin;
    uint32_t generation;
  };
  std::vector<At> todo{{1, 1}};
  *generations = 0;
  while (!todo.empty()) {
    At at = todo.back();
    todo.pop_back();
    if (at.mrin == 0 || !families->insert(at.mrin).second) continue;
    *generations = std::max(*generations, at.generation);
    DecodedFamily f = db.family(at.mrin);
    for (uint16_t spouse : {f.husband, f.wife}) {
      if (spouse) persons->insert(spouse);
    }
    todo.push_back({f.husband_next, at.generation});
    todo.push_back({f.wife_next, at.generation});
    for (uint16_t c : f.children) {
      persons->insert(c);
      EXPECT_EQ(db.person(c).parents_mrin, at.mrin);
      todo.push_back({db.person(c).own_mrin, at.generation + 1});
    }
  }
}

TEST(Generator, SmallDatabaseReadsBackConsistently) {
  GeneratorParams p;
  p.seed = 7;
  p.individuals = 600;
  p.families = 150;
  p.generations = 4;
  p.tree_people = 120;
  p.notes_fraction = 0.5;
  p.note_records = 3;
  Built b = generate_and_read(p, "small");
  EXPECT_EQ(b.summary.individuals, 600u);
  EXPECT_EQ(b.summary.families, 150u);
  EXPECT_EQ(b.db.indiv_count, 601);
  EXPECT_EQ(b.db.marr_count, 151);
  EXPECT_EQ(b.db.notes_of.size(), b.summary.with_notes);
  std::set<uint16_t> note_records;
  for (const auto& entry : b.db.notes_of) {
    const DecodedNotes& n = entry.second;
    EXPECT_FALSE(n.looped);
    EXPECT_GE(n.records.size(), 2u);  // about three records' worth of text
    EXPECT_LE(n.records.size(), 3u);
    EXPECT_EQ(n.lines.at(0), "");     // a text opens with a paragraph mark
    for (uint16_t r : n.records) EXPECT_TRUE(note_records.insert(r).second) << "record on two chains";
    for (const std::string& line : n.lines) EXPECT_LE(line.size(), 75u);
  }
  std::set<uint16_t> persons, families;
  uint32_t generations;
  walk_tree(b.db, &persons, &families, &generations);
  EXPECT_EQ(persons.size(), b.summary.tree_individuals);
  EXPECT_EQ(families.size(), b.summary.tree_families);
  EXPECT_EQ(generations, b.summary.generations);
  EXPECT_LE(generations, 4u);
  EXPECT_LE(persons.size(), 120u);
  for (uint16_t rin = 1; rin <= 600; ++rin) {
    EXPECT_NE(b.db.person(rin).name, "") << rin;
    EXPECT_NE(b.db.person(rin).birth.date[0], 0) << rin;
  }
}

TEST(Generator, SameSeedSameText) {
  GeneratorParams p;
  p.notes_fraction = 0.3;
  std::string a = generate_database_text(p);
  EXPECT_EQ(a, generate_database_text(p));
  p.seed = 2;
  EXPECT_NE(a, generate_database_text(p));
}

TEST(Generator, WideAndDeepPresets) {
  GeneratorParams wide;
  ASSERT_TRUE(generator_preset("wide", &wide));
  Built w = generate_and_read(wide, "wide");
  DecodedFamily first = w.db.family(1);
  EXPECT_EQ(first.children.size(), 150u);
  for (uint16_t c : first.children) EXPECT_EQ(w.db.notes_of.count(c), 1u) << c;
  uint32_t marriages = 0;
  for (uint16_t m = w.db.person(1).own_mrin; m != 0 && marriages < 100; m = w.db.family(m).husband_next) {
    EXPECT_EQ(w.db.family(m).husband, 1);
    ++marriages;
  }
  EXPECT_EQ(marriages, 12u);

  GeneratorParams deep;
  ASSERT_TRUE(generator_preset("deep", &deep));
  Built d = generate_and_read(deep, "deep");
  std::set<uint16_t> persons, families;
  uint32_t generations;
  walk_tree(d.db, &persons, &families, &generations);
  EXPECT_EQ(generations, 200u);
  EXPECT_FALSE(generator_preset("huge", &deep));
}

}  // namespace
