// The writer's rules: the edited text lines become the note stream, and the
// stream is cut into the 254-byte bodies of a chain's records.
#include "dbase/note_writer.h"

#include <algorithm>
#include <cstddef>

#include "dbase/record_layout.h"

// A 0 byte counts as nothing here as well: it is dropped when the line is
// stored, so a line of blanks and 0 bytes would otherwise be stored as an
// empty line, which reads back as a paragraph mark.
bool is_blank_line(const std::string& line) {
  for (char c : line) {
    if (c != ' ' && c != '\0') return false;
  }
  return true;
}

// Note stream: the bytes of the chain's bodies in chain order; stored lines
// one after another:
//   byte   lead: 1 = paragraph mark (an empty line comes first), 0 = plain
//   n      the line's characters, none of them 0
//   byte   0, closing the line
// One gap: a line whose lead byte would fall on a body's last position and
// whose first character is byte 1 starts in the next body instead, the last
// position left 0. Split there, the reader would take that character for
// the next body's lead byte and show a paragraph mark that was never
// written; a 0 between lines it skips.
std::vector<uint8_t> encode_note_stream(const std::vector<std::string>& lines) {
  std::vector<uint8_t> stream;
  size_t most = 0;  // every line with its lead and closing byte, and a gap
  for (const std::string& line : lines) most += line.size() + 3;
  stream.reserve(most);
  bool paragraph = true;  // the first stored line opens a paragraph
  for (const std::string& line : lines) {
    if (is_blank_line(line)) {
      paragraph = true;  // any number of blank lines: one mark
      continue;
    }
    size_t first = line.find_first_not_of('\0');  // not blank: there is one
    if (line[first] == '\x01' && stream.size() % kNoteBodySize == kNoteBodySize - 1) {
      stream.push_back(0);
    }
    stream.push_back(paragraph ? 1 : 0);
    // The characters between 0 bytes, a run at a time.
    for (size_t at = 0; at < line.size();) {
      size_t nul = line.find('\0', at);
      if (nul == std::string::npos) nul = line.size();
      stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(line.data()) + at,
                    reinterpret_cast<const uint8_t*>(line.data()) + nul);
      at = nul + 1;
    }
    stream.push_back(0);
    paragraph = false;
  }
  return stream;
}

std::vector<std::array<uint8_t, 254>> split_note_stream(const std::vector<uint8_t>& stream) {
  std::vector<std::array<uint8_t, 254>> bodies;
  bodies.reserve((stream.size() + kNoteBodySize - 1) / kNoteBodySize);
  for (size_t at = 0; at < stream.size(); at += kNoteBodySize) {
    std::array<uint8_t, 254> body{};  // the last one stays zero-filled
    size_t n = stream.size() - at < kNoteBodySize ? stream.size() - at : kNoteBodySize;
    std::copy(stream.begin() + static_cast<std::ptrdiff_t>(at),
              stream.begin() + static_cast<std::ptrdiff_t>(at + n), body.begin());
    bodies.push_back(body);
  }
  return bodies;
}
