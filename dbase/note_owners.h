// Note chains followed only as far as they are sound, and the owner scan: which
// individual's chain reaches each note record. GNMEMOS's import uses both to
// check that what it is about to write belongs to nobody else, gncheck's
// notes repair to tell the records no chain holds.
#ifndef GN_DBASE_NOTE_OWNERS_H_
#define GN_DBASE_NOTE_OWNERS_H_

#include <cstdint>
#include <vector>

#include "dbase/record_layout.h"

// The first record number beyond the real end of NOTES2.DAT (a trailing
// partial record counts as in the file), never less than 2.
uint32_t notes_first_beyond_end();

// A record a chain may hold: 2..32767 and within the file (below first_beyond).
bool note_link_in_file(uint32_t record, uint32_t first_beyond);

// The next_record word of a note record (0 beyond the end of the file).
uint16_t read_note_link(uint16_t record);

struct FollowedChain {
  std::vector<uint16_t> records;  // in chain order, each once
  bool sound = true;  // ended at 0 (not at a repeat or a link out of the file)
};

// Follows a chain from `start` until next_record 0, a record that repeats, or
// a link that leaves the file (0, 1, at or beyond first_beyond, above 32767);
// the chain ends there. A start outside the file gives no records.
FollowedChain follow_note_chain(uint16_t start, uint32_t first_beyond);

// Record numbers a chain can name: 0..kHighestLinkedRecord.
const uint32_t kNoteRecordNumbers = kHighestLinkedRecord + 1;

// Owner of each record number (kNoteRecordNumbers entries): the first Rin (in
// increasing order) whose chain, followed as above, reaches it, or 0; a
// record beyond the end of the file (first_beyond and up) that a chain links
// to is owned too, though it ends that chain. Every individual record in
// INDIV2.DAT is scanned, deleted ones too, except `except_rin`.
std::vector<uint16_t> scan_note_owners(uint32_t first_beyond, uint16_t except_rin);

#endif  // GN_DBASE_NOTE_OWNERS_H_
