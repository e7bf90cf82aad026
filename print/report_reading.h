// The report's own structure found again on the printed sheets: the page
// number in each footer, every page reference with the place it is printed,
// one outline entry per family block and one for the index, and the title.
#ifndef GN_PRINT_REPORT_READING_H_
#define GN_PRINT_REPORT_READING_H_

#include <string>
#include <vector>

#include "print/printed_page.h"

// A page number printed on a sheet, naming report page `target`.
struct PageLink {
  float x0, top, x1, bottom;  // the printer's points (print/printed_page.h)
  int target;
};

// The title of the outline's entry of the index (its first page).
constexpr char kIndexEntryTitle[] = "Index";

struct OutlineEntry {
  std::string title;  // UTF-8
  size_t sheet;       // 0-based sheet number
  float top;          // of the line the entry names, the printer's points
};

// What one sheet says.
struct SheetReading {
  int footer = 0;  // its footer's page number, 0 none
  std::vector<PageLink> links;
};

// What the sheets read so far say beyond each one. At most one family block
// is open from one sheet to the next.
struct ReportReading {
  size_t sheets = 0;                  // sheets read
  std::vector<OutlineEntry> outline;  // entries closed, in the order of their
                                      // sheets; the caller may take them
  std::string title;  // "Descendants of ...", UTF-8

  // A family block whose husband and wife lines are still to come.
  bool block_open = false;
  std::string block_mrin, block_husband, block_wife;
  size_t block_sheet = 0;
  float block_top = 0;
  bool index_seen = false;
};

// Reads the next sheet: its footer and links; the outline entries it
// closes join r->outline.
SheetReading read_report_sheet(const PrintedPage& page, ReportReading* r);
// Closes what the last sheet left open.
void finish_report_reading(ReportReading* r);

// Line readers, each on a line's PC text; 0 or false when it is not one.
// "Page N" of a footer.
int footer_page_number(const std::string& text);
// The seven columns of a spouse line's page reference: ", p N" (up to
// three digits), ",p NNNN" or ",pNNNNN". `digits` gets the offset of the
// number within the seven.
int parse_page_reference(const std::string& seven, size_t* digits);
// An index entry line: the columns of the child and parent page numbers
// (npos when blank) and their values.
struct IndexEntryColumns {
  size_t child_column, parent_column;
  int child_page, parent_page;
};
bool parse_index_entry(const std::string& text, IndexEntryColumns* out);

#endif  // GN_PRINT_REPORT_READING_H_
