// NOTES2.DAT composed whole, for a database written anew: record 0 the
// header, record 1 the anchor of an empty reuse chain, then one chain after
// another, each in the records that follow the last one written, encoded by
// the writer's rules (dbase/note_writer.h). The file's layout is in
// dbase/record_layout.h.
#ifndef GN_DBASE_NOTES_IMAGE_H_
#define GN_DBASE_NOTES_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

struct NotesImage {
  std::vector<uint8_t> bytes;  // whole 256-byte records from record 0
};

// Records 0 and 1: the header counting 1, the reuse head 0.
void start_notes_image(NotesImage* image);

// Appends the chain of `lines` (PC text): the records that carry its stream,
// each linked to the next, the last with next 0, and the header counted
// anew. Returns the chain's first record, 0 for a text that stores nothing
// (blank lines only). Record numbers go on past 32767 as the text needs:
// the caller, who knows what it may write, checks notes_image_last_record.
uint32_t append_note_chain(NotesImage* image, const std::vector<std::string>& lines);

// The highest record number of the file (its header's count).
uint32_t notes_image_last_record(const NotesImage& image);

#endif  // GN_DBASE_NOTES_IMAGE_H_
