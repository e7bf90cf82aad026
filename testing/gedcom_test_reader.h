// For the tests: a GEDCOM file read back into a tree of lines (ours, and
// the one a real Gramps writes after importing ours), and the checks every
// file must pass whatever its database held.
#ifndef GN_TESTING_GEDCOM_TEST_READER_H_
#define GN_TESTING_GEDCOM_TEST_READER_H_

#include <map>
#include <string>
#include <vector>

struct GedcomNode {
  std::string xref;  // "@I1@" on a record line, else ""
  std::string tag;
  std::string value;
  std::vector<GedcomNode> children;

  // The first child with this tag (nullptr if none), the values of all of them.
  const GedcomNode* child(const std::string& tag) const;
  std::vector<std::string> values(const std::string& tag) const;
  // The value of a path of tags ("BIRT", "DATE"); "" when absent.
  std::string at(const std::string& tag, const std::string& sub = "") const;
  // The text of a NOTE line with its CONT and CONC lines joined ("\n" between lines).
  std::string text() const;
};

struct GedcomFile {
  std::vector<GedcomNode> records;           // level 0, in file order
  std::map<std::string, size_t> by_xref;     // "@I1@" -> index into records
  std::vector<std::string> problems;         // lines that do not parse
  const GedcomNode* record(const std::string& xref) const;
};

GedcomFile read_gedcom(const std::string& text);

// Every problem of the file's links: a pointer to no record, and a link
// stated on one side only (FAMS without HUSB or WIFE, FAMC without CHIL,
// and the other way round).
std::vector<std::string> link_problems(const GedcomFile& file);

#endif  // GN_TESTING_GEDCOM_TEST_READER_H_
