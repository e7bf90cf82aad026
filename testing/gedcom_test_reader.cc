// A GEDCOM file read back for the tests.
#include "testing/gedcom_test_reader.h"

#include <algorithm>
#include <functional>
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
  // Each pointer `tag` of record r names a record, and that record points
  // back (`back`), else "XREF TAG POINTER: no such record" or ": <wrong>".
  auto check = [&](const GedcomNode& r, const std::string& tag,
                   const std::function<bool(const GedcomNode&)>& back, const char* wrong) {
    for (const std::string& pointer : r.values(tag)) {
      const GedcomNode* other = file.record(pointer);
      if (other == nullptr) {
        problems.push_back(r.xref + " " + tag + " " + pointer + ": no such record");
      } else if (!back(*other)) {
        problems.push_back(r.xref + " " + tag + " " + pointer + ": " + wrong);
      }
    }
  };
  for (const GedcomNode& r : file.records) {
    auto lists = [&](const char* back_tag) {
      return [&r, &has, back_tag](const GedcomNode& other) { return has(other.values(back_tag), r.xref); };
    };
    if (r.tag == "INDI") {
      check(r, "FAMS", [&r](const GedcomNode& fam) { return fam.at("HUSB") == r.xref || fam.at("WIFE") == r.xref; },
            "the family does not name it");
      check(r, "FAMC", lists("CHIL"), "the family does not list it");
    } else if (r.tag == "FAM") {
      check(r, "HUSB", lists("FAMS"), "no FAMS back");
      check(r, "WIFE", lists("FAMS"), "no FAMS back");
      check(r, "CHIL", lists("FAMC"), "no FAMC back");
    }
  }
  return problems;
}
