// A GEDCOM file read back for the tests.
#include "tools/gedcom_test_reader.h"

#include <algorithm>
#include <sstream>

const GedcomNode* GedcomNode::child(const std::string& t) const {
  for (const GedcomNode& c : children) {
    if (c.tag == t) return &c;
  }
  return nullptr;
}

std::vector<std::string> GedcomNode::values(const std::string& t) const {
  std::vector<std::string> v;
  for (const GedcomNode& c : children) {
    if (c.tag == t) v.push_back(c.value);
  }
  return v;
}

std::string GedcomNode::at(const std::string& t, const std::string& sub) const {
  const GedcomNode* c = child(t);
  if (c == nullptr) return "";
  if (sub.empty()) return c->value;
  const GedcomNode* s = c->child(sub);
  return s != nullptr ? s->value : "";
}

std::string GedcomNode::text() const {
  std::string t = value;
  for (const GedcomNode& c : children) {
    if (c.tag == "CONT") t += "\n" + c.value;
    if (c.tag == "CONC") t += c.value;
  }
  return t;
}

const GedcomNode* GedcomFile::record(const std::string& xref) const {
  auto it = by_xref.find(xref);
  return it == by_xref.end() ? nullptr : &records[it->second];
}

GedcomFile read_gedcom(const std::string& text) {
  GedcomFile file;
  std::vector<GedcomNode*> open;  // the last node at each level
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream words(line);
    int level = -1;
    words >> level;
    GedcomNode node;
    size_t at = line.find(' ');
    if (level < 0 || at == std::string::npos || static_cast<size_t>(level) > open.size()) {
      file.problems.push_back("line " + std::to_string(number) + ": " + line);
      continue;
    }
    std::string rest = line.substr(at + 1);
    if (!rest.empty() && rest[0] == '@') {
      size_t end = rest.find(' ');
      node.xref = rest.substr(0, end);
      rest = end == std::string::npos ? "" : rest.substr(end + 1);
    }
    size_t end = rest.find(' ');
    node.tag = rest.substr(0, end);
    node.value = end == std::string::npos ? "" : rest.substr(end + 1);
    open.resize(static_cast<size_t>(level));
    if (level == 0) {
      file.records.push_back(node);
      open.push_back(&file.records.back());
      if (!node.xref.empty()) file.by_xref[node.xref] = file.records.size() - 1;
    } else {
      std::vector<GedcomNode>& siblings = open.back()->children;
      siblings.push_back(node);
      open.push_back(&siblings.back());
    }
  }
  return file;
}

std::vector<std::string> link_problems(const GedcomFile& file) {
  std::vector<std::string> problems;
  auto has = [](const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  for (const GedcomNode& r : file.records) {
    if (r.tag == "INDI") {
      for (const std::string& f : r.values("FAMS")) {
        const GedcomNode* fam = file.record(f);
        if (fam == nullptr) {
          problems.push_back(r.xref + " FAMS " + f + ": no such record");
        } else if (fam->at("HUSB") != r.xref && fam->at("WIFE") != r.xref) {
          problems.push_back(r.xref + " FAMS " + f + ": the family does not name it");
        }
      }
      for (const std::string& f : r.values("FAMC")) {
        const GedcomNode* fam = file.record(f);
        if (fam == nullptr) {
          problems.push_back(r.xref + " FAMC " + f + ": no such record");
        } else if (!has(fam->values("CHIL"), r.xref)) {
          problems.push_back(r.xref + " FAMC " + f + ": the family does not list it");
        }
      }
    } else if (r.tag == "FAM") {
      for (const char* role : {"HUSB", "WIFE"}) {
        for (const std::string& p : r.values(role)) {
          const GedcomNode* person = file.record(p);
          if (person == nullptr) {
            problems.push_back(r.xref + " " + role + " " + p + ": no such record");
          } else if (!has(person->values("FAMS"), r.xref)) {
            problems.push_back(r.xref + " " + role + " " + p + ": no FAMS back");
          }
        }
      }
      for (const std::string& p : r.values("CHIL")) {
        const GedcomNode* person = file.record(p);
        if (person == nullptr) {
          problems.push_back(r.xref + " CHIL " + p + ": no such record");
        } else if (!has(person->values("FAMC"), r.xref)) {
          problems.push_back(r.xref + " CHIL " + p + ": no FAMC back");
        }
      }
    }
  }
  return problems;
}
