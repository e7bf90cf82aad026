// Writing the PDF's objects and its cross-reference table.
#include "print/pdf_output.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cinttypes>
#include <cstring>

#include "print/scratch_file.h"

namespace {

constexpr size_t kBlocksKept = 8;

bool store_block(PdfOutput* out, const OffsetBlock& b) {
  if (!write_record_at(out->offsets, b.index, b.offsets.data(), kOffsetBlock * sizeof(uint64_t))) return false;
  if (b.index >= out->offset_blocks) out->offset_blocks = b.index + 1;
  return true;
}

// The offset slot of object `number`, its block brought into memory.
uint64_t* offset_slot(PdfOutput* out, uint32_t number) {
  uint64_t index = number / kOffsetBlock;
  std::vector<OffsetBlock>& blocks = out->blocks;
  for (size_t k = blocks.size(); k-- > 0;) {
    if (blocks[k].index != index) continue;
    if (k + 1 != blocks.size()) std::swap(blocks[k], blocks.back());
    return &blocks.back().offsets[number % kOffsetBlock];
  }
  OffsetBlock b;
  if (blocks.size() == kBlocksKept) {
    if (!store_block(out, blocks.front())) out->failed = true;
    b = std::move(blocks.front());
    blocks.erase(blocks.begin());
  }
  b.index = index;
  b.offsets.assign(kOffsetBlock, 0);
  if (index < out->offset_blocks &&
      !read_record_at(out->offsets, index, b.offsets.data(), kOffsetBlock * sizeof(uint64_t)))
    out->failed = true;
  blocks.push_back(std::move(b));
  return &blocks.back().offsets[number % kOffsetBlock];
}

}  // namespace

bool pdf_start(PdfOutput* out, FILE* file, std::string* error) {
  *out = PdfOutput();
  out->file = file;
  out->offsets = open_scratch_file(error);
  if (out->offsets == nullptr) return false;
  pdf_write(out, "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
  return true;
}

uint32_t pdf_reserve(PdfOutput* out) { return out->next_number++; }

void pdf_write(PdfOutput* out, const char* bytes, size_t n) {
  if (n > 0 && std::fwrite(bytes, 1, n, out->file) != n) out->failed = true;
  out->offset += n;
}

void pdf_begin_object(PdfOutput* out, uint32_t number) {
  *offset_slot(out, number) = out->offset;
  ++out->written;
  pdf_write(out, std::to_string(number) + " 0 obj\n");
}

void pdf_end_object(PdfOutput* out) { pdf_write(out, "\nendobj\n"); }

void pdf_object_at(PdfOutput* out, uint32_t number, const std::string& text) {
  pdf_begin_object(out, number);
  pdf_write(out, text);
  pdf_end_object(out);
}

uint32_t pdf_object(PdfOutput* out, const std::string& text) {
  uint32_t n = pdf_reserve(out);
  pdf_object_at(out, n, text);
  return n;
}

bool pdf_finish(PdfOutput* out, uint32_t root, uint32_t info, std::string* error) {
  if (out->written != out->next_number - 1) {
    *error = "the PDF lacks objects it refers to";  // a fault of gnpdf itself
    std::fclose(out->offsets);
    out->offsets = nullptr;
    return false;
  }
  uint64_t xref = out->offset;
  pdf_write(out, "xref\n0 " + std::to_string(out->next_number) + "\n0000000000 65535 f \n");
  for (uint32_t n = 1; n < out->next_number && !out->failed; ++n) {
    uint64_t at = *offset_slot(out, n);
    char line[24];
    std::snprintf(line, sizeof line, "%010" PRIu64 " 00000 n \n", at);
    pdf_write(out, line, 20);
  }
  std::fclose(out->offsets);
  out->offsets = nullptr;
  pdf_write(out, "trailer\n<< /Size " + std::to_string(out->next_number) + " /Root " + pdf_ref(root) +
                     " /Info " + pdf_ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  if (std::fflush(out->file) != 0) out->failed = true;
  if (out->failed) *error = std::string("cannot write the PDF: ") + std::strerror(errno);
  return !out->failed;
}

std::string pdf_ref(uint32_t number) { return std::to_string(number) + " 0 R"; }

std::string pdf_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string pdf_text_string(const std::string& utf8) { return QPDFObjectHandle::newUnicodeString(utf8).unparse(); }
