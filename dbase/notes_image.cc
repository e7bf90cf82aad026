// NOTES2.DAT as one image: chains appended at the end of the file.
#include "dbase/notes_image.h"

#include <algorithm>

#include "dbase/note_writer.h"
#include "dbase/record_layout.h"
#include "dbase/record_writer.h"

namespace {

uint32_t records_of(const NotesImage& image) {
  return static_cast<uint32_t>(whole_records_in(static_cast<int64_t>(image.bytes.size()), kNoteSize));
}

}  // namespace

void start_notes_image(NotesImage* image) {
  image->bytes = record_file_image(kNoteSize, 2);
}

uint32_t append_note_chain(NotesImage* image, const std::vector<std::string>& lines) {
  const std::vector<std::array<uint8_t, kNoteBodySize>> bodies = split_note_stream(encode_note_stream(lines));
  if (bodies.empty()) return 0;
  const uint32_t first = records_of(*image);
  image->bytes.resize(image->bytes.size() + bodies.size() * kNoteSize, 0);
  for (size_t i = 0; i < bodies.size(); ++i) {
    uint8_t* r = record_at(&image->bytes, kNoteSize, first + static_cast<uint32_t>(i));
    const uint32_t next = i + 1 < bodies.size() ? first + static_cast<uint32_t>(i) + 1 : 0;
    put_u16(r, kNoteNext, static_cast<uint16_t>(next));
    std::copy(bodies[i].begin(), bodies[i].end(), r + kNoteBody);
  }
  compose_header(notes_image_last_record(*image), image->bytes.data(), kNoteSize);
  return first;
}

uint32_t notes_image_last_record(const NotesImage& image) { return records_of(image) - 1; }
