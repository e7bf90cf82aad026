// The note decoder on arbitrary bytes: record bodies with their last flags
// against a plain restatement of the decoding steps, and whole note chains of
// a fuzzed NOTES2.DAT read from disk and from a memory copy against the
// builder's reader.
//
// Input: the bytes, taken twice.
//   as bodies:     255-byte chunks, byte 0 bit 0 = last of its chain, then
//                  254 body bytes (a short final chunk is zero-filled)
//   as NOTES2.DAT: the whole input; the chains from records 1..48 and from
//                  the word at offset 12 of record 0 are decoded
#include <cstring>
#include <string>
#include <vector>

#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "fuzz/fuzz_support.h"
#include "platform/host.h"
#include "testing/database_reader.h"

namespace {

void collect(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

// The decoding steps written out once more, position by position, with the
// two settled points: a body of zeros alone holds no line, and a lead byte at
// 253 with nothing after it leaves no unfinished line.
struct ReferenceDecoder {
  std::string unfinished;
  bool has_unfinished = false;

  void decode(const uint8_t* body, bool last, std::vector<std::string>* out) {
    const int kEnd = 253;
    int p = -1;  // next line start, -1 when the body is done
    if (has_unfinished) {
      int t = 0;
      while (t <= kEnd && body[t] != 0) unfinished += static_cast<char>(body[t++]);
      if (t <= kEnd) {
        out->push_back(unfinished);
        unfinished.clear();
        has_unfinished = false;
        p = after_close(body, t);
      }
    } else {
      bool zeros = true;
      for (int i = 0; i <= kEnd; ++i) zeros = zeros && body[i] == 0;
      p = zeros ? -1 : 0;
    }
    while (p >= 0) {
      int c = p;
      if (body[p] == 1) {
        out->push_back("");
        c = p + 1;
      } else if (body[p] == 0) {
        c = p + 1;
      }
      std::string line;
      while (c <= kEnd && body[c] != 0) line += static_cast<char>(body[c++]);
      if (c > kEnd) {
        if (!line.empty()) {
          unfinished = line;
          has_unfinished = true;
        }
        break;
      }
      out->push_back(line);
      p = after_close(body, c);
    }
    if (last) {
      unfinished.clear();
      has_unfinished = false;
    }
  }

  // Step 3: after the closing 0 at t, the first position that is 253 or is
  // followed by a byte other than 0; -1 when t is 253 itself.
  static int after_close(const uint8_t* body, int t) {
    if (t == 253) return -1;
    int p = t + 1;
    while (p != 253 && body[p + 1] == 0) ++p;
    return p;
  }
};

void check_bodies(const uint8_t* data, size_t size) {
  NoteDecoder decoder;
  ReferenceDecoder reference;
  std::vector<std::string> got, want;
  for (size_t at = 0; at < size; at += 255) {
    uint8_t chunk[255] = {};
    std::memcpy(chunk, data + at, size - at < 255 ? size - at : 255);
    bool last = (chunk[0] & 1) != 0 || at + 255 >= size;
    decode_note_record(&decoder, chunk + 1, last, collect, &got);
    reference.decode(chunk + 1, last, &want);
    FUZZ_CHECK(got == want, "decoded lines differ from the decoding steps");
    FUZZ_CHECK(decoder.has_unfinished == reference.has_unfinished &&
                   decoder.unfinished == reference.unfinished,
               "the unfinished line differs from the decoding steps");
    if (last) FUZZ_CHECK(!decoder.has_unfinished, "state left after the last record");
  }
  for (const std::string& line : got) {
    FUZZ_CHECK(line.find('\0') == std::string::npos, "a decoded line holds a 0 byte");
  }
}

// read_note_chain from `first` with database.notes as it is set up now.
std::vector<std::string> program_chain(uint16_t first) {
  std::vector<std::string> lines;
  read_note_chain(first, collect, &lines);
  return lines;
}

void check_chains(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  std::vector<uint16_t> starts;
  for (uint16_t r = 1; r <= 48; ++r) starts.push_back(r);
  if (size >= 14) starts.push_back(get_u16(data, 12));

  // From disk, as GNMEMOS reads: a trailing partial record gives its bytes.
  fresh_run();
  std::string path = scratch_dir() + "NOTES2.DAT";
  write_fuzz_file(path, std::string(image.begin(), image.end()));
  database.notes.file = host.open(path.c_str(), kOpenRead, kBinary);
  FUZZ_CHECK(database.notes.file != nullptr, "cannot open the scratch notes file");
  for (uint16_t first : starts) {
    FUZZ_CHECK(program_chain(first) == decode_note_chain(image, first).lines,
               "read_note_chain from disk differs from the reader, first " +
                   std::to_string(first));
  }
  close_database();

  // From a memory copy, as GN_TREES reads: whole records only.
  std::vector<uint8_t> whole(image.begin(), image.begin() + size / kNoteSize * kNoteSize);
  uint8_t dummy = 0;
  database.notes.copy = whole.empty() ? &dummy : whole.data();
  database.notes.copy_size = whole.size();
  for (uint16_t first : starts) {
    FUZZ_CHECK(program_chain(first) == decode_note_chain(whole, first).lines,
               "read_note_chain from a copy differs from the reader, first " +
                   std::to_string(first));
  }
  reset_database();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_bodies(data, size);
  check_chains(data, size);
  return 0;
}
