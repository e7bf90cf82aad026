// The bundled sample database holds the cases the demo and the report's
// walk-through rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "testing/database_reader.h"
#include "testing/scratch_folder.h"
#include "tools/db_builder.h"

namespace {

DecodedDatabase build_sample() {
  std::string text = read_whole_file(GN_SAMPLE_TEXT);
  ScratchFolder scratch("sample");
  const std::string dir = scratch.at("db");
  EXPECT_EQ(build_database_from_text(text, dir), "");
  DecodedDatabase db;
  std::string error;
  EXPECT_TRUE(read_database(dir, &db, &error)) << error;
  return db;
}

uint32_t day_of(const DecodedEvent& e) { return (e.date[2] >> 2) & 31; }
uint32_t month_of(const DecodedEvent& e) { return ((e.date[1] << 8 | e.date[2]) >> 7) & 31; }
uint32_t year_of(const DecodedEvent& e) { return (e.date[0] << 4) | (e.date[1] >> 4); }

TEST(Sample, HoldsTheCasesItIsMeantToShow) {
  DecodedDatabase db = build_sample();
  uint32_t persons = db.indiv_records - 1;
  EXPECT_GE(persons, 40u);
  EXPECT_LE(persons, 60u);

  bool husband_remarried = false, wife_remarried = false, divorce = false, childless = false,
       one_parent = false, four_levels = false, year_only = false, month_year = false,
       see_notes = false, double_year = false;
  for (uint16_t m = 1; m < db.marr_records; ++m) {
    DecodedFamily f = db.family(m);
    if (f.husband_next) husband_remarried |= db.family(f.husband_next).husband == f.husband;
    if (f.wife_next) wife_remarried |= db.family(f.wife_next).wife == f.wife;
    divorce |= f.status == 'Y';
    childless |= f.husband && f.wife && f.children.empty();
    one_parent |= (f.husband == 0) != (f.wife == 0) && !f.children.empty();
    for (uint16_t c : f.children) EXPECT_EQ(db.person(c).parents_mrin, m) << "child " << c;
  }
  uint32_t with_notes = 0;
  for (uint16_t rin = 1; rin <= persons; ++rin) {
    DecodedPerson p = db.person(rin);
    EXPECT_NE(p.surname, 0) << rin;
    for (const DecodedEvent* e : {&p.birth, &p.christening, &p.death, &p.burial}) {
      four_levels |= !e->places[0].empty() && !e->places[1].empty() && !e->places[2].empty() &&
                     !e->places[3].empty();
      year_only |= year_of(*e) && !month_of(*e) && !day_of(*e);
      month_year |= year_of(*e) && month_of(*e) && month_of(*e) < 13 && !day_of(*e);
      see_notes |= month_of(*e) == 13 && !e->places[0].empty();  // shown through its place
      double_year |= e->date[3] > 0;
    }
    if (!db.notes_of.count(rin)) continue;
    ++with_notes;
    const DecodedNotes& n = db.notes_of.at(rin);
    EXPECT_FALSE(n.looped);
    uint32_t paragraphs = 0;
    for (const std::string& line : n.lines) {
      paragraphs += line.empty();
      EXPECT_LE(line.size(), 75u) << rin;
    }
    EXPECT_GE(paragraphs, 1u) << rin;
  }
  EXPECT_TRUE(husband_remarried);
  EXPECT_TRUE(wife_remarried);
  EXPECT_TRUE(divorce);
  EXPECT_TRUE(childless);
  EXPECT_TRUE(one_parent);
  EXPECT_TRUE(four_levels);
  EXPECT_TRUE(year_only);
  EXPECT_TRUE(month_year);
  EXPECT_TRUE(see_notes);
  EXPECT_TRUE(double_year);
  EXPECT_GE(with_notes * 4, persons);  // about a third
  EXPECT_LE(with_notes * 2, persons);

  // Family 1 starts a tree of five generations of families.
  std::set<uint16_t> seen;
  std::vector<std::pair<uint16_t, uint32_t>> todo{{1, 1}};
  uint32_t deepest = 0;
  while (!todo.empty()) {
    auto at = todo.back();
    todo.pop_back();
    if (at.first == 0 || !seen.insert(at.first).second) continue;
    deepest = std::max(deepest, at.second);
    DecodedFamily f = db.family(at.first);
    todo.push_back({f.husband_next, at.second});
    todo.push_back({f.wife_next, at.second});
    for (uint16_t c : f.children) todo.push_back({db.person(c).own_mrin, at.second + 1});
  }
  EXPECT_GE(deepest, 5u);
}

}  // namespace
