// Links for the GEDCOM file: the child chains and marriage chains walked
// with bounds, links to records that are not written left out, and the two
// sides of every link made to agree.
#include "tools/gedcom_links.h"

#include <algorithm>
#include <string>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"

// What is done with each link of the database (every case a warning but the
// first):
//   link to a written record, stated on both sides     written
//   to a record beyond its file, above 32767, deleted  left out; a child
//     or all zeros                                     chain goes on past a
//                                                      deleted or empty child
//                                                      (its next_sibling is
//                                                      still the chain), and
//                                                      ends at one beyond the
//                                                      file
//   a chain that comes back to a record it passed      ends there
//   a child chain that reaches a child whose           ends there: the rest
//     parents_mrin names another family, or one that   is the other family's
//     an earlier family's chain listed                 (so every child record
//                                                      is walked by one family
//                                                      at most, and a chain
//                                                      linked on through the
//                                                      whole file costs no
//                                                      more than a sound one)
//   a marriage chain that reaches a family that does   ends there (its next
//     not name the person as husband or wife           link is not the person's)
//   family names a spouse whose chain misses it        FAMS added to the spouse
//   family lists a child whose parents_mrin is 0       FAMC added to the child
//   parents_mrin names a family that does not list     CHIL added to that
//     the person                                       family, after its chain
namespace {

bool all_zero(const uint8_t* bytes, size_t n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

std::string rin_text(uint32_t rin) { return "Rin " + std::to_string(rin); }
std::string mrin_text(uint32_t mrin) { return "Mrin " + std::to_string(mrin); }

struct Resolver {
  GedcomLinks* links = nullptr;
  GedcomWarnings warn;
  std::vector<bool> person_deleted, family_deleted;  // else, when not written: all zeros
  // Per Rin: the family whose child chain walked the record (0: none yet).
  std::vector<uint32_t> walked_by;
  VisitedRecords visited;  // one marriage walk at a time, cleared after it

  // Why a link to this Rin or Mrin cannot be written, or nullptr.
  const char* person_missing(uint32_t rin) const {
    if (rin >= links->person_records) return "lies beyond INDIV2.DAT";
    if (rin > kHighestLinkedRecord) return "lies above Rin 32767, which no link can name";
    if (links->person_written[rin]) return nullptr;
    return person_deleted[rin] ? "is deleted" : "is an empty record";
  }
  const char* family_missing(uint32_t mrin) const {
    if (mrin >= links->family_records) return "lies beyond MARR2.DAT";
    if (mrin > kHighestLinkedRecord) return "lies above Mrin 32767, which no link can name";
    if (links->family_written[mrin]) return nullptr;
    return family_deleted[mrin] ? "is deleted" : "is an empty record";
  }

  void find_written_records() {
    links->person_records = whole_record_count(&database.indiv);
    links->family_records = whole_record_count(&database.marr);
    const uint32_t persons = std::max<uint32_t>(links->person_records, 1);
    const uint32_t families = std::max<uint32_t>(links->family_records, 1);
    links->person_written.assign(persons, false);
    links->family_written.assign(families, false);
    person_deleted.assign(persons, false);
    family_deleted.assign(families, false);
    for (uint32_t rin = 1; rin < links->person_records; ++rin) {
      IndividualRecord r;
      read_record(&database.indiv, rin, r.bytes, kIndividualSize);
      person_deleted[rin] = individual_deleted(r);
      links->person_written[rin] = !person_deleted[rin] && !all_zero(r.bytes, kIndividualSize);
    }
    for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
      MarriageRecord m;
      read_record(&database.marr, mrin, m.bytes, kMarriageSize);
      family_deleted[mrin] = marriage_deleted(m);
      links->family_written[mrin] = !family_deleted[mrin] && !all_zero(m.bytes, kMarriageSize);
    }
    links->famc.resize(persons);
    links->fams.resize(persons);
    links->husband.assign(families, 0);
    links->wife.assign(families, 0);
    links->children.resize(families);
    walked_by.assign(persons, 0);
  }

  uint32_t spouse(uint32_t mrin, uint32_t rin, const char* role) {
    if (rin == 0) return 0;
    if (const char* why = person_missing(rin)) {
      warn(kWarnLinkLeftOut, mrin_text(mrin) + ": " + role + " " + rin_text(rin) + " " + why + "; left out");
      return 0;
    }
    return rin;
  }

  void walk_children(uint32_t mrin, uint32_t first_child) {
    GedcomLinkList& listed = links->children[mrin];
    auto family = [mrin] { return mrin_text(mrin); };  // a warning's start, made only for one
    for (uint32_t c = first_child; c != 0;) {
      if (c >= links->person_records || c > kHighestLinkedRecord) {
        warn(kWarnChildListCut, family() + ": child " + rin_text(c) + " " + person_missing(c) +
                                    "; left out, and the child list ends there");
        break;
      }
      if (walked_by[c] == mrin) {
        warn(kWarnChildListCut, family() + ": the child list comes back to " + rin_text(c) + "; it ends there");
        break;
      }
      if (walked_by[c] != 0) {
        warn(kWarnChildListCut, family() + ": child " + rin_text(c) + " is in the child list of " +
                                    mrin_text(walked_by[c]) + " already; the child list ends there");
        break;
      }
      IndividualRecord r;
      read_record(&database.indiv, c, r.bytes, kIndividualSize);
      const uint32_t parents = ind_parents_mrin(r);
      if (parents != 0 && parents != mrin) {
        warn(kWarnChildListCut, family() + ": child " + rin_text(c) + " names " + mrin_text(parents) +
                                    " as the parents' family; left out, and the child list ends there");
        break;
      }
      walked_by[c] = mrin;
      if (const char* why = person_missing(c)) {
        warn(kWarnLinkLeftOut, family() + ": child " + rin_text(c) + " " + why + "; left out");
      } else {
        listed.push_back(c);
      }
      c = ind_next_sibling(r);
    }
  }

  void read_families() {
    for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
      if (!links->family_written[mrin]) continue;
      MarriageRecord f;
      read_record(&database.marr, mrin, f.bytes, kMarriageSize);
      links->husband[mrin] = spouse(mrin, mar_husband(f), "husband");
      links->wife[mrin] = spouse(mrin, mar_wife(f), "wife");
      walk_children(mrin, mar_first_child(f));
    }
  }

  void walk_marriages(uint32_t rin, uint32_t own_mrin) {
    GedcomLinkList& own = links->fams[rin];
    for (uint32_t m = own_mrin; m != 0;) {
      auto at = [rin, m]() { return rin_text(rin) + ": family " + mrin_text(m) + " of the marriage chain "; };
      if (!visited.mark(static_cast<uint16_t>(m))) {
        warn(kWarnMarriageChainCut, rin_text(rin) + ": the marriage chain comes back to " + mrin_text(m) +
                                        "; it ends there");
        break;
      }
      if (m >= links->family_records || m > kHighestLinkedRecord) {
        warn(kWarnMarriageChainCut, at() + family_missing(m) + "; left out, and the chain ends there");
        break;
      }
      MarriageRecord f;
      read_record(&database.marr, m, f.bytes, kMarriageSize);
      bool husband = mar_husband(f) == rin;
      if (!husband && mar_wife(f) != rin) {
        warn(kWarnMarriageChainCut, at() + "does not name the person; left out, and the chain ends there");
        break;
      }
      if (const char* why = family_missing(m)) {
        warn(kWarnLinkLeftOut, at() + why + "; left out");
      } else {
        own.push_back(m);
      }
      m = husband ? mar_husband_next_mrin(f) : mar_wife_next_mrin(f);
    }
    visited.clear();
  }

  void read_persons() {
    for (uint32_t rin = 1; rin < links->person_records; ++rin) {
      if (!links->person_written[rin]) continue;
      IndividualRecord p;
      read_record(&database.indiv, rin, p.bytes, kIndividualSize);
      uint32_t parents = ind_parents_mrin(p);
      if (parents != 0) {
        if (const char* why = family_missing(parents)) {
          warn(kWarnLinkLeftOut, rin_text(rin) + ": parents' family " + mrin_text(parents) + " " + why + "; left out");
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
    for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
      if (!links->family_written[mrin]) continue;
      const uint32_t spouses[2] = {links->husband[mrin], links->wife[mrin]};
      for (int i = 0; i < 2; ++i) {
        uint32_t s = spouses[i];
        if (s == 0) continue;
        GedcomLinkList& own = links->fams[s];
        if (std::find(own.begin(), own.end(), mrin) != own.end()) continue;
        warn(kWarnLinkAdded, mrin_text(mrin) + " names " + rin_text(s) + " as " + (i == 0 ? "husband" : "wife") +
                                 ", but the person's marriage chain does not reach it; FAMS added");
        own.push_back(mrin);
      }
      for (uint32_t c : links->children[mrin]) {
        GedcomLinkList& parents = links->famc[c];
        if (!parents.empty() && parents[0] == mrin) {
          listed_by_parents[c] = true;
          continue;
        }
        // A chain ends at a child that names another family: one it lists
        // names none.
        warn(kWarnLinkAdded, mrin_text(mrin) + " lists " + rin_text(c) +
                                 " as a child, but the person names no parents' family; FAMC added");
        parents.push_back(mrin);
      }
    }
    for (uint32_t rin = 1; rin < links->person_records; ++rin) {
      if (!links->person_written[rin] || links->famc[rin].empty() || listed_by_parents[rin]) continue;
      uint32_t parents = links->famc[rin][0];
      // Only the declared parents' family can be unlisted: every other FAMC
      // comes from a family's own list.
      IndividualRecord p;
      read_record(&database.indiv, rin, p.bytes, kIndividualSize);
      if (ind_parents_mrin(p) != parents) continue;
      warn(kWarnLinkAdded, rin_text(rin) + " names " + mrin_text(parents) +
                               " as the parents' family, which does not list the person as a child; CHIL added");
      links->children[parents].push_back(rin);
    }
  }
};

}  // namespace

void resolve_gedcom_links(GedcomLinks* links, const GedcomWarnings& warn) {
  Resolver r;
  r.links = links;
  r.warn = warn;
  r.find_written_records();
  r.read_families();
  r.read_persons();
  r.make_two_sided();
}
