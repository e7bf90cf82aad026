// The checks of individuals and families: name and place numbers, dates, and
// the links that join them. Every walk is linear in the files' records:
//   child chains     one walk per family from first_child; a child already
//                    listed by an earlier family's walk ends it (the rest is
//                    that family's), a child met twice in one walk is a loop
//   sibling loops    no family reaches: found once each in the next_sibling
//                    links (each record has one), reported at their lowest Rin
//   marriage chains  one walk per individual from own_mrin, going on only
//                    through families of which the individual is a spouse, so
//                    each family is passed at most twice (husband and wife)
// Deleted records are not checked themselves; a family that still links a
// deleted individual is. A sex byte of any value is valid.
#include <algorithm>
#include <vector>

#include "dbase/date_format.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "tools/database_check.h"

namespace {

struct Finding {
  FindingLevel level;
  std::string text;
};

// The records and what the walks learn of them; one instance per run.
struct RecordCheck {
  uint32_t individuals = 0, families = 0, names = 0;  // record_count_with_partial
  std::vector<IndividualRecord> ind;
  std::vector<MarriageRecord> fam;
  std::vector<uint16_t> listed_by;      // Rin -> the first family whose child chain reached it
  std::vector<uint16_t> walk_mark;      // Rin -> the family walking it now / Mrin -> the Rin
  std::vector<int32_t> cycle;           // Rin -> its sibling loop (index), or -1
  std::vector<bool> cycle_reported;     // by a family's walk
  std::vector<uint16_t> cycle_lowest, cycle_before_lowest;
  std::vector<bool> husband_back, wife_back;  // Mrin: its spouse's own chain reaches it
  std::vector<std::vector<Finding>> family_findings;
  CheckFindings* findings = nullptr;
};

bool rin_in_file(const RecordCheck& c, uint32_t rin) {
  return rin >= 1 && rin < c.individuals && rin <= kHighestLinkedRecord;
}
bool mrin_in_file(const RecordCheck& c, uint32_t mrin) {
  return mrin >= 1 && mrin < c.families && mrin <= kHighestLinkedRecord;
}

// The highest record number a link can name in a file of `records`.
uint32_t highest_linked(uint32_t records) { return std::min<uint32_t>(records, kHighestLinkedRecord + 1) - 1; }

std::string rin_range(const RecordCheck& c) {
  return "INDIV2.DAT (Rins 1 to " + std::to_string(highest_linked(c.individuals)) + ")";
}
std::string mrin_range(const RecordCheck& c) {
  return "MARR2.DAT (Mrins 1 to " + std::to_string(highest_linked(c.families)) + ")";
}

void add_family_finding(RecordCheck* c, uint16_t mrin, FindingLevel level, const std::string& text) {
  c->family_findings[mrin].push_back(Finding{level, text});
}

// Whose record a finding is about; its text is made only for a finding (the
// sound records of a large file make none).
struct Who {
  bool family;
  uint16_t number;
  uint32_t individuals;  // RecordCheck::individuals, for the person's label
  std::string text() const {
    return family ? "Mrin " + std::to_string(number) : person_label(number, individuals);
  }
};

// ---- names, places and dates ----

const char* const kEventNames[] = {"birth", "christening", "death", "burial"};
const size_t kEventOffsets[] = {kIndBirth, kIndChristening, kIndDeath, kIndBurial};

// `field`, or with a place level (1..4) "<field> place level N".
void check_name_number(RecordCheck* c, const Who& who, const char* field, int place_level, uint16_t n,
                       std::vector<Finding>* out) {
  if (n == 0 || n < c->names) return;
  std::string name = field;
  if (place_level > 0) name += " place level " + std::to_string(place_level);
  out->push_back(Finding{kFindingError, who.text() + ": " + name + " is name record " + std::to_string(n) +
                                            ", outside NAME2.DAT (records 1 to " +
                                            std::to_string(c->names > 0 ? c->names - 1 : 0) + ")."});
}

unsigned days_in_month(unsigned month, unsigned year, unsigned second_year_offset) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // Every fourth year has a 29 FEB in the old (Julian) calendar, which old
  // records keep; a double year (old and new style) may name either year,
  // and no year at all leaves the day possible.
  const bool leap = year == 0 || year % 4 == 0 ||
                    (second_year_offset > 0 && (year + second_year_offset) % 4 == 0);
  return leap ? 29 : 28;
}

void check_event(RecordCheck* c, const Who& who, const char* event_name, const uint8_t* event,
                 std::vector<Finding>* out) {
  for (int level = 1; level <= 4; ++level) {
    check_name_number(c, who, event_name, level, event_place(event, level), out);
  }
  const uint8_t* date = event + kEvtDate;
  if (!date_present(date)) return;
  const DateFields f = date_fields(date);
  const unsigned day = f.day, month = f.month, year = f.year;
  if (month >= 14) {
    out->push_back(Finding{kFindingWarning, who.text() + ": " + event_name + " date " + trimmed_date_text(date) +
                                                " has month " + std::to_string(month) +
                                                ", which prints with \"?\"."});
  } else if (month >= 1 && month <= 12 && day > days_in_month(month, year, f.second_year_offset)) {
    out->push_back(Finding{kFindingWarning, who.text() + ": " + event_name + " date " + trimmed_date_text(date) +
                                                " has a day beyond its month."});
  }
}

// ---- the walks ----

void walk_child_chain(RecordCheck* c, uint16_t mrin) {
  const MarriageRecord& m = c->fam[mrin];
  uint32_t child = mar_first_child(m);
  if (child == 0) return;
  if (!rin_in_file(*c, child)) {
    add_family_finding(c, mrin, kFindingError,
                       "Mrin " + std::to_string(mrin) + ": first child Rin " + std::to_string(child) +
                           " is outside " + rin_range(*c) + ".");
    return;
  }
  uint32_t previous = 0;
  while (child != 0 && rin_in_file(*c, child)) {  // a next_sibling out of the file: the individual's line
    if (c->walk_mark[child] == mrin) {
      add_family_finding(c, mrin, kFindingError,
                         "Mrin " + std::to_string(mrin) + ": the child chain loops: Rin " +
                             std::to_string(previous) + " leads back to Rin " + std::to_string(child) + ".");
      if (c->cycle[child] >= 0) c->cycle_reported[c->cycle[child]] = true;
      return;
    }
    const IndividualRecord& ind = c->ind[child];
    const uint16_t parents = ind_parents_mrin(ind);
    const bool joined = c->listed_by[child] != 0;
    if (individual_deleted(ind)) {
      add_family_finding(c, mrin, kFindingError,
                         person_label(static_cast<uint16_t>(child), c->individuals) + ": deleted, but still a child of Mrin " +
                             std::to_string(mrin) + ".");
    } else if (parents != mrin) {
      add_family_finding(c, mrin, kFindingError,
                         "Mrin " + std::to_string(mrin) + ": child " + person_label(static_cast<uint16_t>(child), c->individuals) +
                             (parents == 0 ? std::string(" names no parents family.")
                                           : " has parents Mrin " + std::to_string(parents) + "."));
    }
    if (joined) return;  // the rest of the chain is an earlier family's
    c->listed_by[child] = mrin;
    c->walk_mark[child] = mrin;
    previous = child;
    child = ind_next_sibling(ind);
  }
}

// Whether family `mrin`'s child chain lists `rin` (a bounded walk of its own).
bool family_lists(const RecordCheck& c, uint16_t mrin, uint16_t rin) {
  uint32_t child = mar_first_child(c.fam[mrin]);
  for (uint32_t steps = 0; child != 0 && rin_in_file(c, child) && steps < c.individuals; ++steps) {
    if (child == rin) return true;
    child = ind_next_sibling(c.ind[child]);
  }
  return false;
}

// Sibling loops, found once each: a path is followed until it meets a record
// met before; if that record is on the path itself, the path's tail is a loop.
void find_sibling_loops(RecordCheck* c) {
  std::vector<uint8_t> state(c->individuals, 0);  // 0 new, 1 on the path, 2 done
  std::vector<uint16_t> path;
  for (uint32_t start = 1; start < c->individuals && start <= kHighestLinkedRecord; ++start) {
    path.clear();
    uint32_t r = start;
    while (rin_in_file(*c, r) && state[r] == 0) {
      state[r] = 1;
      path.push_back(static_cast<uint16_t>(r));
      r = ind_next_sibling(c->ind[r]);
    }
    if (rin_in_file(*c, r) && state[r] == 1) {
      const int32_t index = static_cast<int32_t>(c->cycle_lowest.size());
      auto from = std::find(path.begin(), path.end(), r);
      uint16_t lowest = *std::min_element(from, path.end());
      uint16_t before = 0;
      for (auto it = from; it != path.end(); ++it) {
        c->cycle[*it] = index;
        if (ind_next_sibling(c->ind[*it]) == lowest) before = *it;
      }
      c->cycle_lowest.push_back(lowest);
      c->cycle_before_lowest.push_back(before);
      c->cycle_reported.push_back(false);
    }
    for (uint16_t p : path) state[p] = 2;
  }
}

void walk_marriages(RecordCheck* c, uint16_t rin) {
  uint32_t f = ind_own_mrin(c->ind[rin]);
  uint32_t previous = 0;
  const char* link = "";
  while (mrin_in_file(*c, f)) {  // a next link out of the file: the family's line
    const MarriageRecord& m = c->fam[f];
    uint32_t next;
    const char* this_link;
    if (mar_husband(m) == rin) {
      c->husband_back[f] = true;
      next = mar_husband_next_mrin(m);
      this_link = "husband's";
    } else if (mar_wife(m) == rin) {
      c->wife_back[f] = true;
      next = mar_wife_next_mrin(m);
      this_link = "wife's";
    } else {
      // The own family itself is the individual's line.
      if (previous != 0) {
        add_family_finding(c, static_cast<uint16_t>(previous), kFindingError,
                           "Mrin " + std::to_string(previous) + ": the " + link + " next marriage Mrin " +
                               std::to_string(f) + " has " + person_label(rin, c->individuals) + " neither as husband nor as wife.");
      }
      return;
    }
    c->walk_mark[f] = rin;
    if (next != 0 && mrin_in_file(*c, next) && c->walk_mark[next] == rin) {
      add_family_finding(c, static_cast<uint16_t>(f), kFindingError,
                         "Mrin " + std::to_string(f) + ": the " + this_link + " next marriage leads back to Mrin " +
                             std::to_string(next) + ": the marriages of " + person_label(rin, c->individuals) + " loop.");
      return;
    }
    previous = f;
    link = this_link;
    f = next;
  }
}

// ---- the reports ----

void report_all(RecordCheck* c, const std::vector<Finding>& list) {
  for (const Finding& f : list) report_finding(c->findings, f.level, f.text);
}

void check_individual(RecordCheck* c, uint16_t rin) {
  const IndividualRecord& ind = c->ind[rin];
  if (individual_deleted(ind)) return;
  const Who person{false, rin, c->individuals};
  std::vector<Finding> out;
  static const char* const kNameFields[] = {"surname", "given1", "given2", "given3"};
  static const size_t kNameOffsets[] = {kIndSurname, kIndGiven1, kIndGiven2, kIndGiven3};
  for (int i = 0; i < 4; ++i) check_name_number(c, person, kNameFields[i], 0, ind_u16(ind, kNameOffsets[i]), &out);
  for (int i = 0; i < 4; ++i) check_event(c, person, kEventNames[i], ind_event(ind, kEventOffsets[i]), &out);

  const uint16_t sibling = ind_next_sibling(ind);
  if (sibling != 0 && !rin_in_file(*c, sibling)) {
    out.push_back(Finding{kFindingError, person.text() + ": next sibling Rin " + std::to_string(sibling) + " is outside " +
                                             rin_range(*c) + "."});
  }
  if (c->cycle[rin] >= 0 && !c->cycle_reported[c->cycle[rin]] && c->cycle_lowest[c->cycle[rin]] == rin) {
    out.push_back(Finding{kFindingError, person.text() + ": the sibling chain loops: Rin " +
                                             std::to_string(c->cycle_before_lowest[c->cycle[rin]]) +
                                             " leads back to Rin " + std::to_string(rin) + "."});
  }
  const uint16_t own = ind_own_mrin(ind);
  if (own != 0 && !mrin_in_file(*c, own)) {
    out.push_back(Finding{kFindingError, person.text() + ": own family Mrin " + std::to_string(own) + " is outside " +
                                             mrin_range(*c) + "."});
  } else if (own != 0 && mar_husband(c->fam[own]) != rin && mar_wife(c->fam[own]) != rin) {
    out.push_back(Finding{kFindingError, person.text() + ": own family Mrin " + std::to_string(own) +
                                             " has Rin " + std::to_string(rin) + " neither as husband nor as wife."});
  }
  const uint16_t parents = ind_parents_mrin(ind);
  if (parents != 0 && !mrin_in_file(*c, parents)) {
    out.push_back(Finding{kFindingError, person.text() + ": parents family Mrin " + std::to_string(parents) +
                                             " is outside " + mrin_range(*c) + "."});
  } else if (parents != 0 && c->listed_by[rin] != parents && !family_lists(*c, parents, rin)) {
    out.push_back(Finding{kFindingError, person.text() + ": parents family Mrin " + std::to_string(parents) +
                                             " does not list Rin " + std::to_string(rin) + " as a child."});
  }
  report_all(c, out);
}

void check_spouse(RecordCheck* c, uint16_t mrin, const char* role, uint16_t rin, bool leads_back,
                  uint8_t wrong_sex, const char* wrong_sex_text, std::vector<Finding>* out) {
  const std::string family = "Mrin " + std::to_string(mrin);
  if (!rin_in_file(*c, rin)) {
    out->push_back(Finding{kFindingError, family + ": " + role + " Rin " + std::to_string(rin) +
                                              " is outside " + rin_range(*c) + "."});
    return;
  }
  const IndividualRecord& ind = c->ind[rin];
  if (individual_deleted(ind)) {
    out->push_back(Finding{kFindingError, person_label(rin, c->individuals) + ": deleted, but still the " + role + " of " +
                                              family + "."});
    return;
  }
  if (!leads_back) {
    out->push_back(Finding{kFindingError, family + ": " + role + " " + person_label(rin, c->individuals) + " does not lead back to " +
                                              family + " through own and the next-marriage links."});
  }
  if (ind_sex(ind) == wrong_sex) {
    out->push_back(Finding{kFindingWarning, family + ": " + role + " " + person_label(rin, c->individuals) + " is " +
                                                wrong_sex_text + "."});
  }
}

void check_family(RecordCheck* c, uint16_t mrin) {
  const MarriageRecord& m = c->fam[mrin];
  if (marriage_deleted(m)) return;
  const std::string family = "Mrin " + std::to_string(mrin);
  std::vector<Finding> out;
  if (mar_husband(m) != 0) {
    check_spouse(c, mrin, "husband", mar_husband(m), c->husband_back[mrin], 'F', "female", &out);
  }
  if (mar_wife(m) != 0) check_spouse(c, mrin, "wife", mar_wife(m), c->wife_back[mrin], 'M', "male", &out);
  const struct {
    const char* text;
    uint16_t next;
  } links[] = {{"husband's", mar_husband_next_mrin(m)}, {"wife's", mar_wife_next_mrin(m)}};
  for (const auto& l : links) {
    if (l.next != 0 && !mrin_in_file(*c, l.next)) {
      out.push_back(Finding{kFindingError, family + ": the " + l.text + " next marriage Mrin " +
                                               std::to_string(l.next) + " is outside " + mrin_range(*c) + "."});
    }
  }
  check_event(c, Who{true, mrin, c->individuals}, "marriage", mar_marriage(m), &out);
  report_all(c, out);
  report_all(c, c->family_findings[mrin]);
}

}  // namespace

void check_records(CheckFindings* findings) {
  RecordCheck c;
  c.findings = findings;
  c.individuals = record_count_with_partial(&database.indiv);
  c.families = record_count_with_partial(&database.marr);
  c.names = record_count_with_partial(&database.name);
  c.ind.resize(c.individuals);
  c.fam.resize(c.families);
  for (uint32_t r = 0; r < c.individuals; ++r) {
    read_record(&database.indiv, static_cast<uint16_t>(r), &c.ind[r], kIndividualSize);
  }
  for (uint32_t m = 0; m < c.families; ++m) {
    read_record(&database.marr, static_cast<uint16_t>(m), &c.fam[m], kMarriageSize);
  }
  c.listed_by.assign(c.individuals, 0);
  c.cycle.assign(c.individuals, -1);
  c.husband_back.assign(c.families, false);
  c.wife_back.assign(c.families, false);
  c.family_findings.resize(c.families);

  find_sibling_loops(&c);
  c.walk_mark.assign(c.individuals, 0);
  for (uint32_t m = 1; m < c.families && m <= kHighestLinkedRecord; ++m) {
    if (!marriage_deleted(c.fam[m])) walk_child_chain(&c, static_cast<uint16_t>(m));
  }
  c.walk_mark.assign(c.families, 0);
  for (uint32_t r = 1; r < c.individuals && r <= kHighestLinkedRecord; ++r) {
    if (!individual_deleted(c.ind[r])) walk_marriages(&c, static_cast<uint16_t>(r));
  }
  for (uint32_t r = 1; r < c.individuals && r <= kHighestLinkedRecord; ++r) check_individual(&c, static_cast<uint16_t>(r));
  for (uint32_t m = 1; m < c.families && m <= kHighestLinkedRecord; ++m) check_family(&c, static_cast<uint16_t>(m));
}
