// The document's structure, gathered sheet by sheet and written at the end.
//
// Scratch records (native byte order, read back by this run only):
//
//   runs     RunRecord    sheets [first_sheet, first_sheet + count) belong
//                         to report page `page` (its footer is on the last)
//   links    LinkRecord   a link of the sheet whose array is `annots`, its
//                         rectangle in PDF points, the report page it names
//   entries  EntryRecord  an outline entry's place, then its title's bytes
#include "print/pdf_document.h"

#include <algorithm>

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
    if (to == 0) continue;  // a page this stream does not hold
    uint32_t n = pdf_object(d->out, "<< /Type /Annot /Subtype /Link /Rect [" + pdf_number(r.x0) + " " +
                                        pdf_number(r.y0) + " " + pdf_number(r.x1) + " " + pdf_number(r.y1) +
                                        "] /Border [0 0 0] /Dest " +
                                        destination(to, d->first_height[static_cast<size_t>(r.target)]) + " >>");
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
// order), numbered in that order and written as the entries come.
uint32_t write_outline(PdfDocument* d) {
  if (d->entry_count == 0) return 0;
  std::vector<uint32_t> start(kNoPage + 2, 0);
  uint32_t root = 0, first = 0;
  EntryRecord r;
  std::string title;
  for (int pass = 0; pass < 2; ++pass) {
    if (!rewind_for_reading(d->entries) || !rewind_for_reading(d->runs)) d->failed = true;
    EntryPages pages{d->runs};
    while (read_entry(d->entries, &r, &title)) {
      int page = page_of_sheet(&pages, r.sheet);
      if (pass == 0) {
        ++start[static_cast<size_t>(page) + 1];
        continue;
      }
      uint32_t position = start[static_cast<size_t>(page)]++;
      uint32_t n = first + position;
      std::string item = "<< /Title " + pdf_text_string(title) + " /Parent " + pdf_ref(root) + " /Dest " +
                         destination(r.page, r.y);
      if (position > 0) item += " /Prev " + pdf_ref(n - 1);
      if (position + 1 < d->entry_count) item += " /Next " + pdf_ref(n + 1);
      pdf_object_at(d->out, n, item + " >>");
    }
    if (std::ferror(d->entries)) d->failed = true;
    if (pass == 0) {
      for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
      // The outline's root, then a number for each entry, in order.
      root = pdf_reserve(d->out);
      first = d->out->next_number;
      for (uint64_t k = 0; k < d->entry_count; ++k) pdf_reserve(d->out);
    }
  }
  pdf_object_at(d->out, root,
                "<< /Type /Outlines /First " + pdf_ref(first) + " /Last " +
                    pdf_ref(first + static_cast<uint32_t>(d->entry_count) - 1) + " /Count " +
                    std::to_string(d->entry_count) + " >>");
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

void close_scratch(FILE** f) {
  if (*f != nullptr) std::fclose(*f);
  *f = nullptr;
}

}  // namespace

bool document_start(PdfDocument* d, PdfOutput* out, std::string* error) {
  *d = PdfDocument();
  d->out = out;
  d->pages_root = pdf_reserve(out);
  d->first_page.assign(kLastReportPage + 1, 0);
  d->first_height.assign(kLastReportPage + 1, 0);
  for (FILE** f : {&d->runs, &d->links, &d->entries}) {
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
  SheetObjects objects;
  if (d->leaf_kids.empty()) d->leaf = pdf_reserve(d->out);
  objects.parent = d->leaf;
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
  for (const OutlineEntry& e : reading->outline) add_entry(d, e, e.sheet == index ? place : d->open_block, e.sheet);
  reading->outline.clear();
  if (reading->block_open && reading->block_sheet == index) d->open_block = place;
  d->leaf_kids.push_back(objects.page);
  if (d->leaf_kids.size() == kLeafSize) write_leaf(d);
  return objects;
}

bool document_finish(PdfDocument* d, ReportReading* reading, std::string* error) {
  finish_report_reading(reading);
  for (const OutlineEntry& e : reading->outline) add_entry(d, e, d->open_block, e.sheet);
  reading->outline.clear();
  write_leaf(d);
  std::string kids;
  for (uint32_t k : d->leaves) kids += " " + pdf_ref(k);
  pdf_object_at(d->out, d->pages_root,
                "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(d->sheets) + " >>");
  write_links(d);
  uint32_t outline = write_outline(d);
  uint32_t labels = write_page_labels(d);
  std::string catalog = "<< /Type /Catalog /Pages " + pdf_ref(d->pages_root) + " /PageLabels " + pdf_ref(labels);
  if (outline != 0) catalog += " /Outlines " + pdf_ref(outline) + " /PageMode /UseOutlines";
  std::string info = "<< /Producer (gnpdf)";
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
  std::vector<uint32_t>().swap(d->first_page);
  std::vector<float>().swap(d->first_height);
}
