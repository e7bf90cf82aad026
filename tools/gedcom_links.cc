// Links for the GEDCOM file: the child chains and marriage chains walked
// with bounds, links to records that are not written left out, and the two
// sides of every link made to agree.
#include "tools/gedcom_links.h"

#include <algorithm>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"

// What is done with each link of the database (every case a warning but the
// first):
//   link to a written record, stated on both sides     written
//   to a record beyond its file, deleted or all zeros  left out; a child
//                                                      chain goes on past a
//                                                      deleted or empty child
//                                                      (its next_sibling is
//                                                      still the chain), and
//                                                      ends at one beyond the
//                                                      file
//   a chain that comes back to a record it passed      ends there
//   a marriage chain that reaches a family that does   ends there (its next
//     not name the person as husband or wife           link is not the person's)
//   family names a spouse whose chain misses it        FAMS added to the spouse
//   family lists a child whose parents_mrin differs    FAMC added to the child
//   parents_mrin names a family that does not list     CHIL added to that
//     the person                                       family, after its chain
namespace {

bool all_zero(const uint8_t* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

std::string rin_text(uint16_t rin) { return "Rin " + std::to_string(rin); }
std::string mrin_text(uint16_t mrin) { return "Mrin " + std::to_string(mrin); }

struct Resolver {
  GedcomLinks* links = nullptr;
  std::vector<std::string>* warnings = nullptr;
  uint32_t person_records = 0, family_records = 0;  // whole records, header included
  std::vector<bool> person_deleted, family_deleted;  // else, when not written: all zeros
  VisitedRecords visited;  // one walk at a time, cleared after it

  void warn(const std::string& text) { warnings->push_back(text); }

  // Why a link to this Rin or Mrin cannot be written, or nullptr.
  const char* person_missing(uint16_t rin) const {
    if (rin >= person_records) return "lies beyond INDIV2.DAT";
    if (links->person_written[rin]) return nullptr;
    return person_deleted[rin] ? "is deleted" : "is an empty record";
  }
  const char* family_missing(uint16_t mrin) const {
    if (mrin >= family_records) return "lies beyond MARR2.DAT";
    if (links->family_written[mrin]) return nullptr;
    return family_deleted[mrin] ? "is deleted" : "is an empty record";
  }

  void find_written_records() {
    person_records = std::min<uint32_t>(file_record_total(&database.indiv), 65536);
    family_records = std::min<uint32_t>(file_record_total(&database.marr), 65536);
    links->person_written.assign(std::max<uint32_t>(person_records, 1), false);
    links->family_written.assign(std::max<uint32_t>(family_records, 1), false);
    person_deleted.assign(links->person_written.size(), false);
    family_deleted.assign(links->family_written.size(), false);
    for (uint32_t rin = 1; rin < person_records; ++rin) {
      IndividualRecord r;
      read_record(&database.indiv, static_cast<uint16_t>(rin), r.bytes, kIndividualSize);
      person_deleted[rin] = individual_deleted(r);
      links->person_written[rin] = !person_deleted[rin] && !all_zero(r.bytes, kIndividualSize);
    }
    for (uint32_t mrin = 1; mrin < family_records; ++mrin) {
      MarriageRecord m;
      read_record(&database.marr, static_cast<uint16_t>(mrin), m.bytes, kMarriageSize);
      family_deleted[mrin] = marriage_deleted(m);
      links->family_written[mrin] = !family_deleted[mrin] && !all_zero(m.bytes, kMarriageSize);
    }
    links->famc.assign(links->person_written.size(), {});
    links->fams.assign(links->person_written.size(), {});
    links->husband.assign(links->family_written.size(), 0);
    links->wife.assign(links->family_written.size(), 0);
    links->children.assign(links->family_written.size(), {});
  }

  uint16_t spouse(uint16_t mrin, uint16_t rin, const char* role) {
    if (rin == 0) return 0;
    if (const char* why = person_missing(rin)) {
      warn(mrin_text(mrin) + ": " + role + " " + rin_text(rin) + " " + why + "; left out");
      return 0;
    }
    return rin;
  }

  void walk_children(uint16_t mrin, uint16_t first_child) {
    std::vector<uint16_t>& listed = links->children[mrin];
    for (uint16_t c = first_child; c != 0;) {
      if (!visited.mark(c)) {
        warn(mrin_text(mrin) + ": the child list comes back to " + rin_text(c) + "; it ends there");
        break;
      }
      if (c >= person_records) {
        warn(mrin_text(mrin) + ": child " + rin_text(c) +
             " lies beyond INDIV2.DAT; left out, and the child list ends there");
        break;
      }
      if (const char* why = person_missing(c)) {
        warn(mrin_text(mrin) + ": child " + rin_text(c) + " " + why + "; left out");
      } else {
        listed.push_back(c);
      }
      IndividualRecord r;
      read_record(&database.indiv, c, r.bytes, kIndividualSize);
      c = ind_next_sibling(r);
    }
    visited.clear();
  }

  void read_families() {
    for (uint32_t m = 1; m < family_records; ++m) {
      uint16_t mrin = static_cast<uint16_t>(m);
      if (!links->family_written[mrin]) continue;
      MarriageRecord f;
      read_record(&database.marr, mrin, f.bytes, kMarriageSize);
      links->husband[mrin] = spouse(mrin, mar_husband(f), "husband");
      links->wife[mrin] = spouse(mrin, mar_wife(f), "wife");
      walk_children(mrin, mar_first_child(f));
    }
  }

  void walk_marriages(uint16_t rin, uint16_t own_mrin) {
    std::vector<uint16_t>& own = links->fams[rin];
    for (uint16_t m = own_mrin; m != 0;) {
      auto at = [rin, m]() { return rin_text(rin) + ": family " + mrin_text(m) + " of the marriage chain "; };
      if (!visited.mark(m)) {
        warn(rin_text(rin) + ": the marriage chain comes back to " + mrin_text(m) + "; it ends there");
        break;
      }
      if (m >= family_records) {
        warn(at() + "lies beyond MARR2.DAT; left out, and the chain ends there");
        break;
      }
      MarriageRecord f;
      read_record(&database.marr, m, f.bytes, kMarriageSize);
      bool husband = mar_husband(f) == rin;
      if (!husband && mar_wife(f) != rin) {
        warn(at() + "does not name the person; left out, and the chain ends there");
        break;
      }
      if (const char* why = family_missing(m)) {
        warn(at() + why + "; left out");
      } else {
        own.push_back(m);
      }
      m = husband ? mar_husband_next_mrin(f) : mar_wife_next_mrin(f);
    }
    visited.clear();
  }

  void read_persons() {
    for (uint32_t r = 1; r < person_records; ++r) {
      uint16_t rin = static_cast<uint16_t>(r);
      if (!links->person_written[rin]) continue;
      IndividualRecord p;
      read_record(&database.indiv, rin, p.bytes, kIndividualSize);
      uint16_t parents = ind_parents_mrin(p);
      if (parents != 0) {
        if (const char* why = family_missing(parents)) {
          warn(rin_text(rin) + ": parents' family " + mrin_text(parents) + " " + why + "; left out");
        } else {
          links->famc[rin].push_back(parents);
        }
      }
      walk_marriages(rin, ind_own_mrin(p));
    }
  }

  // Each family's spouses and children state the link back; a parents'
  // family that does not list its child gets it after its own children.
  void make_two_sided() {
    std::vector<bool> listed_by_parents(links->person_written.size(), false);
    for (uint32_t m = 1; m < family_records; ++m) {
      uint16_t mrin = static_cast<uint16_t>(m);
      if (!links->family_written[mrin]) continue;
      const uint16_t spouses[2] = {links->husband[mrin], links->wife[mrin]};
      for (int i = 0; i < 2; ++i) {
        uint16_t s = spouses[i];
        std::vector<uint16_t>& own = links->fams[s];
        if (s == 0 || std::find(own.begin(), own.end(), mrin) != own.end()) continue;
        warn(mrin_text(mrin) + " names " + rin_text(s) + " as " + (i == 0 ? "husband" : "wife") +
             ", but the person's marriage chain does not reach it; FAMS added");
        own.push_back(mrin);
      }
      for (uint16_t c : links->children[mrin]) {
        std::vector<uint16_t>& parents = links->famc[c];
        if (!parents.empty() && parents[0] == mrin) {
          listed_by_parents[c] = true;
          continue;
        }
        warn(mrin_text(mrin) + " lists " + rin_text(c) + " as a child, but the person " +
             (parents.empty() ? std::string("names no parents' family")
                              : "names " + mrin_text(parents[0]) + " as the parents' family") +
             "; FAMC added");
        parents.push_back(mrin);
      }
    }
    for (uint32_t r = 1; r < person_records; ++r) {
      uint16_t rin = static_cast<uint16_t>(r);
      if (!links->person_written[rin] || links->famc[rin].empty() || listed_by_parents[rin]) continue;
      uint16_t parents = links->famc[rin][0];
      // Only the declared parents' family can be unlisted: every other FAMC
      // comes from a family's own list.
      IndividualRecord p;
      read_record(&database.indiv, rin, p.bytes, kIndividualSize);
      if (ind_parents_mrin(p) != parents) continue;
      warn(rin_text(rin) + " names " + mrin_text(parents) +
           " as the parents' family, which does not list the person as a child; CHIL added");
      links->children[parents].push_back(rin);
    }
  }
};

}  // namespace

void resolve_gedcom_links(GedcomLinks* links, std::vector<std::string>* warnings) {
  Resolver r;
  r.links = links;
  r.warnings = warnings;
  r.find_written_records();
  r.read_families();
  r.read_persons();
  r.make_two_sided();
}
