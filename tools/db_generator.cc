// Synthetic databases: a descendants tree from family 1 grown generation by
// generation, filler families up to the totals, invented names and places,
// dates that fit the generations, and note texts of a chosen length.
#include "tools/db_generator.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "dbase/date_format.h"
#include "dbase/record_layout.h"

namespace {

// A small generator of our own, so the output is the same on every library
// (the standard distributions may differ from one library to the next).
struct Random {
  uint64_t state;
  uint64_t next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(next() % n); }
  uint32_t between(uint32_t lo, uint32_t hi) { return lo + below(hi - lo + 1); }
  bool chance(double p) { return (next() >> 11) * (1.0 / 9007199254740992.0) < p; }
  template <size_t N>
  const char* pick(const char* const (&list)[N]) { return list[below(N)]; }
};

const char* const kMaleNames[] = {
    "Aldo",  "Bertil", "Casmo", "Doran", "Edvar", "Falk",  "Gorm",  "Halvo", "Ivar",  "Joren",
    "Kasim", "Lorin",  "Mathe", "Nils",  "Osmo",  "Peder", "Quill", "Rasmo", "Sten",  "Tobin",
    "Ulvo",  "Valdo",  "Wendo", "Yorr",  "Zeno",  "Arno",  "Birk",  "Corvin", "Dag",  "Emmo"};
const char* const kFemaleNames[] = {
    "Alva", "Brita", "Cessa", "Dorte", "Elsa", "Frida", "Gerda", "Hilde", "Ines", "Jossa",
    "Kaja", "Liv",   "Mara",  "Nelle", "Orla", "Pella", "Runa",  "Signa", "Tove", "Ulla",
    "Vera", "Wilma", "Ylva",  "Zilla", "Asta", "Berit", "Carin", "Dagny", "Edda", "Fenna"};
const char* const kSurnameStarts[] = {"Al",  "Bre", "Cor", "Dun", "El",  "Fen", "Gar", "Hol", "Isk",
                                      "Jor", "Kel", "Lum", "Mor", "Nev", "Orr", "Pel", "Quar", "Rus",
                                      "Sal", "Tor", "Ulm", "Var", "Wen", "Yst", "Zal"};
const char* const kSurnameEnds[] = {"ach",  "bern", "dal", "emar", "frey", "gard", "holm",
                                    "ith",  "kast", "lind", "mot", "nor",  "ost",  "pry",
                                    "quist", "rand", "sted", "tun", "ulf",  "vik",  "wyn"};
const char* const kTownStarts[] = {"Ost", "Pell", "Kar", "Varn", "Lund", "Mer", "Sko", "Tarr",
                                   "Bel", "Hag",  "Nor", "Fal",  "Dre",  "Gil", "Rav", "Sund"};
const char* const kTownEnds[] = {"by", "stad", "holm", "vik", "dal", "berg", "torp", "ness"};
const char* const kCounties[] = {"Kell", "Marrow", "Tessel", "Hune", "Brack", "Ostmark",
                                 "Vale", "Dunmere", "Ferris", "Lowen", "Grise", "Amber"};
const char* const kRegions[] = {"Varn", "Holt", "Lisk", "Oster", "Wendland", "Corrin"};
const char* const kCountries[] = {"Dellan", "Norvik", "Astoria Minor", "Kessland"};
const char* const kWords[] = {
    "the",    "farm",   "was",     "sold",   "in",      "spring", "and",    "family",  "moved",
    "to",     "town",   "where",   "he",     "worked",  "as",     "a",      "smith",   "she",
    "kept",   "house",  "letters", "from",   "church",  "record", "show",   "that",    "they",
    "lived",  "near",   "river",   "mill",   "for",     "many",   "years",  "until",   "fire",
    "of",     "winter", "brother", "sister", "emigrated", "across", "sea",  "returned", "never",
    "census", "lists",  "them",    "with",   "four",    "children", "one",  "died",    "young",
    "parish", "clerk",  "wrote",   "name",   "twice",   "land",   "deed",   "signed",  "witness"};

struct GenPerson {
  char sex = 'M';
  std::string given1, given2, surname;
  uint32_t birth_year = 0;
  uint32_t death_year = 0;
  std::string birth_place;
  bool notes = false;
};

struct GenFamily {
  uint32_t husband = 0, wife = 0;
  std::vector<uint32_t> children;
  uint32_t marr_year = 0;
  std::string marr_place;
  uint32_t husband_next = 0;
  char status = 0;
};

struct Generator {
  GeneratorParams p;
  Random rng;
  std::vector<GenPerson> persons;    // index = Rin - 1
  std::vector<GenFamily> families;   // index = Mrin - 1
  uint32_t year0 = 1700, year_step = 25;

  std::string surname() {
    return std::string(rng.pick(kSurnameStarts)) + rng.pick(kSurnameEnds);
  }
  std::string place() {
    std::string town = std::string(rng.pick(kTownStarts)) + rng.pick(kTownEnds);
    switch (rng.below(4)) {
      case 0: return town;                                       // one level
      case 1: return town + ",," + rng.pick(kRegions) + "," + rng.pick(kCountries);
      default:
        return town + "," + rng.pick(kCounties) + "," + rng.pick(kRegions) + "," +
               rng.pick(kCountries);
    }
  }
  uint32_t add_person(char sex, const std::string& family_name, uint32_t birth_year) {
    GenPerson g;
    g.sex = sex;
    g.given1 = sex == 'M' ? rng.pick(kMaleNames) : rng.pick(kFemaleNames);
    if (rng.chance(0.4)) g.given2 = sex == 'M' ? rng.pick(kMaleNames) : rng.pick(kFemaleNames);
    g.surname = family_name;
    g.birth_year = std::min<uint32_t>(birth_year, 4000);
    if (rng.chance(0.6)) g.death_year = std::min<uint32_t>(g.birth_year + rng.between(30, 85), 4090);
    if (rng.chance(0.8)) g.birth_place = place();
    g.notes = rng.chance(p.notes_fraction);
    persons.push_back(g);
    return static_cast<uint32_t>(persons.size());
  }
  uint32_t add_family(uint32_t husband, uint32_t wife, uint32_t year) {
    GenFamily f;
    f.husband = husband;
    f.wife = wife;
    f.marr_year = std::min<uint32_t>(year, 4000);
    if (rng.chance(0.7)) f.marr_place = place();
    if (rng.chance(0.03)) f.status = 'Y';
    families.push_back(f);
    return static_cast<uint32_t>(families.size());
  }
  uint32_t year_of(uint32_t generation) { return year0 + (generation - 1) * year_step + rng.below(6); }

  std::string date(uint32_t year) {
    uint32_t kind = rng.below(10);
    if (kind == 0) return std::to_string(year);
    std::string month = kShortMonthNames[rng.below(12)];
    if (kind == 1) return month + " " + std::to_string(year);
    return std::to_string(rng.between(1, 28)) + " " + month + " " + std::to_string(year);
  }

  // Lines of invented prose that fill about `records` note bodies (each 254
  // bytes: a line costs its characters and two bytes).
  void note_text(std::string* out) {
    size_t budget = size_t(std::max<uint32_t>(p.note_records, 1)) * 254, used = 0;
    int lines_in_paragraph = 0;
    while (true) {
      std::string line;
      size_t width = rng.between(50, 75);
      while (true) {
        std::string word = rng.pick(kWords);
        if (line.size() + word.size() + 1 > width) break;
        line += (line.empty() ? "" : " ") + word;
      }
      if (used + line.size() + 2 > budget) break;
      *out += "| " + line + "\n";
      used += line.size() + 2;
      if (++lines_in_paragraph >= 4 && rng.chance(0.5)) {
        *out += "|\n";
        lines_in_paragraph = 0;
      }
      if (used + 80 > budget) break;
    }
  }
};

}  // namespace

bool generator_preset(const std::string& name, GeneratorParams* params) {
  GeneratorParams p;
  if (name == "max") {
    p.individuals = kHighestLinkedRecord;  // every Rin a link can name
    p.families = 11000;
    p.generations = 12;
    p.tree_people = 1900;
    p.children_min = 1;
    p.children_max = 5;
    p.marry_fraction = 0.75;
    p.notes_fraction = 1.0 / 3;
    p.note_records = 2;
  } else if (name == "wide") {
    p.individuals = 400;
    p.families = 60;
    p.generations = 2;
    p.first_family_children = 150;
    p.first_family_children_notes = true;
    p.first_husband_marriages = 12;
    p.children_min = 0;
    p.children_max = 3;
    p.marry_fraction = 0.3;
    p.notes_fraction = 0.3;
    p.note_records = 2;
  } else if (name == "deep") {
    p.individuals = 402;
    p.families = 200;
    p.generations = 200;
    p.children_min = 1;
    p.children_max = 1;
    p.marry_fraction = 1.0;
    p.notes_fraction = 0.2;
  } else {
    return false;
  }
  *params = p;
  return true;
}

std::string generate_database_text(const GeneratorParams& params, GeneratorSummary* summary) {
  Generator g;
  g.p = params;
  g.p.individuals = std::max<uint32_t>(std::min<uint32_t>(g.p.individuals, 65535), 2);
  g.p.generations = std::max<uint32_t>(g.p.generations, 1);
  g.p.children_max = std::max(g.p.children_max, g.p.children_min);
  g.p.first_husband_marriages = std::max<uint32_t>(g.p.first_husband_marriages, 1);
  g.rng.state = params.seed * 0x2545F4914F6CDD1Dull + 1;
  // Years must stay within the 12 bits of a packed date over all generations.
  if (size_t(g.p.generations) * g.year_step + 1800 > 4000) {
    g.year_step = std::max<uint32_t>(1, 3700 / g.p.generations);
    g.year0 = 100;
  }
  if (params.start_year) g.year0 = params.start_year;

  uint32_t tree_cap = params.tree_people ? std::min(params.tree_people, g.p.individuals)
                                         : g.p.individuals;
  tree_cap = std::max<uint32_t>(tree_cap, 2);  // the founding couple
  uint32_t family_cap = params.families ? std::max<uint32_t>(params.families, 1) : 65535;
  auto people_left = [&] { return tree_cap - static_cast<uint32_t>(g.persons.size()); };

  // The tree: family 1 and the other marriages of its husband, then each
  // generation's children and the families of those who marry.
  struct Pending {
    uint32_t mrin, generation;
  };
  std::deque<Pending> queue;
  uint32_t founder = g.add_person('M', g.surname(), g.year_of(1));
  uint32_t first_wife = g.add_person('F', g.surname(), g.year_of(1));
  uint32_t previous = g.add_family(founder, first_wife, g.persons[0].birth_year + 24);
  queue.push_back({previous, 1});
  for (uint32_t m = 1; m < g.p.first_husband_marriages && people_left() > 0 &&
                       g.families.size() < family_cap;
       ++m) {
    uint32_t wife = g.add_person('F', g.surname(), g.year_of(1) + 2 * m);
    uint32_t mrin = g.add_family(founder, wife, g.persons[0].birth_year + 24 + 3 * m);
    g.families[previous - 1].husband_next = mrin;
    previous = mrin;
    queue.push_back({mrin, 1});
  }
  uint32_t reached = 1;
  while (!queue.empty()) {
    Pending at = queue.front();
    queue.pop_front();
    reached = std::max(reached, at.generation);
    uint32_t k = (at.mrin == 1 && params.first_family_children)
                     ? params.first_family_children
                     : g.rng.between(g.p.children_min, g.p.children_max);
    uint32_t husband = g.families[at.mrin - 1].husband;
    std::string family_name = husband ? g.persons[husband - 1].surname : g.surname();
    for (uint32_t c = 0; c < k && people_left() > 0; ++c) {
      char sex = g.rng.chance(0.5) ? 'M' : 'F';
      uint32_t child = g.add_person(sex, family_name, g.year_of(at.generation + 1));
      if (at.mrin == 1 && params.first_family_children_notes) g.persons[child - 1].notes = true;
      g.families[at.mrin - 1].children.push_back(child);
      if (at.generation < g.p.generations && people_left() > 0 &&
          g.families.size() < family_cap && g.rng.chance(params.marry_fraction)) {
        uint32_t spouse = g.add_person(sex == 'M' ? 'F' : 'M', g.surname(),
                                       g.year_of(at.generation + 1));
        uint32_t year = g.persons[child - 1].birth_year + g.rng.between(19, 30);
        uint32_t mrin = sex == 'M' ? g.add_family(child, spouse, year) : g.add_family(spouse, child, year);
        queue.push_back({mrin, at.generation + 1});
      }
    }
  }
  uint32_t tree_individuals = static_cast<uint32_t>(g.persons.size());
  uint32_t tree_families = static_cast<uint32_t>(g.families.size());

  // Filler: the persons left spread over the families left, each a couple
  // (or a single parent) with children, unrelated to the tree.
  uint32_t left = g.p.individuals - tree_individuals;
  uint32_t fam_left = params.families ? (params.families > tree_families ? params.families - tree_families : 0)
                                      : left / 4;
  fam_left = std::min(fam_left, left);
  for (uint32_t i = 0; i < fam_left; ++i) {
    uint32_t n = left / fam_left + (i < left % fam_left ? 1 : 0);
    uint32_t year = g.year0 + g.rng.below(std::max<uint32_t>(1, (g.p.generations) * g.year_step));
    std::string name = g.surname();
    uint32_t husband = g.add_person('M', name, year);
    uint32_t wife = n >= 2 ? g.add_person('F', g.surname(), year + g.rng.below(4)) : 0;
    uint32_t mrin = g.add_family(husband, wife, year + 22);
    for (uint32_t c = 2; c < n; ++c) {
      g.families[mrin - 1].children.push_back(
          g.add_person(g.rng.chance(0.5) ? 'M' : 'F', name, year + 24 + 2 * c));
    }
  }
  while (g.persons.size() < g.p.individuals) g.add_person('F', g.surname(), g.year0 + g.rng.below(200));

  std::string text;
  text.reserve(g.persons.size() * 120);
  text += "# Generated database: seed " + std::to_string(params.seed) + ", " +
          std::to_string(g.persons.size()) + " persons, " + std::to_string(g.families.size()) +
          " families, tree of " + std::to_string(tree_individuals) + " persons from family 1.\n";
  uint32_t with_notes = 0;
  for (size_t i = 0; i < g.persons.size(); ++i) {
    GenPerson& q = g.persons[i];
    text += "person " + std::to_string(i + 1) + " sex=" + q.sex + " name=\"" + q.given1 +
            (q.given2.empty() ? "" : " " + q.given2) + " /" + q.surname + "/\"\n";
    text += "birth " + g.date(q.birth_year) + (q.birth_place.empty() ? "" : " @ " + q.birth_place) + "\n";
    if (q.death_year) text += "death " + g.date(q.death_year) + "\n";
    if (q.notes) {
      text += "note:\n";
      g.note_text(&text);
      ++with_notes;
    }
  }
  for (size_t i = 0; i < g.families.size(); ++i) {
    const GenFamily& f = g.families[i];
    text += "family " + std::to_string(i + 1);
    if (f.husband) text += " husband=" + std::to_string(f.husband);
    if (f.wife) text += " wife=" + std::to_string(f.wife);
    if (!f.children.empty()) {
      text += " children=";
      for (size_t c = 0; c < f.children.size(); ++c) {
        text += (c ? "," : "") + std::to_string(f.children[c]);
      }
    }
    if (f.husband_next) text += " husband_next=" + std::to_string(f.husband_next);
    if (f.status) text += std::string(" status=") + f.status;
    text += "\nmarr " + g.date(f.marr_year) + (f.marr_place.empty() ? "" : " @ " + f.marr_place) + "\n";
  }
  if (summary) {
    summary->individuals = static_cast<uint32_t>(g.persons.size());
    summary->families = static_cast<uint32_t>(g.families.size());
    summary->tree_individuals = tree_individuals;
    summary->tree_families = tree_families;
    summary->with_notes = with_notes;
    summary->generations = reached;
  }
  return text;
}
