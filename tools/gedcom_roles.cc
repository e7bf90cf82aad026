// The consistent form of husbands and wives, and the role note.
#include "tools/gedcom_roles.h"

#include <algorithm>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"

// What is written (LifeLines and Gramps both take it; tried with both):
//   a man recorded only as wife, a woman      SEX U; the links as stored
//     only as husband                         (note: the stored sex)
//   one person husband somewhere and wife     one role for the person: husband
//     somewhere (the same family included)    for sex M, wife for F, else the
//                                             role in the first family of the
//                                             person's FAMS; where the database
//                                             gives the other role, the person
//                                             takes the family's other place
//                                             when it is free, else that link
//                                             is left out (note: each such
//                                             family, and the order of the
//                                             person's families when one left)
//   a husband or wife who is also a child     as stored (a warning, no note)
//     of the same family
// Roles are decided per person from the person's own sex and links, then
// each family's two places from its two people, so the result does not
// depend on the order of the records.
namespace {

enum Role : uint8_t { kNoRole = 0, kHusband = 1, kWife = 2 };

std::string rin_text(uint32_t rin) { return "Rin " + std::to_string(rin); }
std::string mrin_text(uint32_t mrin) { return "Mrin " + std::to_string(mrin); }

uint8_t sex_of(uint32_t rin) {
  IndividualRecord r;
  read_record(&database.indiv, rin, r.bytes, kIndividualSize);
  return ind_sex(r);
}

GedcomRoleNote* note_of(std::vector<GedcomRoleNote>* notes, std::vector<int32_t>* index, uint32_t rin) {
  if ((*index)[rin] < 0) {
    (*index)[rin] = static_cast<int32_t>(notes->size());
    notes->push_back(GedcomRoleNote{});
    notes->back().rin = rin;
  }
  return &(*notes)[static_cast<size_t>((*index)[rin])];
}

}  // namespace

std::vector<GedcomRoleNote> resolve_gedcom_roles(GedcomLinks* links, const GedcomWarnings& warn) {
  const size_t persons = links->person_written.size();
  std::vector<uint8_t> roles(persons, 0);  // kHusband | kWife as stored
  for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
    if (links->husband[mrin] != 0) roles[links->husband[mrin]] |= kHusband;
    if (links->wife[mrin] != 0) roles[links->wife[mrin]] |= kWife;
  }
  // The role each person keeps: the one role as stored, or for a person with
  // both, the one the sex names (else the one of the first family).
  std::vector<uint8_t> kept(persons, kNoRole);
  std::vector<GedcomRoleNote> notes;
  std::vector<int32_t> index(persons, -1);
  for (uint32_t rin = 1; rin < persons; ++rin) {
    if (roles[rin] == kNoRole) continue;
    const uint8_t sex = sex_of(rin);
    if (roles[rin] != (kHusband | kWife)) {
      kept[rin] = roles[rin];
      const bool clash = (roles[rin] == kHusband && sex == 'F') || (roles[rin] == kWife && sex == 'M');
      if (!clash) continue;
      note_of(&notes, &index, rin)->stored_sex = sex;
      for (uint32_t mrin : links->fams[rin]) {
        const bool husband = links->husband[mrin] == rin;
        warn(kWarnRoleConflict, mrin_text(mrin) + ": " + (husband ? "husband " : "wife ") + rin_text(rin) + " is " +
                                    (sex == 'M' ? "male" : "female") +
                                    "; written as SEX U, the stored sex kept in a note of the person");
      }
      continue;
    }
    if (sex == 'M' || sex == 'F') {
      kept[rin] = sex == 'M' ? kHusband : kWife;
    } else {
      const uint32_t first = links->fams[rin].empty() ? 0 : links->fams[rin][0];
      kept[rin] = first != 0 && links->husband[first] == rin ? kHusband : kWife;
    }
  }
  for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
    const uint32_t h = links->husband[mrin], w = links->wife[mrin];
    const bool h_leaves = h != 0 && kept[h] == kWife;
    const bool w_leaves = w != 0 && kept[w] == kHusband;
    if (!h_leaves && !w_leaves) continue;
    const uint32_t new_h = h != 0 && !h_leaves ? h : (w_leaves && w != h ? w : 0);
    const uint32_t new_w = w != 0 && !w_leaves ? w : (h_leaves && h != w ? h : 0);
    links->husband[mrin] = new_h;
    links->wife[mrin] = new_w;
    const struct {
      bool leaves;
      uint32_t rin;
      bool as_wife;
    } leavers[] = {{h_leaves, h, false}, {w_leaves, w, true}};
    for (const auto& l : leavers) {
      if (!l.leaves) continue;
      const bool moved = h != w && (l.as_wife ? new_h == l.rin : new_w == l.rin);
      const bool still_spouse = new_h == l.rin || new_w == l.rin;
      GedcomRoleNote* note = note_of(&notes, &index, l.rin);
      note->changes.push_back(GedcomRoleChange{mrin, l.as_wife, moved});
      GedcomLinkList& fams = links->fams[l.rin];
      if (!still_spouse) {
        if (note->stored_order.empty()) note->stored_order.assign(fams.begin(), fams.end());
        fams.erase(std::remove(fams.begin(), fams.end(), mrin), fams.end());
      }
      const char* stored = l.as_wife ? "wife" : "husband";
      const char* other = l.as_wife ? "husband" : "wife";
      std::string text = mrin_text(mrin) + ": ";
      if (h == w) {
        text += rin_text(l.rin) + " is both its husband and its wife; written as its " + other + " only";
      } else {
        text += std::string(stored) + " " + rin_text(l.rin) + " is a " + other + " in another family; " +
                (moved ? std::string("written as this family's ") + other
                       : std::string("the family has a ") + other + ", so the " + stored + " link is left out");
      }
      warn(kWarnRoleConflict, text + ", the stored role kept in a note of the person");
    }
  }
  for (uint32_t mrin = 1; mrin < links->family_records; ++mrin) {
    for (uint32_t s : {links->husband[mrin], links->wife[mrin]}) {
      if (s == 0) continue;
      const GedcomLinkList& famc = links->famc[s];
      if (std::find(famc.begin(), famc.end(), mrin) == famc.end()) continue;
      warn(kWarnOwnChild, mrin_text(mrin) + ": " + (s == links->husband[mrin] ? "husband " : "wife ") + rin_text(s) +
                              " is also a child of the family; written as stored");
    }
  }
  std::sort(notes.begin(), notes.end(),
            [](const GedcomRoleNote& a, const GedcomRoleNote& b) { return a.rin < b.rin; });
  return notes;
}

std::string gedcom_role_note_text(const GedcomRoleNote& note) {
  std::string text = "[gnged] As stored in the database: ";
  std::string items;
  auto add = [&items](const std::string& item) {
    if (!items.empty()) items += "; ";
    items += item;
  };
  if (note.stored_sex != 0) add(std::string("sex ") + static_cast<char>(note.stored_sex));
  for (const GedcomRoleChange& c : note.changes) {
    add(std::string(c.stored_as_wife ? "wife" : "husband") + " in family F" + std::to_string(c.mrin) + ", " +
        (c.moved ? (c.stored_as_wife ? "written here as husband" : "written here as wife") : "left out here"));
  }
  if (!note.stored_order.empty()) {
    std::string order = "marriages in the order ";
    for (size_t i = 0; i < note.stored_order.size(); ++i) {
      if (i > 0) order += ", ";
      order += "F" + std::to_string(note.stored_order[i]);
    }
    add(order);
  }
  return text + items + ".";
}
