// Reading the odd pass's PDF back: what gnpdf wrote there (print/
// pdf_document.h, DocumentForm::kOddPass) is what is read.
//
//   the sheets    the page tree, walked in order; a batch's pages'
//                 dictionaries copied (print/drawn_pages.h) under the
//                 merged document's numbers
//   report page   the sheet's label range in /PageLabels /Nums (one flat
//                 array, read once): << /S /D /St N >> or << /P (N) >>;
//                 another label (a sheet no footer followed) counts as none
//   links         /Annots: each /Link's /Rect and its named destination,
//                 the report page's number, (N)
//   outline       /Outlines, /First then /Next: /Title and /Dest [page /XYZ
//                 null top null]; the entries are in the order of their
//                 sheets (report order, the odd pages rising), so they are
//                 taken batch by batch as their pages come
//
// qpdf keeps every object it has read until it is done with the file, so
// the file is read anew for each batch (qpdf reads its table of objects
// again, and only what leads to the batch's pages): the memory is that
// table's and one batch's, whatever the file's length. The objects copied
// keep their numbers from batch to batch, so one that pages of two batches
// share is copied once.
#include "print/odd_pass_pages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "print/drawn_pages.h"

namespace {

using Obj = QPDFObjectHandle;

// Sheets copied at a time: one batch of the odd pass's own drawing, whose
// pages share their fonts.
constexpr size_t kBatchSheets = 512;
// Deeper than any page tree gnpdf writes (two levels) by far; a loop in a
// damaged tree ends here.
constexpr size_t kDeepestTree = 32;

bool is_name(Obj o, const char* name) { return o.isName() && o.getName() == name; }

// The number that `text` spells in decimal digits alone, else 0.
int number_of(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoi(text.c_str());
}

float number_or(Obj o, float otherwise) { return o.isNumber() ? static_cast<float>(o.getNumericValue()) : otherwise; }

// A label range: from sheet `first` on, every sheet `page` (same), or
// `page`, `page` + 1, ... (counting); page 0: no report page.
struct LabelRange {
  uint64_t first;
  int page;
  bool counting;
};

std::vector<LabelRange> label_ranges(Obj labels) {
  std::vector<LabelRange> ranges;
  Obj nums = labels.getKey("/Nums");
  for (int k = 0; nums.isArray() && k + 1 < nums.getArrayNItems(); k += 2) {
    Obj at = nums.getArrayItem(k), label = nums.getArrayItem(k + 1);
    if (!at.isInteger() || at.getIntValue() < 0 || !label.isDictionary()) continue;
    Obj style = label.getKey("/S"), prefix = label.getKey("/P"), start = label.getKey("/St");
    std::string p = prefix.isString() ? prefix.getUTF8Value() : "";
    LabelRange r{static_cast<uint64_t>(at.getIntValue()), 0, false};
    if (style.isNull()) {
      r.page = number_of(p);
    } else if (is_name(style, "/D") && p.empty()) {
      r.page = start.isInteger() ? number_of(std::to_string(start.getIntValue())) : 1;
      r.counting = true;
    }
    ranges.push_back(r);
  }
  return ranges;
}

std::vector<CopiedLink> links_of(Obj page) {
  std::vector<CopiedLink> links;
  Obj annots = page.getKey("/Annots");
  for (int k = 0; annots.isArray() && k < annots.getArrayNItems(); ++k) {
    Obj a = annots.getArrayItem(k);
    Obj rect = a.getKey("/Rect"), dest = a.getKey("/Dest");
    if (!is_name(a.getKey("/Subtype"), "/Link") || !dest.isString() || !rect.isArray() ||
        rect.getArrayNItems() != 4)
      continue;
    int target = number_of(dest.getUTF8Value());
    if (target == 0) continue;
    float x0 = number_or(rect.getArrayItem(0), 0), y0 = number_or(rect.getArrayItem(1), 0);
    float x1 = number_or(rect.getArrayItem(2), 0), y1 = number_or(rect.getArrayItem(3), 0);
    links.push_back(CopiedLink{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), target});
  }
  return links;
}

struct OddPassReading {
  std::vector<LabelRange> labels;
  size_t label = 0;       // the range of the next sheet
  uint64_t sheet = 0;     // sheets read
  QPDFObjGen next_entry;  // the outline entry to take next
  bool entries_left = false;
  CopiedObjects copied;  // what the batches copied
};

// The report page of the next sheet.
int next_report_page(OddPassReading* o) {
  const std::vector<LabelRange>& l = o->labels;
  while (o->label + 1 < l.size() && l[o->label + 1].first <= o->sheet) ++o->label;
  if (l.empty() || l[o->label].first > o->sheet || l[o->label].page == 0) return 0;
  const LabelRange& r = l[o->label];
  return r.counting ? number_of(std::to_string(static_cast<uint64_t>(r.page) + (o->sheet - r.first))) : r.page;
}

// The pages after the first `*skip` ones of the tree under `node`, until
// `pages` holds `count`; the subtrees before them skipped by their /Count.
void pages_of_tree(Obj node, uint64_t* skip, size_t count, std::vector<Obj>* pages, size_t depth) {
  if (depth > kDeepestTree) throw std::runtime_error("its page tree is too deep");
  Obj kids = node.getKey("/Kids");
  for (int k = 0; kids.isArray() && k < kids.getArrayNItems() && pages->size() < count; ++k) {
    Obj kid = kids.getArrayItem(k);
    if (is_name(kid.getKey("/Type"), "/Pages")) {
      Obj n = kid.getKey("/Count");
      uint64_t in_kid = n.isInteger() && n.getIntValue() > 0 ? static_cast<uint64_t>(n.getIntValue()) : 0;
      if (*skip >= in_kid) {
        *skip -= in_kid;
        continue;
      }
      pages_of_tree(kid, skip, count, pages, depth + 1);
    } else if (*skip > 0) {
      --*skip;
    } else {
      pages->push_back(kid);
    }
  }
}

// The outline entries on the batch's sheets, from the next one on, as
// long as each one's page is among them.
void take_entries(QPDF* q, OddPassReading* o, const std::map<QPDFObjGen, std::pair<uint64_t, SheetObjects>>& batch,
                  PdfDocument* d) {
  while (o->entries_left) {
    Obj item = q->getObjectByObjGen(o->next_entry);
    if (!item.isDictionary()) {
      o->entries_left = false;
      return;
    }
    Obj dest = item.getKey("/Dest");
    if (dest.isArray() && dest.getArrayNItems() >= 4) {
      auto at = batch.find(dest.getArrayItem(0).getObjGen());
      if (at == batch.end()) return;  // on a later batch's sheet
      Obj title = item.getKey("/Title");
      document_add_copied_entry(d, at->second.first, at->second.second.page, number_or(dest.getArrayItem(3), 0),
                                title.isString() ? title.getUTF8Value() : "");
    }
    Obj next = item.getKey("/Next");
    o->entries_left = next.isIndirect();
    if (o->entries_left) o->next_entry = next.getObjGen();
  }
}

// The next batch of sheets, read and copied; false when there were none.
// The first reading also checks the file and takes what it says once.
bool copy_batch(FILE* file, OddPassReading* o, PdfDocument* d, std::string* title, std::string* error) {
  QPDF q;
  q.setSuppressWarnings(true);
  q.processFile("the odd pages' PDF", file, false);
  Obj root = q.getRoot();
  if (o->sheet == 0) {
    Obj info = q.getTrailer().getKey("/Info");
    Obj pass = info.isDictionary() ? info.getKey(kOddPassKey) : Obj::newNull();
    if (!pass.isString() || pass.getUTF8Value() != kOddPassValue) {
      *error = "it is not the odd pages' PDF of a two-sided run";
      return false;
    }
    Obj t = info.getKey("/Title");
    if (t.isString()) *title = t.getUTF8Value();
    o->labels = label_ranges(root.getKey("/PageLabels"));
    Obj entry = root.getKey("/Outlines").getKey("/First");
    o->entries_left = entry.isIndirect();
    if (o->entries_left) o->next_entry = entry.getObjGen();
  }
  uint64_t skip = o->sheet;
  std::vector<Obj> pages;
  pages_of_tree(root.getKey("/Pages"), &skip, kBatchSheets, &pages, 0);
  if (pages.empty()) return false;
  std::vector<SheetObjects> sheets;
  std::map<QPDFObjGen, std::pair<uint64_t, SheetObjects>> batch;
  for (Obj& p : pages) {
    Obj box = p.getKey("/MediaBox");
    float height = box.isArray() && box.getArrayNItems() == 4 ? number_or(box.getArrayItem(3), 0) : 0;
    SheetObjects s = document_add_copied_sheet(d, next_report_page(o), height, links_of(p));
    ++o->sheet;
    sheets.push_back(s);
    if (p.isIndirect()) batch[p.getObjGen()] = {d->sheets - 1, s};
  }
  take_entries(&q, o, batch, d);
  std::vector<std::string> texts;
  copy_pages(pages, sheets, d->out, &texts, &o->copied);
  o->copied.added.clear();
  for (size_t i = 0; i < sheets.size(); ++i) document_keep_page(d, sheets[i].page, texts[i]);
  return pages.size() == kBatchSheets;
}

}  // namespace

bool copy_odd_pass_pages(FILE* file, PdfDocument* d, std::string* title, std::string* error) {
  OddPassReading o;
  error->clear();
  try {
    while (copy_batch(file, &o, d, title, error)) {
    }
  } catch (const std::exception& e) {
    *error = e.what();
  }
  if (!error->empty()) return false;
  if (d->sheets == 0) {
    *error = "it holds no pages";
    return false;
  }
  return true;
}
