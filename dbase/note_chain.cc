// Decoding of note text: the stored lines of one record body, and an
// individual's whole chain of note records.
#include "dbase/note_chain.h"

#include <cstring>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"

// Note stream (the bodies of a chain, in chain order):
//   byte   lead: 1 = paragraph mark (an empty line first), 0 = line start;
//          any other byte is already the line's first character
//   n      characters, none of them 0
//   byte   0, closing the line
// A stored line may be split between two bodies at any byte; runs of 0
// bytes between lines are skipped. Lines are held whole, however long
// (another program may write lines of more than 100 characters).
namespace {

const int kLast = static_cast<int>(kNoteBodySize) - 1;  // position 253

// Where the next line starts after the 0 at t: the last 0 of a run of zeros
// (it acts as the plain line start), or 253 when only zeros follow.
int next_line_start(const uint8_t* body, int t) {
  int p = t + 1;
  // Eight zeros a step first: a record's unused end is zeros.
  while (p + 8 < kLast) {
    uint64_t eight;
    std::memcpy(&eight, body + p + 1, 8);
    if (eight != 0) break;
    p += 8;
  }
  while (p < kLast && body[p + 1] == 0) ++p;
  return p;
}

// Lines from position p to the end of the body; an unfinished last line is
// kept in the decoder.
void decode_lines(NoteDecoder* decoder, const uint8_t* body, int p,
                  NoteTextSink save_text, void* context) {
  for (;;) {
    int c = p;
    if (body[p] == 1) {
      save_text("", 0, context);
      c = p + 1;
    } else if (body[p] == 0) {
      c = p + 1;
    }
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(body + c, 0, kLast + 1 - c));
    int t = end ? static_cast<int>(end - body) : kLast + 1;
    const char* text = reinterpret_cast<const char*>(body + c);
    const size_t n = static_cast<size_t>(t - c);
    if (t > kLast) {
      // Only characters make an unfinished line: a lead byte at 253 with
      // nothing after it leaves the next record to begin with a line start.
      if (n > 0) {
        decoder->unfinished.assign(text, n);
        decoder->has_unfinished = true;
      }
      return;
    }
    save_text(text, n, context);
    if (t == kLast) return;
    p = next_line_start(body, t);
  }
}

void decode_record(NoteDecoder* decoder, const uint8_t body[254], bool last,
                   NoteTextSink save_text, void* context) {
  if (decoder->has_unfinished) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(body, 0, kLast + 1));
    int t = end ? static_cast<int>(end - body) : kLast + 1;
    decoder->unfinished.append(reinterpret_cast<const char*>(body), t);
    if (t <= kLast) {
      decoder->has_unfinished = false;
      save_text(decoder->unfinished.data(), decoder->unfinished.size(), context);
      decoder->unfinished.clear();
      if (t < kLast) decode_lines(decoder, body, next_line_start(body, t), save_text, context);
    }
  } else {
    // A body of zeros alone (a released record, or one beyond the end of the
    // file) holds no line, not even the empty line its first 0 would open.
    bool all_zero = body[0] == 0 && std::memcmp(body, body + 1, kLast) == 0;
    if (!all_zero) decode_lines(decoder, body, 0, save_text, context);
  }

  if (last) {
    decoder->unfinished.clear();  // a chain that ends inside a line drops it
    decoder->has_unfinished = false;
  }
}

// A NoteLineSink fed through the decoder's text sink: each line made the
// decoder's reused string.
struct LineSinkAdapter {
  NoteLineSink save_line;
  void* context;
  std::string* line;
};

void save_as_string(const char* text, size_t n, void* context) {
  LineSinkAdapter* a = static_cast<LineSinkAdapter*>(context);
  a->line->assign(text, n);
  a->save_line(*a->line, a->context);
}

void read_chain(uint16_t first_note, NoteDecoder* decoder, VisitedRecords* visited_records,
                NoteTextSink save_text, void* context, NoteChainEnd* end) {
  // A chain that loops is cut where a record would repeat, or once as many
  // records as the file holds have been decoded; the record before the cut
  // is then treated as the chain's last. Records beyond the end of the file,
  // record 1 of a file shorter than 512 bytes included, read as zeros and
  // so end the chain.
  uint32_t limit = whole_record_count(&database.notes);
  VisitedRecords& visited = *visited_records;
  visited.clear();
  decoder->unfinished.clear();
  decoder->has_unfinished = false;
  NoteChainEnd ended;
  for (uint16_t r = first_note; r != 0;) {
    NoteRecord record;
    size_t from_file = 0;
    const uint8_t* bytes = record_bytes(&database.notes, r, kNoteSize, record.bytes, &from_file);
    if (from_file < kNoteSize && ended.how == NoteChainEnd::kLastRecord) {
      ended.how = NoteChainEnd::kBeyondFile;
      ended.at = r;
    }
    visited.mark(r);  // each record is decoded once: the count is the records decoded
    uint16_t n = get_u16(bytes, kNoteNext);
    if (n != 0 && visited.seen(n)) {
      ended.how = NoteChainEnd::kRepeats;
      ended.at = n;
      n = 0;
    } else if (n != 0 && visited.count() >= limit) {
      ended.how = NoteChainEnd::kFileCount;
      ended.at = n;
      n = 0;
    }
    decode_record(decoder, bytes + kNoteBody, n == 0, save_text, context);
    r = n;
  }
  ended.records = static_cast<uint32_t>(visited.count());
  if (end != nullptr) *end = ended;
}

}  // namespace

void decode_note_record(NoteDecoder* decoder, const uint8_t body[254], bool last,
                        NoteLineSink save_line, void* context) {
  LineSinkAdapter adapter{save_line, context, &decoder->line};
  decode_record(decoder, body, last, save_as_string, &adapter);
}

void read_note_chain(uint16_t first_note, NoteLineSink save_line, void* context, NoteChainEnd* end) {
  NoteChainReader reader;
  LineSinkAdapter adapter{save_line, context, &reader.decoder.line};
  read_chain(first_note, &reader.decoder, &reader.visited, save_as_string, &adapter, end);
}

void read_note_chain_text(uint16_t first_note, NoteTextSink save_text, void* context, NoteChainEnd* end,
                          NoteChainReader* reader) {
  NoteChainReader own;
  NoteChainReader* r = reader != nullptr ? reader : &own;
  read_chain(first_note, &r->decoder, &r->visited, save_text, context, end);
}
