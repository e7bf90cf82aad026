// The report's main loop: the descendants' families generation by
// generation, each composed, placed, indexed and followed by its notes.
#ifndef GN_REPORT_FAMILY_WALK_H_
#define GN_REPORT_FAMILY_WALK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/visited_records.h"

struct FamilyWalk {
  int current_mrin = 0;        // -1 when no family is left
  int current_generation = 1;
  int generation_limit = 1;
  int families_done = 0;
  // The current family's children in sibling-chain order, ended by 0; a
  // list that grows, so a family of any size is printed whole.
  std::vector<uint16_t> child_rins;
  // The name of the child being composed (for its line and its index
  // entry), its memory kept from child to child.
  std::string child_name;
  // Whose notes follow the current family group (filled while the group is
  // composed, printed and emptied after it); a list that grows, so no one's
  // notes are dropped however many members have them.
  std::vector<uint16_t> notes_rins;
  // Each person's full name as first composed: a person is met as a child,
  // again as a spouse and as a parent of the next generation, and as a
  // child's spouse before that. name_at[rin] is (offset << 8) | length in
  // `names`, 0 while not composed yet. Not charged to the memory budget:
  // the budget is the one the report always had, and its "Memory
  // available" lines must stay as they were; instead the cache is kept
  // small: once its texts would pass kNameCacheBytes, further names are
  // composed each time (which writes the same bytes).
  std::vector<uint32_t> name_at;
  std::string names;
  // Families already composed. A damaged database whose marriage or child
  // links lead back to a printed family would otherwise be walked forever.
  VisitedRecords printed;
};
extern FamilyWalk family_walk;
const size_t kNameCacheBytes = 256 * 1024;

void walk_descendants();
// The next family of other_marriage_queue not printed yet, or -1.
int take_next_unprinted(int* generation);
// Fills child_rins from the first child; returns the number of children.
int collect_children(uint16_t first_child);

#endif  // GN_REPORT_FAMILY_WALK_H_
