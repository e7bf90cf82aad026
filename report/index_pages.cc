// The index pages. Layout (printed lines; page_line as on report pages):
//   1       page_string
//   2       empty
//   3       "%-49s %s" ("NAME", "CHILD PARENT RIN   MRIN")
//   4       "%61s" (" PAGE  PAGE")
//   5-60    up to 56 entries (page_line 9..64)
//   61-65   empty
//   66      footer, as on report pages
// Entry line: name "%-52s" (every fifth entry of the whole index filled with
// hyphens instead of blanks), child page "%-6d" or 6 blanks, parent page the
// same, rin "%-6d", mrin "%-4d" or nothing, line end.
#include "report/index_pages.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "dbase/decimal_text.h"
#include "platform/code_page.h"
#include "platform/host.h"
#include "report/name_index.h"
#include "report/page_columns.h"
#include "report/page_layout.h"
#include "report/report_text.h"

namespace {

// Names as compare_index_names sees them: upper-cased once, so that a
// comparison is a plain byte comparison (the same sign in every case);
// comparing case-blind byte by byte was 45 of 290 million instructions. The
// upper-cased names lie in one buffer rather than a string each.
struct SortKeys {
  std::string text;                          // every upper-cased name, end to end
  std::vector<std::string_view> upper_names;  // by entry, as the entries were
  std::vector<int> order;                     // entry at each place while sorting
};

int compare_keys(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int d = n > 0 ? std::memcmp(a.data(), b.data(), n) : 0;
  if (d != 0) return d;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The order of the places, swap for swap, is that of sorting the entries
// themselves, so entries with equal names end where they always did.
void quicksort(SortKeys& k, int left, int right) {
  int i = left, j = right;
  // The pivot is the entry, not its place: its name is kept while it moves.
  const std::string_view pivot = k.upper_names[static_cast<size_t>(k.order[static_cast<size_t>((left + right) / 2)])];
  auto name_at = [&k](int place) {
    return k.upper_names[static_cast<size_t>(k.order[static_cast<size_t>(place)])];
  };
  do {
    while (compare_keys(name_at(i), pivot) < 0 && i < right) ++i;
    while (compare_keys(name_at(j), pivot) > 0 && j > left) --j;
    if (i <= j) {
      std::swap(k.order[static_cast<size_t>(i)], k.order[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) quicksort(k, left, j);
  if (i < right) quicksort(k, i, right);
}

}  // namespace

int compare_index_names(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(ascii_upper(a[i])) - static_cast<unsigned char>(ascii_upper(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void sort_index() {
  host.move_cursor(kStderr, 18, 7);
  host.clear_to_eol(kStderr);
  host_puts(kStderr, "SORTING INDEX");
  std::vector<IndexEntry*>& e = name_index.entries;
  if (e.size() > 1) {
    SortKeys k;
    size_t total = 0;
    for (const IndexEntry* entry : e) total += entry->name.size();
    k.text.resize(total);
    char* to = k.text.data();
    for (const IndexEntry* entry : e) {
      for (char c : entry->name) *to++ = ascii_upper(c);
    }
    k.upper_names.reserve(e.size());
    k.order.reserve(e.size());
    size_t at = 0;
    for (const IndexEntry* entry : e) {
      k.order.push_back(static_cast<int>(k.upper_names.size()));
      k.upper_names.push_back(std::string_view(k.text).substr(at, entry->name.size()));
      at += entry->name.size();
    }
    quicksort(k, 0, static_cast<int>(e.size()) - 1);
    std::vector<IndexEntry*> sorted;
    sorted.reserve(e.size());
    for (int from : k.order) sorted.push_back(e[static_cast<size_t>(from)]);
    e.swap(sorted);
  }
  // The pause only gives a person time to read "SORTING INDEX": where
  // standard error is no screen (a file, a pipe) nobody reads it, and waiting
  // would change no byte of what is written.
  if (host_output_is_terminal(kStderr)) host.sleep_ms(200);
}

void begin_index_page() {
  PageState& ps = page_state;
  ++ps.page_number;
  ps.page_out = page_file_for(ps.page_number);
  page_write(ps.page_string);
  page_write(strprintf("\n\n%-*s %s\n", static_cast<int>(kIndexNameHeadingWidth), kIndexNameHeading,
                       kIndexColumnsHeading));
  page_write(strprintf("%61s\n", " PAGE  PAGE"));
  ps.page_line = 9;
}

void append_index_entry_line(std::string* out, const IndexEntry& e, bool hyphens) {
  out->append(e.name);
  if (e.name.size() < kIndexNameWidth) out->append(kIndexNameWidth - e.name.size(), hyphens ? '-' : ' ');
  // "%-6d" for the pages and the Rin, "%-4d" for the Mrin.
  const int left = -static_cast<int>(kIndexNumberWidth);
  for (uint16_t page : {e.child_page, e.parent_page}) {
    if (page != 0) {
      append_decimal(out, page, left);
    } else {
      out->append(kIndexNumberWidth, ' ');
    }
  }
  append_decimal(out, e.rin, left);
  if (e.mrin != 0) append_decimal(out, e.mrin, -4);
  *out += '\n';
}

std::string index_entry_line(const IndexEntry& e, bool hyphens) {
  std::string line;
  append_index_entry_line(&line, e, hyphens);
  return line;
}

void print_index() {
  begin_index_page();
  std::vector<IndexEntry*>& e = name_index.entries;
  // A page's entry lines go to the page file in one write.
  std::string lines;
  lines.reserve(56 * (kIndexNameMax + 4 * kIndexNumberWidth + 1));
  for (size_t i = 0; i < e.size(); ++i) {
    if (page_state.page_line % 65 == 0) {
      page_write(lines);
      lines.clear();
      end_page();
      begin_index_page();
    }
    append_index_entry_line(&lines, *e[i], i % 5 == 0);
    release_index_entry_memory();
    ++page_state.page_line;
  }
  page_write(lines);
  e.clear();
  name_index.storage.clear();
  end_page();
}
