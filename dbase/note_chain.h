// Decoding of note text: one body at a time, and an individual's whole chain.
#ifndef GN_DBASE_NOTE_CHAIN_H_
#define GN_DBASE_NOTE_CHAIN_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/visited_records.h"

// The calling program's line sink (its save_line): an empty text for a
// paragraph mark, else the line's characters. Lines hold no 0 byte.
typedef void (*NoteLineSink)(const std::string& line, void* context);
// The same line as its bytes, valid during the call only: a line that lies
// in one record body is handed out where it is stored, with no copy.
typedef void (*NoteTextSink)(const char* text, size_t n, void* context);

// The decoder's state between records: the unfinished line, if any.
struct NoteDecoder {
  std::string unfinished;
  bool has_unfinished = false;
  // The line handed to a NoteLineSink, kept between lines and records so
  // that a line costs no allocation once it has grown to the longest (the
  // sink copies what it keeps).
  std::string line;
};

void decode_note_record(NoteDecoder* decoder, const uint8_t body[254], bool last,
                        NoteLineSink save_line, void* context);

// How a chain walk ended, for a caller that names damage (the GEDCOM export):
// the records decoded and, when the chain was cut, where.
struct NoteChainEnd {
  enum How { kLastRecord, kBeyondFile, kRepeats, kFileCount };
  How how = kLastRecord;
  uint32_t records = 0;  // decoded, the one beyond the file included
  uint16_t at = 0;       // kBeyondFile: that record; kRepeats, kFileCount: the next link not followed
};

// Decodes the chain from first_note, reading database.notes record by record.
// Stops at next_record 0, at a record that repeats, or after as many records
// as the file holds; `end`, when given, says which.
void read_note_chain(uint16_t first_note, NoteLineSink save_line, void* context,
                     NoteChainEnd* end = nullptr);
// What one chain's walk needs, kept by a caller that reads many chains, so
// that their storage (an unfinished line, the records met) is made once.
struct NoteChainReader {
  NoteDecoder decoder;
  VisitedRecords visited;
};
// The same walk handing out each line's bytes (the GEDCOM export), with the
// caller's reader when given.
void read_note_chain_text(uint16_t first_note, NoteTextSink save_text, void* context,
                          NoteChainEnd* end = nullptr, NoteChainReader* reader = nullptr);

#endif  // GN_DBASE_NOTE_CHAIN_H_
