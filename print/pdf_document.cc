// The post-pass through qpdf. Cairo 1.16 draws text with embedded subsets
// well, but its page labels come out without a style, its links leave a
// dangling object, and a link to a later page gets no destination: so the
// links, labels and outline are all made here, on the finished drawing.
//
//   /PageLabels  ranges of /S /D /St n (a run of consecutive report pages),
//                or /P (n) for a sheet that repeats its predecessor's page
//                (the rest of a page longer than the paper)
//   /Annots      /Link, /Rect over the page number's cells, no border,
//                /Dest [sheet /XYZ null top null] of the named page's sheet
//   /Outlines    one flat list: a family block each, in report order, and
//                "Index"; each /Dest the line it names
//   /Info /Title the report's heading; the viewer shows it (DisplayDocTitle)
#include "print/pdf_document.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <memory>
#include <vector>

namespace {

using Obj = QPDFObjectHandle;

Obj destination(Obj page, float height, float top) {
  Obj dest = Obj::newArray();
  dest.appendItem(page);
  dest.appendItem(Obj::newName("/XYZ"));
  dest.appendItem(Obj::newNull());
  dest.appendItem(Obj::newReal(height - top, 2));
  dest.appendItem(Obj::newNull());
  return dest;
}

float page_height(Obj page) {
  Obj box = page.getKey("/MediaBox");
  if (!box.isArray() || box.getArrayNItems() != 4) return 792;
  return static_cast<float>(box.getArrayItem(3).getNumericValue());
}

void add_page_labels(QPDF& q, const std::vector<int>& pages) {
  Obj nums = Obj::newArray();
  for (size_t i = 0; i < pages.size(); ++i) {
    int label = pages[i] != 0 ? pages[i] : static_cast<int>(i) + 1;
    int before = i == 0 ? 0 : (pages[i - 1] != 0 ? pages[i - 1] : static_cast<int>(i));
    if (i > 0 && label == before + 1) continue;  // the range goes on
    Obj range = Obj::newDictionary();
    if (i > 0 && label == before) {
      range.replaceKey("/P", Obj::newString(std::to_string(label)));
    } else {
      range.replaceKey("/S", Obj::newName("/D"));
      range.replaceKey("/St", Obj::newInteger(label));
    }
    nums.appendItem(Obj::newInteger(static_cast<long long>(i)));
    nums.appendItem(range);
  }
  Obj labels = Obj::newDictionary();
  labels.replaceKey("/Nums", nums);
  q.getRoot().replaceKey("/PageLabels", q.makeIndirectObject(labels));
}

void add_links(QPDF& q, const std::vector<QPDFPageObjectHelper>& sheets, const ReportReading& r,
               const std::vector<int>& pages) {
  std::map<int, size_t> first_sheet;  // report page -> its first sheet
  for (size_t i = pages.size(); i-- > 0;) {
    if (pages[i] != 0) first_sheet[pages[i]] = i;
  }
  for (size_t i = 0; i < sheets.size() && i < r.links.size(); ++i) {
    if (r.links[i].empty()) continue;
    Obj page = sheets[i].getObjectHandle();
    float height = page_height(page);
    Obj annots = page.getKey("/Annots");
    if (!annots.isArray()) annots = Obj::newArray();
    for (const PageLink& link : r.links[i]) {
      auto target = first_sheet.find(link.target);
      if (target == first_sheet.end()) continue;  // a page this stream does not hold
      Obj to = sheets[target->second].getObjectHandle();
      Obj annot = Obj::newDictionary();
      annot.replaceKey("/Type", Obj::newName("/Annot"));
      annot.replaceKey("/Subtype", Obj::newName("/Link"));
      annot.replaceKey("/Rect", Obj::newArray(QPDFObjectHandle::Rectangle(
                                    link.x0, height - link.bottom, link.x1, height - link.top)));
      Obj border = Obj::newArray();
      for (int k = 0; k < 3; ++k) border.appendItem(Obj::newInteger(0));
      annot.replaceKey("/Border", border);
      annot.replaceKey("/Dest", destination(to, page_height(to), 0));
      annots.appendItem(q.makeIndirectObject(annot));
    }
    page.replaceKey("/Annots", annots);
  }
}

void add_outline(QPDF& q, const std::vector<QPDFPageObjectHelper>& sheets, const ReportReading& r) {
  std::vector<Obj> items;
  for (const OutlineEntry& e : r.outline) {
    if (e.sheet >= sheets.size()) continue;
    Obj page = sheets[e.sheet].getObjectHandle();
    Obj item = Obj::newDictionary();
    item.replaceKey("/Title", Obj::newUnicodeString(e.title));
    item.replaceKey("/Dest", destination(page, page_height(page), e.top));
    items.push_back(q.makeIndirectObject(item));
  }
  if (items.empty()) return;
  Obj outlines = q.makeIndirectObject(Obj::newDictionary());
  outlines.replaceKey("/Type", Obj::newName("/Outlines"));
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].replaceKey("/Parent", outlines);
    if (i > 0) items[i].replaceKey("/Prev", items[i - 1]);
    if (i + 1 < items.size()) items[i].replaceKey("/Next", items[i + 1]);
  }
  outlines.replaceKey("/First", items.front());
  outlines.replaceKey("/Last", items.back());
  outlines.replaceKey("/Count", Obj::newInteger(static_cast<long long>(items.size())));
  q.getRoot().replaceKey("/Outlines", outlines);
  q.getRoot().replaceKey("/PageMode", Obj::newName("/UseOutlines"));
}

void add_title(QPDF& q, const std::string& title) {
  if (title.empty()) return;
  Obj trailer = q.getTrailer();
  Obj info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    info = q.makeIndirectObject(Obj::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Title", Obj::newUnicodeString(title));
  Obj prefs = Obj::newDictionary();
  prefs.replaceKey("/DisplayDocTitle", Obj::newBool(true));
  q.getRoot().replaceKey("/ViewerPreferences", prefs);
}

}  // namespace

bool make_pdf_document(const std::string& drawing, const ReportReading& reading, std::string* pdf,
                       std::string* error) {
  try {
    QPDF q;
    q.processMemoryFile("drawing", drawing.data(), drawing.size());
    std::vector<QPDFPageObjectHelper> sheets = QPDFPageDocumentHelper(q).getAllPages();
    std::vector<int> pages = sheet_report_pages(reading);
    pages.resize(sheets.size(), 0);
    add_page_labels(q, pages);
    add_links(q, sheets, reading, pages);
    add_outline(q, sheets, reading);
    add_title(q, reading.title);
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setDeterministicID(true);
    w.setObjectStreamMode(qpdf_o_generate);
    w.write();
    std::shared_ptr<Buffer> bytes = w.getBufferSharedPointer();
    pdf->assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}
