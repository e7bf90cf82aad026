// Writes planned before any is made, as regions of the notes journal
// (dbase/notes_journal.h: after-images only; write_through_journal takes the
// before-images and carries the plan out): bytes at an offset, a note record
// whole, and a chain of note records given back to the reuse chain. GNMEMOS's
// import and gncheck's notes repair plan their writes with them.
#ifndef GN_DBASE_PLANNED_WRITES_H_
#define GN_DBASE_PLANNED_WRITES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbase/notes_journal.h"

// The n bytes at `offset` of `file`.
void plan_write(std::vector<JournalRegion>* writes, JournalTarget file, int64_t offset, const void* bytes,
                size_t n);

// Note record `record` whole: next_record `next`, then the 254 bytes of
// `body`, or zeros when body is null.
void plan_note_record(std::vector<JournalRegion>* writes, uint16_t record, uint16_t next, const uint8_t* body);

// The records `chain` released to the reuse chain whose head is
// `reuse_head`: each cleared and linked to the next, the last to
// reuse_head; the caller makes chain[0] the new head. (The import releases
// the records a shorter text no longer needs so; gncheck's repair puts lost
// records on the reuse list the same way.)
void release_note_chain(const std::vector<uint16_t>& chain, uint16_t reuse_head,
                        std::vector<JournalRegion>* writes);

#endif  // GN_DBASE_PLANNED_WRITES_H_
