// gncheck --fix-notes: the repair of NOTES2.DAT that needs no person's
// judgement, planned from the open files and written through the notes
// journal (dbase/notes_journal.h) as a journal of the kind "notes repair".
// INDIV2.DAT is only read (for the owner scan); no other file is touched.
#ifndef GN_TOOLS_NOTES_REPAIR_H_
#define GN_TOOLS_NOTES_REPAIR_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/notes_journal.h"

// What the repair would change, and the writes that do it.
struct NotesRepairPlan {
  // The reuse list is cut at its first link that repeats it, leaves the file
  // (0 and 1 excepted, 2..32767 within the file) or leads into a record of a
  // person's chain: `cut_record` (1: the head in record 1) gets next 0.
  bool cut = false;
  uint16_t cut_record = 0;
  uint16_t cut_link = 0;
  enum CutWhy { kLoops, kLeavesFile, kIntoNotes } cut_why = kLoops;
  uint16_t cut_owner = 0;  // kIntoNotes: the Rin whose chain holds cut_link

  // Records no chain and no reuse list holds (the list as cut): put on the
  // reuse list in this order, in front of what is left of it, bodies zero.
  std::vector<uint16_t> lost;
  // A person's chain that links to record 1 reads on along the reuse list,
  // so any change of the list would change that person's notes: the list
  // and the lost records are then left as they are. The first such Rin.
  uint16_t anchor_owner = 0;
  // Lost records above 32767, which no link can name: left as they are.
  std::vector<uint32_t> unusable;

  // A file shorter than its header record and the reuse head's record:
  // made 512 bytes long with zeros. The length it had, or -1.
  int64_t short_length = -1;

  // A trailing partial record that a chain holds: made whole with zeros.
  bool pad_partial = false;
  uint32_t partial_record = 0;
  uint16_t partial_owner = 0;  // Rin (0: the reuse list)

  uint16_t old_count = 0, new_count = 0;  // header; rewritten when its bytes differ
  bool rewrite_header = false;

  // The writes in order (all in NOTES2.DAT), for the journal.
  std::vector<JournalRegion> writes;
  bool empty() const { return writes.empty(); }
};

// Plans the repair of the open NOTES2.DAT (database.notes) with the owner
// scan of every individual record of INDIV2.DAT (database.indiv).
NotesRepairPlan plan_notes_repair();

// One line per change of the plan (with "\n"), as the repair reports it.
std::string describe_notes_repair(const NotesRepairPlan& plan);

// The whole run of --fix-notes on an open database (NOTES2.DAT open for
// reading and writing, INDIV2.DAT for reading): a pending journal repaired
// first (an import's is left to GNMEMOS), the plan carried out through the
// journal and reported, then what is left for a person's decision. Returns
// the exit status: 0 the notes file is sound afterwards, 1 otherwise or when
// the repair could not be made.
int repair_notes_file(const std::string& data_dir);

#endif  // GN_TOOLS_NOTES_REPAIR_H_
