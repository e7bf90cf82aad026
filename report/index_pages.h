// Page cross-references written back into the page files, and the sorted
// name index printed on its own pages after the last family.
#ifndef GN_REPORT_INDEX_PAGES_H_
#define GN_REPORT_INDEX_PAGES_H_

#include <cstdint>
#include <string>

struct IndexEntry;

// Writes ", p <page>" into columns 66..72 of the spouse line recorded for rin.
void patch_page_reference(uint16_t rin, int page);
// The seven bytes written into the spouse line: ", p N" blank-filled; from
// page 1000 on ",p NNNN" and ",pNNNNN", so the whole number always fits.
std::string page_reference_text(int page);

// Case-blind byte comparison of index names: <0, 0, >0.
int compare_index_names(const std::string& a, const std::string& b);
void sort_index();
void print_index();
void begin_index_page();
// One entry line, appended to out; `hyphens` for every fifth entry of the
// whole index.
void append_index_entry_line(std::string* out, const IndexEntry& e, bool hyphens);
std::string index_entry_line(const IndexEntry& e, bool hyphens);

#endif  // GN_REPORT_INDEX_PAGES_H_
