// Bounded chain walks over NOTES2.DAT and the owner scan of INDIV2.DAT.
#include "dbase/note_owners.h"

#include <algorithm>
#include <vector>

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
  // The link's two bytes alone: a walk needs nothing else of the record.
  if (database.notes.copy != nullptr) {
    NoteRecord r;
    return get_u16(record_bytes(&database.notes, record, kNoteSize, r.bytes), kNoteNext);
  }
  uint8_t link[2];
  read_at(database.notes.file, static_cast<int64_t>(record) * kNoteSize + kNoteNext, link, sizeof link);
  return get_u16(link, 0);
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
  // The individuals a block at a time (their memory copy where there is
  // one): a read a record cost more than the walks themselves.
  const size_t kBlockRecords = 712;  // 65,504 bytes
  std::vector<uint8_t> block;
  const uint8_t* records = nullptr;  // record `block_first` and those after it
  uint32_t block_first = 0, block_end = 0;
  for (uint32_t rin = 1; rin < individuals; ++rin) {
    if (rin >= block_end) {
      block_first = rin;
      block_end = std::min<uint32_t>(individuals, rin + kBlockRecords);
      records = record_in_copy(&database.indiv, block_end - 1, kIndividualSize);
      if (records != nullptr) {
        records -= static_cast<size_t>(block_end - 1 - rin) * kIndividualSize;
      } else {
        block.resize(size_t{block_end - rin} * kIndividualSize);
        read_at(database.indiv.file, static_cast<int64_t>(rin) * kIndividualSize, block.data(), block.size());
        records = block.data();
      }
    }
    if (rin == except_rin) continue;
    const uint8_t* ind = records + size_t{rin - block_first} * kIndividualSize;
    // Walks stop at a record already owned: beyond it the chain is the other
    // owner's, already marked (a shared record is found all the same). A
    // record beyond the end of the file holds nothing to follow, but the
    // chain names it: were the import to take that number as a new record,
    // this chain would run on into the new text.
    uint16_t r = get_u16(ind, kIndFirstNote);
    while (r >= 2 && r < kNoteRecordNumbers && owner[r] == 0) {
      owner[r] = static_cast<uint16_t>(rin);
      if (r >= first_beyond) break;
      r = read_note_link(r);
    }
  }
  return owner;
}
