// The records, numbers and chains of an import (rules in import_links.h).
#include "tools/import_links.h"

#include <algorithm>
#include <deque>
#include <set>

#include "dbase/record_layout.h"
#include "tools/import_names.h"
#include "tools/import_roles.h"
#include "tools/import_text.h"

namespace {

// The record a pointer value names, or 0 (none, or not a pointer).
uint32_t target(const GedcomTree& tree, const ImportRecords& records, uint32_t node) {
  const GedcomNode& n = tree[node];
  if (!n.pointer) return 0;
  auto it = records.by_xref.find(n.value);
  return it == records.by_xref.end() ? 0 : it->second;
}

// The pointers of `record`'s substructures with `tag` that lead to a record
// with `want` (INDI or FAM); those that lead nowhere are named in the log.
std::vector<uint32_t> pointers(const GedcomTree& tree, const ImportRecords& records, uint32_t record,
                               std::string_view tag, std::string_view want, ImportLog* log,
                               std::vector<uint32_t>* nodes = nullptr) {
  std::vector<uint32_t> out;
  for (uint32_t c = tree[record].first_child; c != 0; c = tree[c].next) {
    if (tree[c].tag != tag) continue;
    uint32_t t = target(tree, records, c);
    if (t == 0 || tree[t].tag != want) {
      if (log != nullptr) {
        std::string what = tree[c].pointer ? "a record the file does not hold" : "no record";
        if (t != 0) what = "a " + std::string(tree[t].tag) + " record, not an " + std::string(want);
        log_datum(log, kLogBrokenLink, tree[c].line, record_label(tree, record),
                  std::string(tag) + " " + std::string(tree[c].value) + " leads to " + what + "; left out");
      }
      continue;
    }
    if (std::find(out.begin(), out.end(), t) != out.end()) continue;  // the same link twice: once
    out.push_back(t);
    if (nodes != nullptr) nodes->push_back(c);
  }
  return out;
}

uint8_t sex_of(const GedcomTree& tree, uint32_t indi) {
  uint32_t s = gedcom_child(tree, indi, "SEX");
  if (s == 0) return ' ';
  std::string_view v = tree[s].value;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  if (v.empty()) return ' ';
  char c = v[0];
  if (c == 'm') c = 'M';
  if (c == 'f') c = 'F';
  return c == 'M' || c == 'F' ? static_cast<uint8_t>(c) : ' ';
}


template <typename Record>
bool keep_numbers(const GedcomTree& tree, const std::vector<Record>& list, char letter) {
  std::vector<bool> used(kHighestLinkedRecord + 1, false);
  for (const Record& r : list) {
    uint32_t n = xref_number(tree[r.node].xref, letter);
    if (n == 0 || used[n]) return false;
    used[n] = true;
  }
  return true;
}

std::string spouse_names(const GedcomTree& tree, const ImportLinks& links, const ImportFamily& f) {
  std::string h = f.husband == kNoRecord ? "" : display_name(tree, links.persons[f.husband].node);
  std::string w = f.wife == kNoRecord ? "" : display_name(tree, links.persons[f.wife].node);
  if (h.empty()) return w;
  if (w.empty()) return h;
  return h + " and " + w;
}

std::string family_words(const GedcomTree& tree, const ImportLinks& links, uint32_t family) {
  const ImportFamily& f = links.families[family];
  std::string text = "family Mrin " + std::to_string(f.mrin);
  std::string names = spouse_names(tree, links, f);
  return names.empty() ? text : text + " (" + names + ")";
}

}  // namespace

uint32_t xref_number(std::string_view xref, char letter) {
  if (xref.size() < 4 || xref[1] != letter) return 0;
  uint32_t n = 0;
  for (size_t i = 2; i + 1 < xref.size(); ++i) {
    if (xref[i] < '0' || xref[i] > '9') return 0;
    n = n * 10 + static_cast<uint32_t>(xref[i] - '0');
    if (n > kHighestLinkedRecord) return 0;
  }
  return n;
}

std::string display_name(const GedcomTree& tree, uint32_t indi) {
  uint32_t n = gedcom_child(tree, indi, "NAME");
  if (n == 0) return "";
  std::string v(tree[n].value);
  v.erase(std::remove(v.begin(), v.end(), '/'), v.end());
  return squeeze_blanks(v);
}

std::string record_label(const GedcomTree& tree, uint32_t record) {
  const GedcomNode& n = tree[record];
  std::string label = n.xref.empty() ? std::string(n.tag) : std::string(n.xref);
  if (n.tag == "INDI") {
    std::string name = display_name(tree, record);
    if (!name.empty()) label += " (" + name + ")";
  } else if (!n.xref.empty() && n.tag != "FAM") {
    label += " " + std::string(n.tag);
  }
  return label;
}

ImportRecords index_records(const GedcomTree& tree, ImportLog* log) {
  ImportRecords r;
  r.by_xref.reserve(tree.records.size());
  for (uint32_t rec : tree.records) {
    const GedcomNode& n = tree[rec];
    if (!n.xref.empty()) {
      auto done = r.by_xref.emplace(n.xref, rec);
      if (!done.second) {
        log_datum(log, kLogReader, n.line, record_label(tree, rec),
                  "a second record with the cross-reference " + std::string(n.xref) + " (the first is on line " +
                      std::to_string(tree[done.first->second].line) + "): links lead to the first");
      }
    }
    if (n.tag == "INDI") r.individuals.push_back(rec);
    if (n.tag == "FAM") r.families.push_back(rec);
  }
  return r;
}

void select_records(const GedcomTree& tree, const ImportRecords& records, uint32_t branch,
                    ImportLinks* links, ImportLog* log) {
  std::set<uint32_t> persons, families;
  if (branch == 0) {
    persons.insert(records.individuals.begin(), records.individuals.end());
    families.insert(records.families.begin(), records.families.end());
  } else {
    // The families of each person as husband or wife, from both sides.
    std::unordered_map<uint32_t, std::vector<uint32_t>> own;
    for (uint32_t f : records.families) {
      for (const char* tag : {"HUSB", "WIFE"}) {
        for (uint32_t p : pointers(tree, records, f, tag, "INDI", nullptr)) own[p].push_back(f);
      }
    }
    for (uint32_t p : records.individuals) {
      for (uint32_t f : pointers(tree, records, p, "FAMS", "FAM", nullptr)) own[p].push_back(f);
    }
    std::deque<uint32_t> descendants;
    std::set<uint32_t> reached;
    auto take_family = [&](uint32_t f) {
      if (!families.insert(f).second) return;
      for (const char* tag : {"HUSB", "WIFE"}) {
        for (uint32_t p : pointers(tree, records, f, tag, "INDI", nullptr)) persons.insert(p);
      }
      for (uint32_t c : pointers(tree, records, f, "CHIL", "INDI", nullptr)) {
        if (reached.insert(c).second) descendants.push_back(c);
      }
    };
    if (tree[branch].tag == "FAM") {
      take_family(branch);
    } else {
      reached.insert(branch);
      descendants.push_back(branch);
    }
    while (!descendants.empty()) {
      uint32_t p = descendants.front();
      descendants.pop_front();
      persons.insert(p);
      for (uint32_t f : own[p]) take_family(f);
    }
    log_count(log, kLogBranchPerson, records.individuals.size() - persons.size());
    log_count(log, kLogBranchFamily, records.families.size() - families.size());
  }
  links->persons.clear();
  links->families.clear();
  for (uint32_t p : records.individuals) {
    if (!persons.count(p) || links->person_at.count(p)) continue;
    links->person_at[p] = static_cast<uint32_t>(links->persons.size());
    ImportPerson person;
    person.node = p;
    person.sex = sex_of(tree, p);
    links->persons.push_back(person);
  }
  for (uint32_t f : records.families) {
    if (!families.count(f) || links->family_at.count(f)) continue;
    links->family_at[f] = static_cast<uint32_t>(links->families.size());
    ImportFamily family;
    family.node = f;
    links->families.push_back(family);
  }
}

void resolve_links(const GedcomTree& tree, const ImportRecords& records, ImportLinks* links, ImportLog* log) {
  std::vector<ImportPerson>& persons = links->persons;
  std::vector<ImportFamily>& families = links->families;
  // Numbers.
  links->rins_kept = keep_numbers(tree, persons, 'I');
  links->mrins_kept = keep_numbers(tree, families, 'F');
  for (size_t i = 0; i < persons.size(); ++i) {
    persons[i].rin = links->rins_kept ? xref_number(tree[persons[i].node].xref, 'I') : static_cast<uint32_t>(i + 1);
  }
  for (size_t i = 0; i < families.size(); ++i) {
    families[i].mrin = links->mrins_kept ? xref_number(tree[families[i].node].xref, 'F') : static_cast<uint32_t>(i + 1);
  }
  auto person_index = [&](uint32_t node) {
    auto it = links->person_at.find(node);
    return it == links->person_at.end() ? kNoRecord : it->second;
  };
  auto family_index = [&](uint32_t node) {
    auto it = links->family_at.find(node);
    return it == links->family_at.end() ? kNoRecord : it->second;
  };

  // Husbands and wives as the families state them.
  std::vector<std::vector<uint32_t>> child_lists(families.size());
  std::vector<uint32_t> first_listing(persons.size(), kNoRecord);  // first family with the person as CHIL
  std::vector<std::vector<uint32_t>> listed_in(persons.size());    // every such family
  // A spouse beyond the first HUSB and WIFE, or named only by a FAMS, takes
  // an empty place (the husband's for a man, the wife's for a woman, either
  // for a person of unknown sex), else becomes a fact of the person's notes.
  auto take_place = [&](uint32_t fi, uint32_t pi, uint32_t line, const std::string& named_as) {
    ImportFamily& f = families[fi];
    if (f.husband == pi || f.wife == pi) return;
    const uint8_t sex = persons[pi].sex;
    const bool husband_free = f.husband == kNoRecord, wife_free = f.wife == kNoRecord;
    if (husband_free && (sex != 'F' || !wife_free)) {
      f.husband = pi;
    } else if (wife_free) {
      f.wife = pi;
    } else {
      persons[pi].facts.push_back(
          {line, named_as + " " + family_words(tree, *links, fi) + ", which names its husband and wife already",
           kLogSpouseLink});
    }
  };
  for (uint32_t fi = 0; fi < families.size(); ++fi) {
    ImportFamily& f = families[fi];
    std::vector<uint32_t> husband_nodes, wife_nodes;
    std::vector<uint32_t> husbands = pointers(tree, records, f.node, "HUSB", "INDI", log, &husband_nodes);
    std::vector<uint32_t> wives = pointers(tree, records, f.node, "WIFE", "INDI", log, &wife_nodes);
    std::vector<std::pair<uint32_t, uint32_t>> extra_husbands, extra_wives;  // (person, line)
    for (size_t k = 0; k < husbands.size(); ++k) {
      uint32_t p = person_index(husbands[k]);
      if (p == kNoRecord) continue;  // left out by --branch
      if (f.husband == kNoRecord) {
        f.husband = p;
      } else {
        extra_husbands.emplace_back(p, tree[husband_nodes[k]].line);
      }
    }
    for (size_t k = 0; k < wives.size(); ++k) {
      uint32_t p = person_index(wives[k]);
      if (p == kNoRecord) continue;
      if (f.wife == kNoRecord && p != f.husband) {
        f.wife = p;
      } else {
        extra_wives.emplace_back(p, tree[wife_nodes[k]].line);
      }
    }
    for (const auto& e : extra_husbands) take_place(fi, e.first, e.second, "Also named as a husband of");
    for (const auto& e : extra_wives) take_place(fi, e.first, e.second, "Also named as a wife of");
    for (uint32_t c : pointers(tree, records, f.node, "CHIL", "INDI", log)) {
      uint32_t p = person_index(c);
      if (p == kNoRecord) continue;
      child_lists[fi].push_back(p);
      listed_in[p].push_back(fi);
      if (first_listing[p] == kNoRecord) first_listing[p] = fi;
    }
  }
  // The persons' FAMS: a family that names neither takes the person in its
  // empty place.
  std::vector<std::vector<uint32_t>> fams(persons.size()), famc(persons.size());
  std::vector<std::vector<uint32_t>> famc_nodes(persons.size());
  for (uint32_t pi = 0; pi < persons.size(); ++pi) {
    const ImportPerson& p = persons[pi];
    std::vector<uint32_t> nodes;
    std::vector<uint32_t> own = pointers(tree, records, p.node, "FAMS", "FAM", log, &nodes);
    for (size_t k = 0; k < own.size(); ++k) {
      uint32_t fi = family_index(own[k]);
      if (fi == kNoRecord) continue;
      fams[pi].push_back(fi);
      take_place(fi, pi, tree[nodes[k]].line, "Named as a spouse in");
    }
    std::vector<uint32_t> parents = pointers(tree, records, p.node, "FAMC", "FAM", log, &famc_nodes[pi]);
    std::vector<uint32_t> kept_nodes;
    for (size_t k = 0; k < parents.size(); ++k) {
      uint32_t fi = family_index(parents[k]);
      if (fi == kNoRecord) continue;
      famc[pi].push_back(fi);
      kept_nodes.push_back(famc_nodes[pi][k]);
    }
    famc_nodes[pi] = kept_nodes;
  }
  // The stored facts of gnged's role notes.
  std::vector<std::vector<uint32_t>> stored_orders;
  restore_role_notes(tree, records, links, &stored_orders, log);
  // Marriage chains: FAMS order first (the role note's where it gives one),
  // then the other families naming the person, in file order.
  std::vector<std::vector<uint32_t>> naming(persons.size());
  for (uint32_t fi = 0; fi < families.size(); ++fi) {
    if (families[fi].husband != kNoRecord) naming[families[fi].husband].push_back(fi);
    if (families[fi].wife != kNoRecord) naming[families[fi].wife].push_back(fi);
  }
  for (uint32_t pi = 0; pi < persons.size(); ++pi) {
    std::vector<uint32_t>& chain = persons[pi].marriages;
    for (uint32_t fi : stored_orders[pi].empty() ? fams[pi] : stored_orders[pi]) {
      if (std::find(naming[pi].begin(), naming[pi].end(), fi) != naming[pi].end() &&
          std::find(chain.begin(), chain.end(), fi) == chain.end()) {
        chain.push_back(fi);
      }
    }
    for (uint32_t fi : naming[pi]) {
      if (std::find(chain.begin(), chain.end(), fi) == chain.end()) chain.push_back(fi);
    }
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
      ImportFamily& f = families[chain[k]];
      (f.husband == pi ? f.husband_next : f.wife_next) = chain[k + 1];
    }
  }
  // Parents and child chains.
  std::vector<std::vector<uint32_t>> unlisted(families.size());
  for (uint32_t pi = 0; pi < persons.size(); ++pi) {
    ImportPerson& p = persons[pi];
    p.parents = !famc[pi].empty() ? famc[pi][0] : first_listing[pi];
    if (p.parents == kNoRecord) continue;
    const std::vector<uint32_t>& list = child_lists[p.parents];
    if (std::find(list.begin(), list.end(), pi) == list.end()) unlisted[p.parents].push_back(pi);
    // Further families of parents: the other FAMC, then the other families
    // that list the person as a child.
    std::vector<uint32_t> others;
    std::vector<uint32_t> other_lines;
    for (size_t k = 0; k < famc[pi].size(); ++k) {
      if (famc[pi][k] != p.parents && std::find(others.begin(), others.end(), famc[pi][k]) == others.end()) {
        others.push_back(famc[pi][k]);
        other_lines.push_back(tree[famc_nodes[pi][k]].line);
      }
    }
    for (uint32_t fi : listed_in[pi]) {
      if (fi != p.parents && std::find(others.begin(), others.end(), fi) == others.end()) {
        others.push_back(fi);
        other_lines.push_back(tree[families[fi].node].line);
      }
    }
    for (size_t k = 0; k < others.size(); ++k) {
      std::string text = "Also a child of " + family_words(tree, *links, others[k]);
      // The pedigree of that link (adopted, foster, ...), when the FAMC says it.
      for (size_t j = 0; j < famc[pi].size(); ++j) {
        if (famc[pi][j] != others[k]) continue;
        uint32_t pedi = gedcom_child(tree, famc_nodes[pi][j], "PEDI");
        if (pedi != 0 && !tree[pedi].value.empty()) text += ", " + squeeze_blanks(tree[pedi].value);
      }
      p.facts.push_back({other_lines[k], text, kLogParents});
    }
  }
  for (uint32_t fi = 0; fi < families.size(); ++fi) {
    ImportFamily& f = families[fi];
    for (uint32_t c : child_lists[fi]) {
      if (persons[c].parents == fi && std::find(f.children.begin(), f.children.end(), c) == f.children.end()) {
        f.children.push_back(c);
      }
    }
    for (uint32_t c : unlisted[fi]) f.children.push_back(c);
    for (size_t k = 0; k + 1 < f.children.size(); ++k) persons[f.children[k]].next_sibling = f.children[k + 1];
  }
}
