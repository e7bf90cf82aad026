// GEDCOM lines read into a tree of structures: GEDCOM 5.5, 5.5.1 and 7.0,
// from the UTF-8 text of tools/gedcom_charsets.h.
//
//   LEVEL [@XREF@] TAG [VALUE]
//
// - Lines end with CR, LF or CR LF; blank lines are skipped; blanks and tabs
//   before the level are skipped (some programs indent); lines may be of any
//   length.
// - The value begins after the one blank that follows the tag (further
//   blanks are part of it) and runs to the line's end, blanks included.
// - CONT and CONC lines are joined into their structure's value: CONT with a
//   line end ('\n') before it, CONC without. They are not structures of
//   their own.
// - In NAME, GIVN, SURN and PLAC one no-break space (U+00A0) at the start
//   of the value is dropped: the form in which gnged writes such a value
//   that begins with '@' (or with U+00A0 itself), so that no reader takes
//   it for a pointer; Gramps drops it too.
// - "@@" is a single '@': anywhere in a 5.x value, at the start of each
//   line of a 7.0 value (7.0 doubles only a leading '@'). A value of the
//   form @X@ is a pointer and stays as written.
// - Tags are kept as written, but a standard tag (one not starting with
//   '_') written in small letters is read in capitals.
// - A line that is not a GEDCOM line (no level) is taken as one more line of
//   the value before it, with a warning; a level more than one deeper than
//   the line before is taken as one deeper, with a warning. The lines
//   before 0 HEAD, if not GEDCOM lines, are skipped with a warning; a file
//   whose first GEDCOM line is not 0 HEAD is not a GEDCOM file.
#ifndef GN_TOOLS_GEDCOM_READER_H_
#define GN_TOOLS_GEDCOM_READER_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// One for each line of the file: 64 bytes (the largest files have half a
// million lines).
struct GedcomNode {
  std::string_view xref;      // "@I1@" on a record's line, else empty
  std::string_view tag;
  std::string_view value;     // CONT and CONC joined, "@@" read as '@'
  uint32_t line = 0;          // its line in the file, from 1
  uint32_t first_child = 0;   // index of its first substructure (0: none)
  uint32_t next = 0;          // index of its next sibling (0: none)
  uint16_t level = 0;
  bool pointer = false;       // the value is a pointer: @X@
};
static_assert(sizeof(GedcomNode) <= 64, "one node for each line: keep it small");

struct GedcomTree {
  std::vector<GedcomNode> nodes;  // nodes[0] is no node: index 0 means none
  std::vector<uint32_t> records;  // the level-0 structures in file order, HEAD first, TRLR not
  int version = 5;                // 7 when the header's GEDC VERS says 7.x
  std::vector<std::string> warnings;  // "line N: ..."
  // The text the views point into, and the values made of several lines.
  std::string text;
  std::deque<std::string> joined;

  const GedcomNode& operator[](uint32_t i) const { return nodes[i]; }
};

// Reads `text` (moved into the tree). False when it is not a GEDCOM file:
// its first GEDCOM line is not 0 HEAD.
bool read_gedcom_tree(std::string text, GedcomTree* tree);

// The first substructure of `node` with `tag`, or 0.
uint32_t gedcom_child(const GedcomTree& tree, uint32_t node, std::string_view tag);

#endif  // GN_TOOLS_GEDCOM_READER_H_
