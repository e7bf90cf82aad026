// Writing the PDF's objects, its object streams and its cross-reference
// stream. Compression is qpdf's (Pl_Flate, zlib's deflate), at zlib's
// fastest level: measured on a report of 519 sheets, the default level cost
// 57 M instructions more (2% of the run) for a file 3% smaller. The
// drawing's streams keep cairo's compression, copied as they are.
//
// A place in the scratch file: the object's offset in the file, or with
// the top bit set, its object stream's number << 16 and its index there.
#include "print/pdf_output.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_StdioFile.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

#include "print/scratch_file.h"

namespace {

constexpr size_t kBlocksKept = 8;
constexpr uint64_t kPacked = 1ull << 63;
// Objects to an object stream, and the longest object packed.
constexpr uint32_t kPackedObjects = 100;
constexpr size_t kLongestPacked = 4096;

bool store_block(PdfOutput* out, const OffsetBlock& b) {
  if (!write_record_at(out->places, b.index, b.places.data(), kOffsetBlock * sizeof(uint64_t))) return false;
  if (b.index >= out->place_blocks) out->place_blocks = b.index + 1;
  return true;
}

// The place of object `number`, its block brought into memory.
uint64_t* place_of(PdfOutput* out, uint32_t number) {
  uint64_t index = number / kOffsetBlock;
  std::vector<OffsetBlock>& blocks = out->blocks;
  for (size_t k = blocks.size(); k-- > 0;) {
    if (blocks[k].index != index) continue;
    if (k + 1 != blocks.size()) std::swap(blocks[k], blocks.back());
    return &blocks.back().places[number % kOffsetBlock];
  }
  OffsetBlock b;
  if (blocks.size() == kBlocksKept) {
    if (!store_block(out, blocks.front())) out->failed = true;
    b = std::move(blocks.front());
    blocks.erase(blocks.begin());
  }
  b.index = index;
  b.places.assign(kOffsetBlock, 0);
  if (index < out->place_blocks &&
      !read_record_at(out->places, index, b.places.data(), kOffsetBlock * sizeof(uint64_t)))
    out->failed = true;
  blocks.push_back(std::move(b));
  return &blocks.back().places[number % kOffsetBlock];
}

std::string deflated(const std::string& data) {
  std::string out;
  Pl_String sink("deflated", nullptr, out);
  Pl_Flate flate("deflate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  return out;
}

// The object stream filled so far, into the file.
void write_packed(PdfOutput* out) {
  if (out->packed_count == 0) return;
  std::string data = deflated(out->packed_index + out->packed_body);
  pdf_begin_object(out, out->packed_stream);
  pdf_write(out, "<< /Type /ObjStm /N " + std::to_string(out->packed_count) + " /First " +
                     std::to_string(out->packed_index.size()) + " /Length " + std::to_string(data.size()) +
                     " /Filter /FlateDecode >>\nstream\n");
  pdf_write(out, data);
  pdf_write(out, "\nendstream");
  pdf_end_object(out);
  out->packed_index.clear();
  out->packed_body.clear();
  out->packed_count = 0;
}

void put_field(std::string* row, uint64_t value, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) *row += static_cast<char>((value >> (8 * k)) & 0xff);
}

}  // namespace

bool pdf_start(PdfOutput* out, FILE* file, std::string* error) {
  *out = PdfOutput();
  out->file = file;
  Pl_Flate::setCompressionLevel(1);  // qpdf's setting for every deflate of the process
  out->places = open_scratch_file(error);
  if (out->places == nullptr) return false;
  pdf_write(out, "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
  return true;
}

uint32_t pdf_reserve(PdfOutput* out) { return out->next_number++; }

void pdf_write(PdfOutput* out, const char* bytes, size_t n) {
  if (n > 0 && std::fwrite(bytes, 1, n, out->file) != n) out->failed = true;
  out->offset += n;
}

void pdf_begin_object(PdfOutput* out, uint32_t number) {
  *place_of(out, number) = out->offset;
  ++out->written;
  pdf_write(out, std::to_string(number) + " 0 obj\n");
}

void pdf_end_object(PdfOutput* out) { pdf_write(out, "\nendobj\n"); }

void pdf_object_at(PdfOutput* out, uint32_t number, const std::string& text) {
  if (text.size() > kLongestPacked) {
    pdf_begin_object(out, number);
    pdf_write(out, text);
    pdf_end_object(out);
    return;
  }
  if (out->packed_count == 0) out->packed_stream = pdf_reserve(out);
  *place_of(out, number) = kPacked | (static_cast<uint64_t>(out->packed_stream) << 16) | out->packed_count;
  ++out->written;
  out->packed_index += std::to_string(number) + " " + std::to_string(out->packed_body.size()) + " ";
  out->packed_body += text;
  out->packed_body += '\n';
  if (++out->packed_count == kPackedObjects) write_packed(out);
}

uint32_t pdf_object(PdfOutput* out, const std::string& text) {
  uint32_t n = pdf_reserve(out);
  pdf_object_at(out, n, text);
  return n;
}

bool pdf_finish(PdfOutput* out, uint32_t root, uint32_t info, std::string* error) {
  write_packed(out);
  uint32_t xref = pdf_reserve(out);
  if (out->written != xref - 1) {
    *error = "the PDF lacks objects it refers to";  // a fault of gnpdf itself
    pdf_abandon(out);
    return false;
  }
  // The rows (type, offset or object stream, index), deflated into a
  // scratch file: the stream's length must stand in its dictionary.
  uint64_t xref_offset = out->offset;
  FILE* rows = open_scratch_file(error);
  if (rows == nullptr) {
    pdf_abandon(out);
    return false;
  }
  try {
    Pl_StdioFile file("xref rows", rows);
    Pl_Flate flate("deflate", &file, Pl_Flate::a_deflate);
    std::string row;
    for (uint32_t n = 0; n <= xref; ++n) {
      uint64_t place = n == 0 ? 0 : n == xref ? xref_offset : *place_of(out, n);
      row.clear();
      if (n == 0) {
        put_field(&row, 0, 1), put_field(&row, 0, 5), put_field(&row, 0xffff, 2);
      } else if (place & kPacked) {
        put_field(&row, 2, 1), put_field(&row, (place & ~kPacked) >> 16, 5), put_field(&row, place & 0xffff, 2);
      } else {
        put_field(&row, 1, 1), put_field(&row, place, 5), put_field(&row, 0, 2);
      }
      flate.write(reinterpret_cast<const unsigned char*>(row.data()), row.size());
    }
    flate.finish();
  } catch (const std::exception&) {
    out->failed = true;
  }
  off_t length = ftello(rows);
  pdf_begin_object(out, xref);
  pdf_write(out, "<< /Type /XRef /Size " + std::to_string(xref + 1) + " /W [1 5 2] /Root " + pdf_ref(root) +
                     " /Info " + pdf_ref(info) + " /Length " + std::to_string(length) +
                     " /Filter /FlateDecode >>\nstream\n");
  if (length < 0 || !copy_file_contents(rows, out->file)) out->failed = true;
  out->offset += static_cast<uint64_t>(length);
  std::fclose(rows);
  pdf_write(out, "\nendstream");
  pdf_end_object(out);
  pdf_write(out, "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n");
  if (std::fflush(out->file) != 0) out->failed = true;
  pdf_abandon(out);
  if (out->failed) *error = std::string("cannot write the PDF: ") + std::strerror(errno);
  return !out->failed;
}

void pdf_abandon(PdfOutput* out) {
  if (out->places != nullptr) std::fclose(out->places);
  out->places = nullptr;
}

std::string pdf_ref(uint32_t number) { return std::to_string(number) + " 0 R"; }

// In hundredths, by integer arithmetic: a link's rectangle and each
// destination take five numbers, and printf's conversion of a double was
// most of their cost.
std::string pdf_number(double value) {
  if (!(std::fabs(value) < 1e12)) {  // not a place on a page: whole
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  long long hundredths = std::llround(value * 100);
  std::string s = hundredths < 0 ? "-" : "";
  unsigned long long magnitude = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
  s += std::to_string(magnitude / 100);
  unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction != 0) {
    s += '.';
    s += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) s += static_cast<char>('0' + fraction % 10);
  }
  return s;
}

std::string pdf_text_string(const std::string& utf8) { return QPDFObjectHandle::newUnicodeString(utf8).unparse(); }
