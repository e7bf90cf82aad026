// Reading the odd pass's PDF back: what gnpdf wrote there (print/
// pdf_document.h, DocumentForm::kOddPass) is what is read.
//
//   the sheets    the page tree, in order; a batch found by the subtrees'
//                 /Count, its pages' dictionaries copied (print/
//                 drawn_pages.h) under the merged document's numbers
//   report page   the sheet's label: << /S /D /St N >> or << /P (N) >>;
//                 another label (a sheet no footer followed) counts as none
//   links         /Annots: each /Link's /Rect and its named destination,
//                 the report page's number, (N)
//   outline       /Outlines, /First then /Next: /Title and /Dest [page /XYZ
//                 null top null]; the entries are in the order of their
//                 sheets (report order, the odd pages rising), so they are
//                 taken batch by batch as their pages come
#include "print/odd_pass_pages.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <vector>

#include "print/drawn_pages.h"

namespace {

using Obj = QPDFObjectHandle;

// Sheets read back at a time: one batch of the odd pass's own drawing.
constexpr size_t kBatchSheets = 512;
// Deeper than any page tree gnpdf writes (two levels) by far; a loop in a
// damaged tree ends here.
constexpr int kDeepestTree = 32;

bool is_name(Obj o, const char* name) { return o.isName() && o.getName() == name; }

// The number that `text` spells in decimal digits alone, else 0.
int number_of(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::atoi(text.c_str());
}

// The pages after the first `*skip` ones of the tree under `node`, until
// `pages` holds `count`; the subtrees before them skipped by their /Count.
void pages_of_tree(Obj node, uint64_t* skip, size_t count, std::vector<Obj>* pages, int depth) {
  if (depth > kDeepestTree) throw std::runtime_error("the page tree is too deep");
  Obj kids = node.getKey("/Kids");
  if (!kids.isArray()) return;
  for (int k = 0; k < kids.getArrayNItems() && pages->size() < count; ++k) {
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

// The report page a label names.
int report_page_of(Obj label) {
  if (!label.isDictionary()) return 0;
  Obj style = label.getKey("/S"), prefix = label.getKey("/P"), start = label.getKey("/St");
  std::string p = prefix.isString() ? prefix.getUTF8Value() : "";
  if (style.isNull()) return number_of(p);
  if (is_name(style, "/D") && p.empty()) return start.isInteger() ? number_of(std::to_string(start.getIntValue())) : 1;
  return 0;
}

float number_or(Obj o, float otherwise) { return o.isNumber() ? static_cast<float>(o.getNumericValue()) : otherwise; }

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
  bool started = false;
  uint64_t total = 0;        // sheets in the file
  QPDFObjGen next_entry;     // the outline entry to take next
  bool entries_left = false;
};

// The outline entries on the batch's sheets, from the next one on, as
// long as each one's page is among them.
void take_entries(QPDF* q, OddPassReading* o, const std::map<QPDFObjGen, std::pair<uint64_t, SheetObjects>>& batch,
                  const std::vector<float>& heights, uint64_t first_sheet, PdfDocument* d) {
  while (o->entries_left) {
    Obj item = q->getObjectByObjGen(o->next_entry);
    if (!item.isDictionary()) {
      o->entries_left = false;
      return;
    }
    Obj dest = item.getKey("/Dest");
    if (dest.isArray() && dest.getArrayNItems() >= 1) {
      auto at = batch.find(dest.getArrayItem(0).getObjGen());
      if (at == batch.end()) return;  // on a later batch's sheet
      uint64_t sheet = at->second.first;
      float top = heights[sheet - first_sheet];
      if (dest.getArrayNItems() >= 4) top = number_or(dest.getArrayItem(3), top);
      Obj title = item.getKey("/Title");
      document_add_copied_entry(d, sheet, at->second.second.page, top, title.isString() ? title.getUTF8Value() : "");
    }
    Obj next = item.getKey("/Next");
    o->entries_left = next.isIndirect();
    if (o->entries_left) o->next_entry = next.getObjGen();
  }
}

// One batch from sheet `first`: false when the file has no more.
bool copy_batch(FILE* file, uint64_t first, OddPassReading* o, PdfDocument* d, std::string* title,
                std::string* error) {
  QPDF q;
  q.setSuppressWarnings(true);
  q.processFile("the odd pages' PDF", file, false);
  if (!o->started) {
    Obj info = q.getTrailer().getKey("/Info");
    Obj pass = info.isDictionary() ? info.getKey(kOddPassKey) : Obj::newNull();
    if (!pass.isString() || pass.getUTF8Value() != kOddPassValue) {
      *error = "it is not the odd pages' PDF of a two-sided run";
      return false;
    }
    Obj t = info.getKey("/Title");
    if (t.isString()) *title = t.getUTF8Value();
    Obj count = q.getRoot().getKey("/Pages").getKey("/Count");
    o->total = count.isInteger() && count.getIntValue() > 0 ? static_cast<uint64_t>(count.getIntValue()) : 0;
    Obj entry = q.getRoot().getKey("/Outlines").getKey("/First");
    o->entries_left = entry.isIndirect();
    if (o->entries_left) o->next_entry = entry.getObjGen();
    o->started = true;
  }
  uint64_t skip = first;
  std::vector<Obj> pages;
  pages_of_tree(q.getRoot().getKey("/Pages"), &skip, kBatchSheets, &pages, 0);
  if (pages.empty()) return false;
  QPDFPageLabelDocumentHelper labels(q);
  std::vector<SheetObjects> sheets;
  std::vector<float> heights;
  std::map<QPDFObjGen, std::pair<uint64_t, SheetObjects>> batch;
  const uint64_t first_sheet = d->sheets;
  for (size_t i = 0; i < pages.size(); ++i) {
    Obj box = pages[i].getKey("/MediaBox");
    float height = box.isArray() && box.getArrayNItems() == 4 ? number_or(box.getArrayItem(3), 0) : 0;
    int page = labels.hasPageLabels() ? report_page_of(labels.getLabelForPage(static_cast<long long>(first + i))) : 0;
    SheetObjects s = document_add_copied_sheet(d, page, height, links_of(pages[i]));
    sheets.push_back(s);
    heights.push_back(height);
    batch[pages[i].getObjGen()] = {d->sheets - 1, s};
  }
  take_entries(&q, o, batch, heights, first_sheet, d);
  std::vector<std::string> texts;
  copy_pages(pages, sheets, d->out, &texts);
  for (size_t i = 0; i < sheets.size(); ++i) document_keep_page(d, sheets[i].page, texts[i]);
  return pages.size() == kBatchSheets;
}

}  // namespace

bool copy_odd_pass_pages(FILE* file, PdfDocument* d, std::string* title, std::string* error) {
  OddPassReading o;
  error->clear();
  try {
    for (uint64_t first = 0; copy_batch(file, first, &o, d, title, error); first += kBatchSheets) {
      if (first + kBatchSheets >= o.total) break;
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  if (!error->empty()) return false;
  if (d->sheets == 0) {
    *error = "it holds no pages";
    return false;
  }
  return true;
}
