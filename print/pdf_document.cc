// The document's structure, gathered sheet by sheet and written at the end.
//
// Scratch records (native byte order, read back by this run only):
//
//   runs     RunRecord    sheets [first_sheet, first_sheet + count) belong
//                         to report page `page` (its footer is on the last)
//   links    LinkRecord   a link of the sheet whose array is `annots`, its
//                         rectangle in PDF points, the report page it names
//   entries  EntryRecord  an outline entry's place, then its title's bytes
//   page_texts  PageRecord  (merged) a sheet's page object, then what its
//                         dictionary holds after /Parent; in sheet order
//   order    uint32_t     (merged, at the end) the page objects by their
//                         place in report order
#include "print/pdf_document.h"

#include <algorithm>
#include <cstdint>

#include "print/page_labels.h"
#include "print/scratch_file.h"

namespace {

constexpr int kLastReportPage = 999999;
constexpr size_t kLeafSize = 64;
// The sort key of an entry on sheets no footer follows: after every page.
constexpr int kNoPage = kLastReportPage + 1;

struct RunRecord {
  uint64_t first_sheet;
  uint64_t count;
  int32_t page;
  int32_t unused;
};

struct LinkRecord {
  uint32_t annots;
  int32_t target;
  float x0, y0, x1, y1;
};

struct EntryRecord {
  uint64_t sheet;
  uint32_t page;
  float y;
  uint32_t title_size;
  uint32_t unused;
};

struct PageRecord {
  uint32_t object;
  uint32_t text_size;
};

void append(PdfDocument* d, FILE* f, const void* record, size_t size) {
  if (std::fwrite(record, size, 1, f) != 1) d->failed = true;
}

bool rewind_for_reading(FILE* f) { return std::fflush(f) == 0 && fseeko(f, 0, SEEK_SET) == 0; }

float sheet_x(const Placement& p, float x) { return p.left + p.scale * x; }
float pdf_y(const SheetPlace& s, float y) { return s.height - (s.placement.top + s.placement.scale * y); }

std::string destination(uint32_t page, float top) {
  return "[" + pdf_ref(page) + " /XYZ null " + pdf_number(top) + " null]";
}

void write_leaf(PdfDocument* d) {
  if (d->leaf_kids.empty()) return;
  std::string kids;
  for (uint32_t k : d->leaf_kids) kids += " " + pdf_ref(k);
  pdf_object_at(d->out, d->leaf,
                "<< /Type /Pages /Parent " + pdf_ref(d->pages_root) + " /Kids [" + kids + " ] /Count " +
                    std::to_string(d->leaf_kids.size()) + " >>");
  d->leaves.push_back(d->leaf);
  d->leaf_kids.clear();
}

void add_entry(PdfDocument* d, const OutlineEntry& e, const SheetPlace& place, uint64_t sheet) {
  EntryRecord r{sheet, place.page, pdf_y(place, e.top), static_cast<uint32_t>(e.title.size()), 0};
  append(d, d->entries, &r, sizeof r);
  if (!e.title.empty()) append(d, d->entries, e.title.data(), e.title.size());
  ++d->entry_count;
}

// The link annotations, each sheet's array after its links.
void write_links(PdfDocument* d) {
  if (!rewind_for_reading(d->links)) d->failed = true;
  LinkRecord r;
  uint32_t annots = 0;
  std::string array;
  auto close_array = [&]() {
    if (annots != 0) pdf_object_at(d->out, annots, "[" + array + " ]");
    array.clear();
  };
  while (std::fread(&r, sizeof r, 1, d->links) == 1) {
    if (r.annots != annots) {
      close_array();
      annots = r.annots;
    }
    uint32_t to = d->first_page[static_cast<size_t>(r.target)];
    std::string dest;
    if (d->form == DocumentForm::kOddPass) {
      dest = pdf_text_string(std::to_string(r.target));  // defined here, or by the merge
    } else if (to != 0) {
      dest = destination(to, d->first_height[static_cast<size_t>(r.target)]);
    } else {
      continue;  // a page this document does not hold
    }
    uint32_t n = pdf_object(d->out, "<< /Type /Annot /Subtype /Link /Rect [" + pdf_number(r.x0) + " " +
                                        pdf_number(r.y0) + " " + pdf_number(r.x1) + " " + pdf_number(r.y1) +
                                        "] /Border [0 0 0] /Dest " + dest + " >>");
    array += " " + pdf_ref(n);
  }
  close_array();
  if (std::ferror(d->links)) d->failed = true;
}

// The report page of each entry's sheet, from the runs, entry by entry.
struct EntryPages {
  FILE* runs;
  RunRecord run{0, 0, 0, 0};
  bool more = true;
  bool failed = false;
};

int page_of_sheet(EntryPages* p, uint64_t sheet) {
  while (p->more && sheet >= p->run.first_sheet + p->run.count) {
    p->more = std::fread(&p->run, sizeof p->run, 1, p->runs) == 1;
  }
  return p->more && sheet >= p->run.first_sheet ? p->run.page : kNoPage;
}

bool read_entry(FILE* f, EntryRecord* r, std::string* title) {
  if (std::fread(r, sizeof *r, 1, f) != 1) return false;
  title->resize(r->title_size);
  return r->title_size == 0 || std::fread(&(*title)[0], 1, r->title_size, f) == r->title_size;
}

// The outline: its entries ordered by report page (a counting sort over
// the page numbers, stable, so that the entries of one page keep their
// order), numbered in that order and written as the entries come. Merged,
// each pass's reading found its own first index page: only the index's
// first page in report order keeps its entry.
uint32_t write_outline(PdfDocument* d) {
  if (d->entry_count == 0) return 0;
  std::vector<uint32_t> start(kNoPage + 2, 0);
  uint32_t root = 0, first = 0;
  EntryRecord r;
  std::string title;
  const bool merged = d->form == DocumentForm::kMerged;
  uint64_t kept_index = UINT64_MAX;  // the index entry that stays (by its place in the file)
  uint64_t count = d->entry_count;
  if (merged) {
    if (!rewind_for_reading(d->entries) || !rewind_for_reading(d->runs)) d->failed = true;
    EntryPages pages{d->runs};
    int best = kNoPage + 1;
    for (uint64_t k = 0; read_entry(d->entries, &r, &title); ++k) {
      int page = page_of_sheet(&pages, r.sheet);
      if (title != kIndexEntryTitle) continue;
      if (page < best) best = page, kept_index = k;
      --count;
    }
    if (kept_index != UINT64_MAX) ++count;
  }
  for (int pass = 0; pass < 2; ++pass) {
    if (!rewind_for_reading(d->entries) || !rewind_for_reading(d->runs)) d->failed = true;
    EntryPages pages{d->runs};
    for (uint64_t k = 0; read_entry(d->entries, &r, &title); ++k) {
      int page = page_of_sheet(&pages, r.sheet);
      if (merged && title == kIndexEntryTitle && k != kept_index) continue;
      if (pass == 0) {
        ++start[static_cast<size_t>(page) + 1];
        continue;
      }
      uint32_t position = start[static_cast<size_t>(page)]++;
      uint32_t n = first + position;
      std::string item = "<< /Title " + pdf_text_string(title) + " /Parent " + pdf_ref(root) + " /Dest " +
                         destination(r.page, r.y);
      if (position > 0) item += " /Prev " + pdf_ref(n - 1);
      if (position + 1 < count) item += " /Next " + pdf_ref(n + 1);
      pdf_object_at(d->out, n, item + " >>");
    }
    if (std::ferror(d->entries)) d->failed = true;
    if (pass == 0) {
      for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
      // The outline's root, then a number for each entry, in order.
      root = pdf_reserve(d->out);
      first = d->out->next_number;
      for (uint64_t k = 0; k < count; ++k) pdf_reserve(d->out);
    }
  }
  pdf_object_at(d->out, root,
                "<< /Type /Outlines /First " + pdf_ref(first) + " /Last " +
                    pdf_ref(first + static_cast<uint32_t>(count) - 1) + " /Count " + std::to_string(count) + " >>");
  return root;
}

uint32_t write_page_labels(PdfDocument* d) {
  if (!rewind_for_reading(d->runs)) d->failed = true;
  uint32_t n = pdf_reserve(d->out);
  pdf_begin_object(d->out, n);
  pdf_write(d->out, "<< /Nums [");
  PageLabeller labeller;
  std::vector<LabelRange> ranges;
  auto flush = [&]() {
    for (const LabelRange& r : ranges) {
      pdf_write(d->out, " " + std::to_string(r.first_sheet) +
                            (r.same_label ? " << /P " + pdf_text_string(std::to_string(r.label)) + " >>"
                                          : " << /S /D /St " + std::to_string(r.label) + " >>"));
    }
    ranges.clear();
  };
  RunRecord r;
  uint64_t next = 0;
  while (std::fread(&r, sizeof r, 1, d->runs) == 1) {
    label_sheets(&labeller, r.first_sheet, r.count, r.page, &ranges);
    next = r.first_sheet + r.count;
    flush();
  }
  label_sheets(&labeller, next, d->sheets - next, 0, &ranges);
  flush();
  pdf_write(d->out, " ] >>");
  pdf_end_object(d->out);
  return n;
}

// Merged: the page tree in report order. Each sheet's place is its report
// page's (a counting sort over the page numbers, stable, so that the
// sheets of one page keep their order; the sheets no footer follows come
// last); its dictionary is written with the leaf of that place, then the
// leaves. `ends` gets, by report page, the place after its last sheet.
void write_tree_in_report_order(PdfDocument* d, std::vector<uint32_t>* ends) {
  std::vector<uint32_t>& start = *ends;
  start.assign(kNoPage + 2, 0);
  if (!rewind_for_reading(d->runs)) d->failed = true;
  RunRecord run;
  while (std::fread(&run, sizeof run, 1, d->runs) == 1) start[static_cast<size_t>(run.page) + 1] += run.count;
  start[kNoPage + 1] += static_cast<uint32_t>(d->sheets - d->run_start);
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  for (uint64_t k = 0; k < d->sheets; k += kLeafSize) d->leaves.push_back(pdf_reserve(d->out));
  std::string error;
  FILE* order = open_scratch_file(&error);
  if (order == nullptr || !rewind_for_reading(d->page_texts) || !rewind_for_reading(d->runs)) {
    d->failed = true;
    if (order != nullptr) std::fclose(order);
    return;
  }
  EntryPages pages{d->runs};
  PageRecord r;
  std::string text;
  for (uint64_t sheet = 0; sheet < d->sheets; ++sheet) {
    if (std::fread(&r, sizeof r, 1, d->page_texts) != 1) {
      d->failed = true;  // a fault of gnpdf itself: a sheet without its page
      break;
    }
    text.resize(r.text_size);
    if (r.text_size > 0 && std::fread(&text[0], 1, r.text_size, d->page_texts) != r.text_size) d->failed = true;
    uint32_t place = start[static_cast<size_t>(page_of_sheet(&pages, sheet))]++;
    pdf_object_at(d->out, r.object,
                  "<< /Type /Page /Parent " + pdf_ref(d->leaves[place / kLeafSize]) + text);
    if (!write_record_at(order, place, &r.object, sizeof r.object)) d->failed = true;
  }
  if (!rewind_for_reading(order)) d->failed = true;
  for (uint32_t leaf : d->leaves) {
    d->leaf = leaf;
    uint32_t object;
    while (d->leaf_kids.size() < kLeafSize && std::fread(&object, sizeof object, 1, order) == 1) {
      d->leaf_kids.push_back(object);
    }
    if (d->leaf_kids.empty()) d->failed = true;
    std::string kids;
    for (uint32_t k : d->leaf_kids) kids += " " + pdf_ref(k);
    pdf_object_at(d->out, leaf,
                  "<< /Type /Pages /Parent " + pdf_ref(d->pages_root) + " /Kids [" + kids + " ] /Count " +
                      std::to_string(d->leaf_kids.size()) + " >>");
    d->leaf_kids.clear();
  }
  std::fclose(order);
}

// Merged: the labels of the sheets in report order, page by page.
uint32_t write_labels_in_report_order(PdfDocument* d, const std::vector<uint32_t>& ends) {
  uint32_t n = pdf_reserve(d->out);
  pdf_begin_object(d->out, n);
  pdf_write(d->out, "<< /Nums [");
  PageLabeller labeller;
  std::vector<LabelRange> ranges;
  for (int page = 1; page <= kNoPage; ++page) {
    uint32_t first = ends[static_cast<size_t>(page) - 1], count = ends[static_cast<size_t>(page)] - first;
    label_sheets(&labeller, first, count, page == kNoPage ? 0 : page, &ranges);
    for (const LabelRange& r : ranges) {
      pdf_write(d->out, " " + std::to_string(r.first_sheet) +
                            (r.same_label ? " << /P " + pdf_text_string(std::to_string(r.label)) + " >>"
                                          : " << /S /D /St " + std::to_string(r.label) + " >>"));
    }
    ranges.clear();
  }
  pdf_write(d->out, " ] >>");
  pdf_end_object(d->out);
  return n;
}

// The odd pass: a named destination for each report page it holds, the
// names in the byte order of their digits ("1" < "10" < "100" < "11"), as
// a name tree's keys must be.
uint32_t write_destination_names(PdfDocument* d) {
  uint32_t n = pdf_reserve(d->out);
  pdf_begin_object(d->out, n);
  pdf_write(d->out, "<< /Names [");
  // The numbers 1 .. kLastReportPage in that order: each one's extensions
  // by a digit before the next.
  for (uint32_t page = 1; page != 0;) {
    if (d->first_page[page] != 0) {
      pdf_write(d->out, " " + pdf_text_string(std::to_string(page)) + " " +
                            destination(d->first_page[page], d->first_height[page]));
    }
    if (page * 10 <= kLastReportPage) {
      page *= 10;
      continue;
    }
    while (page != 0 && (page % 10 == 9 || page + 1 > kLastReportPage)) page /= 10;
    if (page != 0) ++page;
  }
  pdf_write(d->out, " ] >>");
  pdf_end_object(d->out);
  return n;
}

void close_scratch(FILE** f) {
  if (*f != nullptr) std::fclose(*f);
  *f = nullptr;
}

}  // namespace

bool document_start(PdfDocument* d, PdfOutput* out, DocumentForm form, std::string* error) {
  *d = PdfDocument();
  d->form = form;
  d->out = out;
  d->pages_root = pdf_reserve(out);
  d->first_page.assign(kLastReportPage + 1, 0);
  d->first_height.assign(kLastReportPage + 1, 0);
  for (FILE** f : {&d->runs, &d->links, &d->entries, &d->page_texts}) {
    if (f == &d->page_texts && form != DocumentForm::kMerged) continue;
    *f = open_scratch_file(error);
    if (*f == nullptr) {
      document_abandon(d);
      return false;
    }
  }
  return true;
}

SheetObjects document_add_sheet(PdfDocument* d, const PrintedPage& sheet, const SheetReading& sheet_reading,
                                ReportReading* reading) {
  uint64_t index = d->sheets++;
  uint64_t in_stream = index - d->copied;  // the reading counts the stream's sheets
  const bool merged = d->form == DocumentForm::kMerged;
  SheetObjects objects;
  if (!merged && d->leaf_kids.empty()) d->leaf = pdf_reserve(d->out);
  objects.parent = merged ? 0 : d->leaf;
  objects.page = pdf_reserve(d->out);
  SheetPlace place{objects.page, sheet.height, sheet.placement};
  if (!sheet_reading.links.empty()) objects.annots = pdf_reserve(d->out);
  for (const PageLink& l : sheet_reading.links) {
    LinkRecord r{objects.annots, l.target, sheet_x(sheet.placement, l.x0), pdf_y(place, l.bottom),
                 sheet_x(sheet.placement, l.x1), pdf_y(place, l.top)};
    append(d, d->links, &r, sizeof r);
  }
  if (index == d->run_start) d->run_first = place;
  if (sheet_reading.footer != 0) {
    RunRecord r{d->run_start, index + 1 - d->run_start, sheet_reading.footer, 0};
    append(d, d->runs, &r, sizeof r);
    size_t page = static_cast<size_t>(sheet_reading.footer);
    if (d->first_page[page] == 0) {
      d->first_page[page] = d->run_first.page;
      d->first_height[page] = d->run_first.height;
    }
    d->run_start = index + 1;
  }
  // The entries closed here: on this sheet, or the block left open on an
  // earlier one.
  for (const OutlineEntry& e : reading->outline) {
    add_entry(d, e, e.sheet == in_stream ? place : d->open_block, e.sheet + d->copied);
  }
  reading->outline.clear();
  if (reading->block_open && reading->block_sheet == in_stream) d->open_block = place;
  if (merged) return objects;
  d->leaf_kids.push_back(objects.page);
  if (d->leaf_kids.size() == kLeafSize) write_leaf(d);
  return objects;
}

SheetObjects document_add_copied_sheet(PdfDocument* d, int report_page, float height,
                                       const std::vector<CopiedLink>& links) {
  uint64_t index = d->sheets++;
  ++d->copied;
  SheetObjects objects;
  objects.page = pdf_reserve(d->out);
  if (!links.empty()) objects.annots = pdf_reserve(d->out);
  for (const CopiedLink& l : links) {
    if (l.target < 1 || l.target > kLastReportPage) continue;
    LinkRecord r{objects.annots, l.target, l.x0, l.y0, l.x1, l.y1};
    append(d, d->links, &r, sizeof r);
  }
  bool numbered = report_page >= 1 && report_page <= kLastReportPage;
  RunRecord r{index, 1, numbered ? report_page : kNoPage, 0};
  append(d, d->runs, &r, sizeof r);
  if (numbered && d->first_page[static_cast<size_t>(report_page)] == 0) {
    d->first_page[static_cast<size_t>(report_page)] = objects.page;
    d->first_height[static_cast<size_t>(report_page)] = height;
  }
  d->run_start = index + 1;
  return objects;
}

void document_add_copied_entry(PdfDocument* d, uint64_t sheet, uint32_t page_object, float y,
                               const std::string& title) {
  EntryRecord r{sheet, page_object, y, static_cast<uint32_t>(title.size()), 0};
  append(d, d->entries, &r, sizeof r);
  if (!title.empty()) append(d, d->entries, title.data(), title.size());
  ++d->entry_count;
}

void document_keep_page(PdfDocument* d, uint32_t page_object, const std::string& after_parent) {
  PageRecord r{page_object, static_cast<uint32_t>(after_parent.size())};
  append(d, d->page_texts, &r, sizeof r);
  append(d, d->page_texts, after_parent.data(), after_parent.size());
}

bool document_finish(PdfDocument* d, ReportReading* reading, std::string* error) {
  finish_report_reading(reading);
  for (const OutlineEntry& e : reading->outline) add_entry(d, e, d->open_block, e.sheet + d->copied);
  reading->outline.clear();
  std::vector<uint32_t> ends;  // merged: by report page, the place after its sheets
  if (d->form == DocumentForm::kMerged) {
    write_tree_in_report_order(d, &ends);
  } else {
    write_leaf(d);
  }
  std::string kids;
  for (uint32_t k : d->leaves) kids += " " + pdf_ref(k);
  pdf_object_at(d->out, d->pages_root,
                "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(d->sheets) + " >>");
  write_links(d);
  uint32_t outline = write_outline(d);
  uint32_t labels = d->form == DocumentForm::kMerged ? write_labels_in_report_order(d, ends) : write_page_labels(d);
  std::string catalog = "<< /Type /Catalog /Pages " + pdf_ref(d->pages_root) + " /PageLabels " + pdf_ref(labels);
  if (outline != 0) catalog += " /Outlines " + pdf_ref(outline) + " /PageMode /UseOutlines";
  std::string info = "<< /Producer (gnpdf)";
  if (d->form == DocumentForm::kOddPass) {
    catalog += " /Names << /Dests " + pdf_ref(write_destination_names(d)) + " >>";
    info += std::string(" ") + kOddPassKey + " " + pdf_text_string(kOddPassValue);
  }
  if (!reading->title.empty()) {
    catalog += " /ViewerPreferences << /DisplayDocTitle true >>";
    info += " /Title " + pdf_text_string(reading->title);
  }
  uint32_t root = pdf_object(d->out, catalog + " >>");
  uint32_t info_object = pdf_object(d->out, info + " >>");
  bool failed = d->failed;
  document_abandon(d);
  if (failed) {
    *error = "cannot write a temporary file";
    return false;
  }
  return pdf_finish(d->out, root, info_object, error);
}

void document_abandon(PdfDocument* d) {
  close_scratch(&d->runs);
  close_scratch(&d->links);
  close_scratch(&d->entries);
  close_scratch(&d->page_texts);
  std::vector<uint32_t>().swap(d->first_page);
  std::vector<float>().swap(d->first_height);
}
