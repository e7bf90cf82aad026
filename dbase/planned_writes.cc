// Planned writes of the notes journal's regions.
#include "dbase/planned_writes.h"

#include <algorithm>

#include "dbase/record_layout.h"

void plan_write(std::vector<JournalRegion>* writes, JournalTarget file, int64_t offset, const void* bytes,
                size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  JournalRegion r;
  r.file = file;
  r.offset = offset;
  r.after.assign(b, b + n);
  writes->push_back(std::move(r));
}

void plan_note_record(std::vector<JournalRegion>* writes, uint16_t record, uint16_t next, const uint8_t* body) {
  NoteRecord r{};
  note_set_next(&r, next);
  if (body) std::copy(body, body + kNoteBodySize, note_body(&r));
  plan_write(writes, kJournalNotes, static_cast<int64_t>(record) * kNoteSize, r.bytes, kNoteSize);
}

void release_note_chain(const std::vector<uint16_t>& chain, uint16_t reuse_head,
                        std::vector<JournalRegion>* writes) {
  // The chain's records keep their order; the last one now leads into the
  // reuse chain (also when the old chain ended in a loop or a bad link).
  for (size_t i = 0; i < chain.size(); ++i) {
    uint16_t next = i + 1 < chain.size() ? chain[i + 1] : reuse_head;
    plan_note_record(writes, chain[i], next, nullptr);
  }
}
