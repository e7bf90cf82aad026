// The notes writer: any text, cut into lines, encoded and split into record
// bodies, must decode back exactly: the lines that are not blank (0 bytes
// dropped), each group of blank lines before one and the start of the text
// as one empty line, in order.
//
// Input: the text; '\n' ends a line, every other byte is a character.
#include <string>
#include <vector>

#include "dbase/note_chain.h"
#include "dbase/note_writer.h"
#include "dbase/record_layout.h"
#include "fuzz/fuzz_support.h"

namespace {

void collect(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines =
      split_lines(std::string(reinterpret_cast<const char*>(data), size));

  std::vector<std::string> expected = lines_as_stored(lines);
  size_t stream_length = 0;
  for (const std::string& kept : expected) {
    if (kept.empty()) continue;  // a paragraph mark: the lead byte below
    // A line of byte 1 first never has its lead byte on a body's last
    // position: the writer leaves that position 0 and starts it in the next.
    if (kept[0] == '\1' && stream_length % kNoteBodySize == kNoteBodySize - 1) ++stream_length;
    stream_length += kept.size() + 2;
  }

  std::vector<uint8_t> stream = encode_note_stream(lines);
  FUZZ_CHECK(stream.size() == stream_length, "stream length");
  std::vector<std::array<uint8_t, 254>> bodies = split_note_stream(stream);
  FUZZ_CHECK(bodies.size() == (stream.size() + kNoteBodySize - 1) / kNoteBodySize,
             "not the smallest number of records");
  for (size_t i = 0; i < stream.size(); ++i) {
    FUZZ_CHECK(bodies[i / kNoteBodySize][i % kNoteBodySize] == stream[i], "bodies != stream");
  }
  for (size_t i = stream.size(); i < bodies.size() * kNoteBodySize; ++i) {
    FUZZ_CHECK(bodies[i / kNoteBodySize][i % kNoteBodySize] == 0, "last body not zero-filled");
  }

  NoteDecoder decoder;
  std::vector<std::string> decoded;
  for (size_t i = 0; i < bodies.size(); ++i) {
    decode_note_record(&decoder, bodies[i].data(), i + 1 == bodies.size(), collect, &decoded);
  }
  FUZZ_CHECK(decoded == expected, "the stored text does not read back as written");
  return 0;
}
