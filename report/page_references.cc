// Forward page references: a child's spouse line is written before the
// child's own family has a page; its offset was recorded in the child's
// index entry, and the page is written into it in place once known.
#include <cstring>

#include "platform/host.h"
#include "report/index_pages.h"
#include "report/name_index.h"
#include "report/page_columns.h"
#include "report/page_files.h"
#include "report/report_text.h"

// The seven reserved columns hold the whole page number: ", p " and up to
// three digits, ",p " and four, ",p" and five (three digits of page 1007
// would point to page 100). The columns never shift, so the line keeps its
// length and the offsets stored after it stay right. Six and seven digits,
// which no report reaches, keep what still fits (",", then the digits alone).
std::string page_reference_text(int page) {
  const std::string digits = std::to_string(page);
  std::string text;
  for (const char* lead : {", p ", ",p ", ",p", ",", ""}) {
    text = lead + digits;
    if (text.size() <= kPageRefWidth) break;
  }
  text.resize(kPageRefWidth, ' ');
  return text;
}

void patch_page_reference(uint16_t rin, int page) {
  int j = find_index_entry(rin);
  if (j == -1) return;
  int32_t pos = name_index.entries[static_cast<size_t>(j)]->spouse_line_pos;
  if (pos == 0) return;
  HostFile* file = pos > 0 ? page_files.tree1 : page_files.tree0;
  int64_t offset = pos > 0 ? pos : -static_cast<int64_t>(pos);
  if (file == nullptr) return;
  int64_t here = host.tell(file);
  char line[kSpouseLineWidth];
  bool ok = host.seek(file, offset) && host.read(file, line, sizeof line) == sizeof line;
  // Raw bytes at the stored offset: the line holds no line end within its
  // first 73 bytes, else it is not the spouse line and is left alone.
  if (ok && std::memchr(line, '\n', sizeof line) == nullptr &&
      std::memchr(line, '\r', sizeof line) == nullptr) {
    std::string text = page_reference_text(page);
    if (!host.seek(file, offset + static_cast<int64_t>(kPageRefColumn)) ||
        !host.write(file, text.data(), text.size())) {
      host_fatal(kStdout, "Write to page file failed, terminating program.");
    }
  }
  host.seek(file, here);
}
