// The PDF file as it is written, object by object, front to back: object
// numbers handed out, each object's place kept for the cross-reference
// stream, which follows the last object.
//
//   %PDF-1.5 and a binary comment    the header
//   n 0 obj ... endobj               objects, in any order of n: streams and
//                                    long objects as they are, the others
//                                    packed by a hundred into compressed
//                                    object streams (/Type /ObjStm)
//   n 0 obj << /Type /XRef ... >>    the cross-reference stream, last: for
//                                    each object its offset or its object
//                                    stream and place there (/W [1 5 2]),
//                                    compressed; /Root, /Info
//   startxref, its offset, %%EOF
//
// The places wait in a scratch file (8 bytes each, at 8 n, through a few
// blocks kept in memory), so that the table of a document of any length
// takes no more memory than those blocks.
#ifndef GN_PRINT_PDF_OUTPUT_H_
#define GN_PRINT_PDF_OUTPUT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Blocks of the places file, the most recently used last.
struct OffsetBlock {
  uint64_t index;  // block number: objects index * kOffsetBlock ...
  std::vector<uint64_t> places;
};
constexpr uint32_t kOffsetBlock = 4096;

struct PdfOutput {
  FILE* file = nullptr;
  uint64_t offset = 0;  // bytes written
  uint32_t next_number = 1;
  uint32_t written = 0;  // objects written
  FILE* places = nullptr;
  uint64_t place_blocks = 0;  // blocks in the places file
  std::vector<OffsetBlock> blocks;
  // The object stream being filled: its number, the objects' numbers and
  // offsets in its body, the body.
  uint32_t packed_stream = 0;
  std::string packed_index, packed_body;
  uint32_t packed_count = 0;
  bool failed = false;
};

// Starts the file (its header). False with `error` when the scratch file
// for the places cannot be made.
bool pdf_start(PdfOutput* out, FILE* file, std::string* error);
// A number for an object to be written later (every number handed out must
// be written before pdf_finish).
uint32_t pdf_reserve(PdfOutput* out);
// An object written straight into the file, in pieces (a stream, or an
// object of any length): begin, write, end.
void pdf_begin_object(PdfOutput* out, uint32_t number);
void pdf_end_object(PdfOutput* out);
void pdf_write(PdfOutput* out, const char* bytes, size_t n);
inline void pdf_write(PdfOutput* out, const std::string& text) { pdf_write(out, text.data(), text.size()); }
// One whole object of `text` (not a stream), packed into an object stream
// when it is short; pdf_object gives it the next number.
void pdf_object_at(PdfOutput* out, uint32_t number, const std::string& text);
uint32_t pdf_object(PdfOutput* out, const std::string& text);
// The cross-reference stream; false with `error` when a write failed (or a
// reserved object was never written).
bool pdf_finish(PdfOutput* out, uint32_t root, uint32_t info, std::string* error);
// Closes the scratch file of a PDF left unfinished.
void pdf_abandon(PdfOutput* out);

// Object texts.
std::string pdf_ref(uint32_t number);
std::string pdf_number(double value);  // at most two decimals, as cairo writes them
// A text string (the outline's titles, the document's title): PDFDocEncoding
// where it suffices, else UTF-16, as qpdf writes it.
std::string pdf_text_string(const std::string& utf8);

#endif  // GN_PRINT_PDF_OUTPUT_H_
