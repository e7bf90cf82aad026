// Bounded chain walks over NOTES2.DAT and the owner scan of INDIV2.DAT.
#include "dbase/note_owners.h"

#include <algorithm>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"

uint32_t notes_first_beyond_end() {
  // Records 0 and 1 are never note records.
  return std::max<uint32_t>(record_count_with_partial(&database.notes), 2);
}

bool note_link_in_file(uint32_t record, uint32_t first_beyond) {
  return record >= 2 && record <= kHighestLinkedRecord && record < first_beyond;
}

uint16_t read_note_link(uint16_t record) {
  NoteRecord r;
  read_record(&database.notes, record, &r, kNoteSize);
  return note_next(r);
}

FollowedChain follow_note_chain(uint16_t start, uint32_t first_beyond) {
  FollowedChain chain;
  if (start == 0) return chain;
  if (!note_link_in_file(start, first_beyond)) {
    chain.sound = false;
    return chain;
  }
  VisitedRecords visited;
  uint16_t r = start;
  for (;;) {
    visited.mark(r);
    chain.records.push_back(r);
    uint16_t next = read_note_link(r);
    if (next == 0) return chain;
    if (!note_link_in_file(next, first_beyond) || visited.seen(next)) {
      chain.sound = false;
      return chain;
    }
    r = next;
  }
}

std::vector<uint16_t> scan_note_owners(uint32_t first_beyond, uint16_t except_rin) {
  std::vector<uint16_t> owner(kNoteRecordNumbers, 0);
  uint32_t individuals = whole_record_count(&database.indiv);
  if (individuals > 0x10000) individuals = 0x10000;
  for (uint32_t rin = 1; rin < individuals; ++rin) {
    if (rin == except_rin) continue;
    IndividualRecord ind;
    read_record(&database.indiv, static_cast<uint16_t>(rin), &ind, kIndividualSize);
    // Walks stop at a record already owned: beyond it the chain is the other
    // owner's, already marked (a shared record is found all the same). A
    // record beyond the end of the file holds nothing to follow, but the
    // chain names it: were the import to take that number as a new record,
    // this chain would run on into the new text.
    uint16_t r = ind_first_note(ind);
    while (r >= 2 && r < kNoteRecordNumbers && owner[r] == 0) {
      owner[r] = static_cast<uint16_t>(rin);
      if (r >= first_beyond) break;
      r = read_note_link(r);
    }
  }
  return owner;
}
