// A database gnimport wrote, against the GEDCOM file it read (the rules in
// gedcom_field_check.h).
#include "testing/gedcom_field_check.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "dbase/date_format.h"
#include "dbase/record_layout.h"
#include "platform/code_page.h"

namespace {

const size_t kMostDifferences = 50;
const size_t kPartWidth = 19;

std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The PC text of a UTF-8 text; *exact false when a character is not a PC
// character (the import then stores a stand-in).
std::string pc_text(const std::string& utf8, bool* exact) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    uint32_t cp = 0;
    if (!next_utf8(utf8.data(), utf8.size(), &pos, &cp)) {
      ++pos;
      *exact = false;
      continue;
    }
    int b = unicode_to_cp437(cp);
    if (b < 0 || (b < 32 && cp >= 32)) {
      *exact = false;
      out += '?';
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> w;
  std::string s = squeezed(text);
  for (size_t i = 0; i < s.size();) {
    size_t end = s.find(' ', i);
    if (end == std::string::npos) end = s.size();
    w.push_back(s.substr(i, end - i));
    i = end + 1;
  }
  return w;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.size() <= 4 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The four bytes a date of the packed form's kinds is stored as; false for
// any other date (stored as SEE NOTES).
bool packed_date(std::string value, uint8_t out[4]) {
  value = squeezed(value);
  if (value.compare(0, 13, "@#DGREGORIAN@") == 0) value = squeezed(value.substr(13));
  std::vector<std::string> w = words(value);
  if (w.empty() || w.size() > 3) return false;
  std::string year = w.back();
  uint32_t dual = 0;
  size_t slash = year.find('/');
  if (slash != std::string::npos) {
    std::string second = year.substr(slash + 1);
    year = year.substr(0, slash);
    if (second.size() != 2 || !all_digits(second) || !all_digits(year)) return false;
    uint32_t first = static_cast<uint32_t>(std::stoi(year));
    uint32_t next = first / 100 * 100 + static_cast<uint32_t>(std::stoi(second));
    if (next <= first) next += 100;
    dual = next - first;
  }
  if (!all_digits(year)) return false;
  uint32_t y = static_cast<uint32_t>(std::stoi(year)), m = 0, d = 0;
  if (y < 16 || y > 4095) return false;
  if (w.size() >= 2) {
    const std::string& mon = w[w.size() - 2];
    for (uint32_t k = 0; k < 12; ++k) {
      if (mon == kShortMonthNames[k]) m = k + 1;
    }
    if (m == 0) return false;
  }
  if (w.size() == 3) {
    if (!all_digits(w[0])) return false;
    d = static_cast<uint32_t>(std::stoi(w[0]));
    if (d < 1 || d > 31) return false;
  }
  compose_date(DateFields{d, m, y, dual}, out);
  return true;
}

unsigned month_of(const DecodedEvent& e) { return date_fields(e.date.data()).month; }

struct Checker {
  const GedcomFile& file;
  const DecodedDatabase& db;
  FieldCheck out;
  std::map<std::string, uint16_t> rin, mrin;

  void differ(const std::string& what) {
    if (out.differences.size() < kMostDifferences) out.differences.push_back(what);
  }

  // The numbers of the records of one tag, as the import gives them.
  void number(const char* tag, char letter, std::map<std::string, uint16_t>* numbers) {
    std::vector<const GedcomNode*> list;
    for (const GedcomNode& r : file.records) {
      if (r.tag == tag) list.push_back(&r);
    }
    bool kept = true;
    std::map<uint32_t, int> seen;
    for (const GedcomNode* r : list) {
      const std::string& x = r->xref;
      std::string digits = x.size() > 3 && x[1] == letter ? x.substr(2, x.size() - 3) : "";
      bool ok = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
      uint32_t n = ok ? static_cast<uint32_t>(std::stoul(digits)) : 0;
      if (n < 1 || n > kHighestLinkedRecord || seen[n]++ > 0) kept = false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string& x = list[i]->xref;
      (*numbers)[x] = static_cast<uint16_t>(kept ? std::stoul(x.substr(2, x.size() - 3)) : i + 1);
    }
  }

  // The notes of a person as one line, blanks squeezed.
  std::string notes_of(uint16_t r) const {
    auto it = db.notes_of.find(r);
    std::string all;
    if (it != db.notes_of.end()) {
      for (const std::string& l : it->second.lines) all += l + " ";
    }
    return squeezed(all);
  }

  std::string note_text(const GedcomNode& note) const {
    if (note.value.size() > 2 && note.value.front() == '@' && note.value.back() == '@' && note.value[1] != '@') {
      const GedcomNode* r = file.record(note.value);
      return r == nullptr ? "" : r->text();
    }
    return note.text();
  }

  void check_notes_hold(const std::string& who, uint16_t r, const std::string& text) {
    bool exact = true;
    std::string pc = squeezed(pc_text(text, &exact));
    if (!exact || pc.empty()) return;
    ++out.notes;
    if (notes_of(r).find(pc) == std::string::npos) differ(who + ": the notes lack \"" + pc.substr(0, 60) + "\"");
  }

  void check_event(const std::string& who, uint16_t r, const GedcomNode* ev, const DecodedEvent& stored,
                   const std::string& label) {
    if (ev == nullptr) {
      if (stored.date != std::array<uint8_t, 4>{} || stored.place_text() != ",,,") differ(who + ": " + label + " stored without an event");
      return;
    }
    const std::string date = ev->at("DATE");
    if (!date.empty()) {
      ++out.dates;
      uint8_t packed[4];
      if (packed_date(date, packed)) {
        ++out.dates_exact;
        if (!std::equal(packed, packed + 4, stored.date.begin())) differ(who + ": " + label + " date " + date + " stored otherwise");
      } else if (squeezed(date).front() == '(' && squeezed(date) != "(SEE NOTES)") {
        // A phrase: the report's own text of a date (as gnged writes one)
        // is stored as it says, any other as SEE NOTES; not compared.
      } else if (month_of(stored) != kSeeNotesMonth) {
        differ(who + ": " + label + " date " + date + " not stored as SEE NOTES");
      } else if (r != 0 && squeezed(date) != "(SEE NOTES)" && notes_of(r).find(label) == std::string::npos) {
        differ(who + ": " + label + " date " + date + " not in the notes");
      }
    }
    const std::string place = ev->at("PLAC");
    if (place.empty()) {
      if (stored.place_text() != ",,,") differ(who + ": " + label + " place stored without a PLAC");
      return;
    }
    ++out.places;
    bool exact = true;
    const std::string pc = pc_text(place, &exact);
    std::vector<std::string> levels;
    for (size_t i = 0; i <= pc.size();) {
      size_t comma = pc.find(',', i);
      if (comma == std::string::npos) comma = pc.size();
      levels.push_back(squeezed(pc.substr(i, comma - i)));
      i = comma + 1;
    }
    bool fits = levels.size() <= 4;
    for (const std::string& l : levels) fits = fits && l.size() <= kPartWidth;
    if (!exact) return;
    if (fits) {
      ++out.places_exact;
      levels.resize(4);
      for (size_t i = 0; i < 4; ++i) {
        if (stored.places[i] != levels[i]) differ(who + ": " + label + " place " + place + " stored as " + stored.place_text());
      }
    } else if (r != 0 && notes_of(r).find(squeezed(pc)) == std::string::npos) {
      differ(who + ": " + label + " place " + place + " shortened but not whole in the notes");
    }
  }

  void check_person(const GedcomNode& p, const std::map<std::string, std::string>& parents_of) {
    const uint16_t r = rin[p.xref];
    const DecodedPerson stored = db.person(r);
    const std::string who = p.xref;
    // The name.
    const GedcomNode* name = p.child("NAME");
    if (name == nullptr) {
      if (!stored.name.empty()) differ(who + ": a name stored for a person without NAME");
    } else {
      ++out.names;
      std::string value = name->value;
      size_t open = value.find('/'), close = open == std::string::npos ? open : value.find('/', open + 1);
      std::string given = name->child("GIVN") ? name->at("GIVN") : value.substr(0, open);
      std::string surname = open == std::string::npos ? ""
                            : value.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      if (name->child("SURN")) {
        surname = squeezed(name->at("SURN"));
        if (!squeezed(name->at("SPFX")).empty()) surname = squeezed(name->at("SPFX")) + " " + surname;
      }
      bool exact = true;
      std::vector<std::string> g = words(pc_text(given, &exact));
      std::string s = squeezed(pc_text(surname, &exact));
      std::string parts[3];
      for (size_t i = 0; i < g.size(); ++i) parts[std::min<size_t>(i, 2)] += (i > 2 ? " " : "") + g[i];
      bool fits = s.size() <= kPartWidth;
      std::string expected;
      for (const std::string& part : parts) {
        fits = fits && part.size() <= kPartWidth;
        if (part.empty()) continue;
        expected += (expected.empty() ? "" : " ") + part;
      }
      if (!s.empty()) expected += (expected.empty() ? "/" : " /") + s + "/";
      if (exact && fits) {
        ++out.names_exact;
        if (stored.name != expected) differ(who + ": name " + value + " stored as " + stored.name);
      } else if (stored.name.empty() && !expected.empty()) {
        differ(who + ": name " + value + " not stored");
      }
    }
    // The sex.
    std::string sex = squeezed(p.at("SEX"));
    const uint8_t want = sex == "M" || sex == "m" ? 'M' : sex == "F" || sex == "f" ? 'F' : ' ';
    if (stored.sex != want) differ(who + ": sex " + sex + " stored as '" + std::string(1, char(stored.sex)) + "'");
    // The events.
    const GedcomNode* chr = p.child("CHR") ? p.child("CHR") : p.child("BAPM");
    const GedcomNode* buri = p.child("BURI") ? p.child("BURI") : p.child("CREM");
    check_event(who, r, p.child("BIRT"), stored.birth, "Birth");
    check_event(who, r, chr, stored.christening, p.child("CHR") ? "Christening" : "Baptism");
    check_event(who, r, p.child("DEAT"), stored.death, "Death");
    check_event(who, r, buri, stored.burial, p.child("BURI") ? "Burial" : "Cremation");
    // The parents' family and the marriage chain.
    ++out.links;
    auto parents = parents_of.find(p.xref);
    const uint16_t want_parents = parents == parents_of.end() ? 0 : mrin[parents->second];
    if (stored.parents_mrin != want_parents) {
      differ(who + ": parents' family Mrin " + std::to_string(stored.parents_mrin) + ", not " +
             std::to_string(want_parents));
    }
    std::vector<uint16_t> chain, want_chain;
    for (uint16_t m = stored.own_mrin; m != 0 && chain.size() < 1000;) {
      chain.push_back(m);
      DecodedFamily f = db.family(m);
      m = f.husband == r ? f.husband_next : f.wife_next;
    }
    auto names_person = [&](const GedcomNode& f) { return f.at("HUSB") == p.xref || f.at("WIFE") == p.xref; };
    for (const std::string& x : p.values("FAMS")) {
      const GedcomNode* f = file.record(x);
      uint16_t m = mrin[x];
      if (f != nullptr && names_person(*f) && std::find(want_chain.begin(), want_chain.end(), m) == want_chain.end()) {
        want_chain.push_back(m);
      }
    }
    for (const GedcomNode& f : file.records) {
      if (f.tag != "FAM" || !names_person(f)) continue;
      if (std::find(want_chain.begin(), want_chain.end(), mrin[f.xref]) == want_chain.end()) want_chain.push_back(mrin[f.xref]);
    }
    if (chain != want_chain) differ(who + ": the marriage chain is not the FAMS order");
    // The notes.
    for (const GedcomNode& c : p.children) {
      if (c.tag == "NOTE") check_notes_hold(who, r, note_text(c));
      if (c.tag == "OCCU" && !c.value.empty()) check_notes_hold(who, r, "Occupation: " + c.value);
    }
  }

  void check_family(const GedcomNode& f, const std::map<std::string, std::string>& parents_of) {
    const uint16_t m = mrin[f.xref];
    const DecodedFamily stored = db.family(m);
    const std::string who = f.xref;
    ++out.links;
    const uint16_t husband = f.at("HUSB").empty() ? 0 : rin[f.at("HUSB")];
    const uint16_t wife = f.at("WIFE").empty() ? 0 : rin[f.at("WIFE")];
    if (stored.husband != husband || stored.wife != wife) differ(who + ": husband or wife stored otherwise");
    std::vector<uint16_t> children;
    std::vector<std::string> listed = f.values("CHIL");
    for (const std::string& c : listed) {
      auto it = parents_of.find(c);
      if (it != parents_of.end() && it->second == f.xref &&
          std::find(children.begin(), children.end(), rin[c]) == children.end()) {
        children.push_back(rin[c]);
      }
    }
    for (const GedcomNode& p : file.records) {
      if (p.tag != "INDI" || std::find(listed.begin(), listed.end(), p.xref) != listed.end()) continue;
      auto it = parents_of.find(p.xref);
      if (it != parents_of.end() && it->second == f.xref) children.push_back(rin[p.xref]);
    }
    if (stored.children != children) differ(who + ": the child chain is not the CHIL order");
    check_event(who, 0, f.child("MARR"), stored.marriage, "Marriage");
    const GedcomNode* div = f.child("DIV");
    const uint8_t status = div != nullptr && squeezed(div->value) != "N" ? 'Y' : 0;
    if (stored.status != status) differ(who + ": status " + std::to_string(stored.status));
    for (const GedcomNode& c : f.children) {
      if (c.tag != "NOTE") continue;
      for (uint16_t spouse : {husband, wife}) {
        if (spouse != 0) check_notes_hold(who, spouse, note_text(c));
      }
    }
  }

  void run() {
    number("INDI", 'I', &rin);
    number("FAM", 'F', &mrin);
    // Each person's parents' family: the first FAMC naming a family, else
    // the first family listing the person.
    std::map<std::string, std::string> parents_of;
    for (const GedcomNode& p : file.records) {
      if (p.tag != "INDI") continue;
      for (const std::string& x : p.values("FAMC")) {
        const GedcomNode* f = file.record(x);
        if (f != nullptr && f->tag == "FAM") {
          parents_of[p.xref] = x;
          break;
        }
      }
    }
    for (const GedcomNode& f : file.records) {
      if (f.tag != "FAM") continue;
      for (const std::string& c : f.values("CHIL")) parents_of.emplace(c, f.xref);
    }
    for (const GedcomNode& r : file.records) {
      if (r.tag == "INDI") check_person(r, parents_of);
      if (r.tag == "FAM") check_family(r, parents_of);
    }
    if (db.indiv_records != (rin.empty() ? 1 : std::max_element(rin.begin(), rin.end(), [](auto& a, auto& b) {
                                                  return a.second < b.second;
                                                })->second + 1u)) {
      differ("INDIV2.DAT holds " + std::to_string(db.indiv_records) + " records");
    }
  }
};

}  // namespace

FieldCheck check_imported_fields(const GedcomFile& file, const DecodedDatabase& db) {
  Checker c{file, db, {}, {}, {}};
  c.run();
  return c.out;
}

std::vector<std::string> record_differences(const DecodedDatabase& a, const DecodedDatabase& b) {
  std::vector<std::string> d;
  auto differ = [&d](const std::string& what) {
    if (d.size() < kMostDifferences) d.push_back(what);
  };
  if (a.indiv_records != b.indiv_records || a.marr_records != b.marr_records) {
    differ("the files hold " + std::to_string(a.indiv_records) + " and " + std::to_string(b.indiv_records) +
           " individuals, " + std::to_string(a.marr_records) + " and " + std::to_string(b.marr_records) + " families");
    return d;
  }
  for (uint16_t rin = 1; rin < a.indiv_records; ++rin) {
    const DecodedPerson p = a.person(rin), q = b.person(rin);
    const std::string who = "Rin " + std::to_string(rin) + ": ";
    if (p.name != q.name) differ(who + "name " + p.name + " / " + q.name);
    if (p.sex != q.sex) differ(who + "sex");
    const DecodedEvent DecodedPerson::*events[] = {&DecodedPerson::birth, &DecodedPerson::christening,
                                                   &DecodedPerson::death, &DecodedPerson::burial};
    for (auto e : events) {
      if ((p.*e).date != (q.*e).date || (p.*e).places != (q.*e).places) differ(who + "an event");
    }
    if (p.next_sibling != q.next_sibling || p.own_mrin != q.own_mrin || p.parents_mrin != q.parents_mrin) {
      differ(who + "a link");
    }
    auto na = a.notes_of.find(rin), nb = b.notes_of.find(rin);
    const bool has_a = na != a.notes_of.end(), has_b = nb != b.notes_of.end();
    if (has_a != has_b || (has_a && na->second.lines != nb->second.lines)) differ(who + "the notes");
  }
  for (uint16_t mrin = 1; mrin < a.marr_records; ++mrin) {
    const DecodedFamily f = a.family(mrin), g = b.family(mrin);
    const std::string who = "Mrin " + std::to_string(mrin) + ": ";
    if (f.husband != g.husband || f.wife != g.wife || f.children != g.children || f.husband_next != g.husband_next ||
        f.wife_next != g.wife_next) {
      differ(who + "a link");
    }
    if (f.marriage.date != g.marriage.date || f.marriage.places != g.marriage.places) differ(who + "the marriage");
    if (f.status != g.status) differ(who + "the status");
  }
  return d;
}
