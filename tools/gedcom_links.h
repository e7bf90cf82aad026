// The links between individuals and families as the GEDCOM file states
// them: each one two-sided, none to a record that is not written, and a
// warning for every link of the database that had to be left out or added.
#ifndef GN_TOOLS_GEDCOM_LINKS_H_
#define GN_TOOLS_GEDCOM_LINKS_H_

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "dbase/record_layout.h"
#include "tools/gedcom_warnings.h"

// A record above kHighestLinkedRecord (dbase/record_layout.h) is written like
// any other, and no link names it.

// One record's links, in the order they are written. The lists live in
// their GedcomLinks' pool: some 45,000 short lists of the largest database,
// each allocated at its first link and grown once or twice, and then freed
// one by one, cost as many instructions as the rest of the resolving.
using GedcomLinkList = std::pmr::vector<uint32_t>;

struct GedcomLinks {
  // Declared first: the lists below are made in it and freed with it.
  std::pmr::monotonic_buffer_resource pool;
  // Whole records of INDIV2.DAT and MARR2.DAT, the header included.
  uint32_t person_records = 0, family_records = 0;
  // Indexed by Rin and by Mrin (0 unused): the record is written as an
  // INDI or FAM (a whole record of its file, neither deleted nor all zeros).
  std::vector<bool> person_written, family_written;
  // Per Rin: the parents' families (parents_mrin first), the person's own
  // families (the marriage chain in order, then the ones found only from
  // the family's side).
  std::pmr::vector<GedcomLinkList> famc{&pool}, fams{&pool};
  // Per Mrin: husband and wife (0: none written), the children (the child
  // chain in order, then the ones found only from the child's side).
  std::vector<uint32_t> husband, wife;
  std::pmr::vector<GedcomLinkList> children{&pool};
};

// Reads every individual and family record of the open database (memory
// copies or disk) and resolves the links, each walk bounded so that the
// whole takes time and memory in proportion to the records; every warning
// goes to `warn` as it is found.
void resolve_gedcom_links(GedcomLinks* links, const GedcomWarnings& warn);

#endif  // GN_TOOLS_GEDCOM_LINKS_H_
