// The role note read back (its form and rules in import_roles.h).
#include "tools/import_roles.h"

#include <unordered_map>

#include "dbase/record_layout.h"
#include "tools/import_text.h"

const char kRoleNotePrefix[] = "[gnged] As stored in the database: ";

namespace {

bool take(std::string_view* s, std::string_view word) {
  if (s->substr(0, word.size()) != word) return false;
  s->remove_prefix(word.size());
  return true;
}

// "F" and a Mrin in decimal, without leading zeros, from 1 to kHighestLinkedRecord.
bool take_family(std::string_view* s, uint32_t* mrin) {
  if (!take(s, "F") || s->empty() || (*s)[0] < '1' || (*s)[0] > '9') return false;
  uint32_t n = 0;
  while (!s->empty() && (*s)[0] >= '0' && (*s)[0] <= '9') {
    n = n * 10 + static_cast<uint32_t>((*s)[0] - '0');
    if (n > kHighestLinkedRecord) return false;
    s->remove_prefix(1);
  }
  *mrin = n;
  return true;
}

// The NOTE's text: its value, or that of the NOTE record it points to.
std::string_view note_value(const GedcomTree& tree, const ImportRecords& records, uint32_t node) {
  if (!tree[node].pointer) return tree[node].value;
  auto it = records.by_xref.find(tree[node].value);
  return it == records.by_xref.end() ? std::string_view() : tree[it->second].value;
}

}  // namespace

bool parse_role_note(std::string_view s, RoleNote* note) {
  *note = RoleNote();
  if (!take(&s, kRoleNotePrefix)) return false;
  bool sex_seen = false;
  for (bool first = true;; first = false) {
    if (!first && !take(&s, "; ")) return take(&s, ".") && s.empty();
    if (take(&s, "sex ")) {
      if (sex_seen || s.empty() || (s[0] != 'M' && s[0] != 'F')) return false;
      note->sex = static_cast<uint8_t>(s[0]);
      s.remove_prefix(1);
      sex_seen = true;
    } else if (take(&s, "marriages in the order ")) {
      if (!note->order.empty()) return false;
      do {
        uint32_t mrin = 0;
        if (!take_family(&s, &mrin)) return false;
        note->order.push_back(mrin);
      } while (take(&s, ", "));
    } else {
      RoleNote::Role r;
      if (take(&s, "husband in family ")) {
        r.as_wife = false;
      } else if (take(&s, "wife in family ")) {
        r.as_wife = true;
      } else {
        return false;
      }
      if (!take_family(&s, &r.mrin) || !take(&s, ", ")) return false;
      if (take(&s, r.as_wife ? "written here as husband" : "written here as wife")) {
        r.moved = true;
      } else if (!take(&s, "left out here")) {
        return false;
      }
      note->roles.push_back(r);
    }
  }
}

void restore_role_notes(const GedcomTree& tree, const ImportRecords& records, ImportLinks* links,
                        std::vector<std::vector<uint32_t>>* orders, ImportLog* log) {
  std::vector<ImportPerson>& persons = links->persons;
  std::vector<ImportFamily>& families = links->families;
  orders->assign(persons.size(), {});
  // The families by the number of their cross-reference @F<n>@ (leading
  // zeros allowed: Gramps writes gnged's @F3@ back as @F0003@); a number
  // that two records have names neither.
  const uint32_t kTwice = kNoRecord - 1;
  std::unordered_map<uint32_t, uint32_t> numbered;  // n -> FAM record node, or kTwice
  for (uint32_t f : records.families) {
    const uint32_t n = xref_number(tree[f].xref, 'F');
    if (n == 0) continue;
    auto done = numbered.emplace(n, f);
    if (!done.second) done.first->second = kTwice;
  }
  // The family a note names: its index, kNoRecord when the import leaves it
  // out (--branch); false when the file has no such family.
  auto family = [&](uint32_t mrin, uint32_t* index) {
    auto it = numbered.find(mrin);
    if (it == numbered.end() || it->second == kTwice) return false;
    auto at = links->family_at.find(it->second);
    *index = at == links->family_at.end() ? kNoRecord : at->second;
    return true;
  };
  // The note agrees with the links as the file gives them, as gnged writes
  // them: SEX U for a stored sex, the person in the other place where it
  // was written there (or kept there when the person held both). A file
  // whose families were numbered anew by another program fails this.
  auto agrees = [&](uint32_t pi, const RoleNote& note) {
    if (note.sex != 0 && persons[pi].sex != ' ') return false;
    for (const RoleNote::Role& r : note.roles) {
      uint32_t fi = kNoRecord;
      if (!family(r.mrin, &fi)) return false;
      if (fi == kNoRecord) continue;
      const ImportFamily& f = families[fi];
      const bool other = (r.as_wife ? f.husband : f.wife) == pi;
      const bool stored = (r.as_wife ? f.wife : f.husband) == pi;
      if (stored || (r.moved && !other)) return false;
    }
    uint32_t fi = kNoRecord;
    for (uint32_t mrin : note.order) {
      if (!family(mrin, &fi)) return false;
    }
    return true;
  };
  struct Found {
    uint32_t person;
    RoleNote note;
  };
  std::vector<Found> found;
  for (uint32_t pi = 0; pi < persons.size(); ++pi) {
    const uint32_t indi = persons[pi].node;
    uint32_t chosen = 0, unread = 0;
    RoleNote note;
    for (uint32_t n = tree[indi].first_child; n != 0; n = tree[n].next) {
      if (tree[n].tag != "NOTE") continue;
      std::string_view text = note_value(tree, records, n);
      if (text.substr(0, sizeof kRoleNotePrefix - 1) != kRoleNotePrefix) continue;
      RoleNote parsed;
      if (!parse_role_note(text, &parsed) || !agrees(pi, parsed)) {
        unread = n;
        continue;
      }
      chosen = n;
      note = parsed;
    }
    if (chosen == 0 && unread != 0) {
      log_datum(log, kLogRoleNoteKept, tree[unread].line, record_label(tree, indi),
                "a note that begins as gnged's role note does, but does not follow its form or does not agree with "
                "the file's links (families numbered anew, say); kept in the notes as written");
    }
    if (chosen == 0) continue;
    persons[pi].role_note = chosen;
    found.push_back({pi, note});
  }
  // First every place the file gave in the other role is emptied, then each
  // person takes the stored place (two people each in the other's role
  // change places back).
  for (const Found& f : found) {
    for (const RoleNote::Role& r : f.note.roles) {
      uint32_t fi = kNoRecord;
      if (!family(r.mrin, &fi) || fi == kNoRecord || !r.moved) continue;
      uint32_t& written = r.as_wife ? families[fi].husband : families[fi].wife;
      if (written == f.person) written = kNoRecord;
    }
  }
  for (const Found& f : found) {
    ImportPerson& p = persons[f.person];
    bool whole = true;
    for (const RoleNote::Role& r : f.note.roles) {
      uint32_t fi = kNoRecord;
      if (!family(r.mrin, &fi) || fi == kNoRecord) continue;
      uint32_t& place = r.as_wife ? families[fi].wife : families[fi].husband;
      if (place == kNoRecord || place == f.person) {
        place = f.person;
        continue;
      }
      whole = false;
      log_datum(log, kLogRoleNoteKept, tree[p.role_note].line, record_label(tree, p.node),
                std::string("the role note gives the person as ") + (r.as_wife ? "wife" : "husband") + " of " +
                    record_label(tree, families[fi].node) + ", which names " + record_label(tree, persons[place].node) +
                    " there; that role is not restored and the note is kept in the notes as written");
    }
    if (f.note.sex != 0) p.sex = f.note.sex;
    for (uint32_t mrin : f.note.order) {
      uint32_t fi = kNoRecord;
      if (family(mrin, &fi) && fi != kNoRecord) (*orders)[f.person].push_back(fi);
    }
    if (whole) {
      log_count(log, kLogRoleNote);
    } else {
      p.role_note = 0;
    }
  }
}
