// The PDF file as it is written, object by object, front to back: object
// numbers handed out, each object's place kept for the cross-reference
// table, which follows the last object with the trailer.
//
//   %PDF-1.5 and a binary comment     the header
//   n 0 obj ... endobj                objects, in any order of n
//   xref / 0 N / one line each        the offset of every object 1..N-1
//   trailer << /Size /Root /Info >>   then startxref and %%EOF
//
// The offsets wait in a scratch file (8 bytes each, at 8 n, through a few
// blocks kept in memory), so that the table of a document of any length
// takes no more memory than those blocks.
#ifndef GN_PRINT_PDF_OUTPUT_H_
#define GN_PRINT_PDF_OUTPUT_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Blocks of the offsets file, the most recently used last.
struct OffsetBlock {
  uint64_t index;  // block number: objects index * kOffsetBlock ...
  std::vector<uint64_t> offsets;
};
constexpr uint32_t kOffsetBlock = 4096;

struct PdfOutput {
  FILE* file = nullptr;
  uint64_t offset = 0;  // bytes written
  uint32_t next_number = 1;
  uint32_t written = 0;  // objects written
  FILE* offsets = nullptr;
  uint64_t offset_blocks = 0;  // blocks in the offsets file
  std::vector<OffsetBlock> blocks;
  bool failed = false;
};

// Starts the file (its header). False with `error` when the scratch file
// for the offsets cannot be made.
bool pdf_start(PdfOutput* out, FILE* file, std::string* error);
// A number for an object to be written later (every number handed out must
// be written before pdf_finish).
uint32_t pdf_reserve(PdfOutput* out);
void pdf_begin_object(PdfOutput* out, uint32_t number);
void pdf_end_object(PdfOutput* out);
void pdf_write(PdfOutput* out, const char* bytes, size_t n);
inline void pdf_write(PdfOutput* out, const std::string& text) { pdf_write(out, text.data(), text.size()); }
// Writes one whole object of `text`; its number.
uint32_t pdf_object(PdfOutput* out, const std::string& text);
void pdf_object_at(PdfOutput* out, uint32_t number, const std::string& text);
// The cross-reference table and the trailer; false with `error` when a
// write failed (or a reserved object was never written).
bool pdf_finish(PdfOutput* out, uint32_t root, uint32_t info, std::string* error);

// Object texts.
std::string pdf_ref(uint32_t number);
std::string pdf_number(double value);  // at most two decimals, as cairo writes them
// A text string (the outline's titles, the document's title): PDFDocEncoding
// where it suffices, else UTF-16, as qpdf writes it.
std::string pdf_text_string(const std::string& utf8);

#endif  // GN_PRINT_PDF_OUTPUT_H_
