// Copying a drawing's pages object by object. Scalars are written as qpdf
// unparses them; arrays, dictionaries and streams are written here, so that
// every reference can take its new number. A page's own dictionary keeps
// what cairo gave it (media box, content, resources, group) under the
// document's parent, with the sheet's links.
#include "print/drawn_pages.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <deque>
#include <map>

namespace {

using Obj = QPDFObjectHandle;

// Stream data straight into the document.
class ToOutput : public Pipeline {
 public:
  explicit ToOutput(PdfOutput* out) : Pipeline("gnpdf output", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override {
    pdf_write(out_, reinterpret_cast<const char*>(data), len);
    bytes += len;
  }
  void finish() override {}
  size_t bytes = 0;

 private:
  PdfOutput* out_;
};

struct Copy {
  PdfOutput* out;
  CopiedObjects* copied;    // the source's objects, the document's numbers
  std::deque<Obj> pending;  // numbered, not yet written
};

uint32_t number_of(Copy* c, Obj o) {
  auto it = c->copied->numbers.find(o.getObjGen());
  if (it != c->copied->numbers.end()) return it->second;
  uint32_t n = pdf_reserve(c->out);
  c->copied->numbers[o.getObjGen()] = n;
  c->copied->added.push_back(o.getObjGen());
  c->pending.push_back(o);
  return n;
}

std::string name_text(const std::string& key) { return Obj::newName(key).unparse(); }

std::string direct_text(Copy* c, Obj o);

std::string value_text(Copy* c, Obj o) {
  if (o.isIndirect()) return pdf_ref(number_of(c, o));
  return direct_text(c, o);
}

std::string dictionary_text(Copy* c, Obj o, const char* skip = nullptr) {
  std::string text = "<<";
  for (const std::string& key : o.getKeys()) {
    if (skip != nullptr && key == skip) continue;
    text += " " + name_text(key) + " " + value_text(c, o.getKey(key));
  }
  return text + " >>";
}

std::string direct_text(Copy* c, Obj o) {
  if (o.isArray()) {
    std::string text = "[";
    for (Obj item : o.getArrayAsVector()) text += " " + value_text(c, item);
    return text + " ]";
  }
  if (o.isDictionary()) return dictionary_text(c, o);
  return o.unparse();
}

void write_pending(Copy* c) {
  while (!c->pending.empty()) {
    Obj o = c->pending.front();
    c->pending.pop_front();
    uint32_t n = c->copied->numbers[o.getObjGen()];
    if (!o.isStream()) {
      pdf_object_at(c->out, n, direct_text(c, o));
      continue;
    }
    Obj dict = o.getDict();
    long long length = dict.getKey("/Length").getIntValue();
    pdf_begin_object(c->out, n);
    pdf_write(c->out, dictionary_text(c, dict, "/Length").insert(2, " /Length " + std::to_string(length)));
    pdf_write(c->out, "\nstream\n");
    ToOutput pipe(c->out);
    o.pipeStreamData(&pipe, 0, qpdf_dl_none);
    if (static_cast<long long>(pipe.bytes) != length) c->out->failed = true;
    pdf_write(c->out, "\nendstream");
    pdf_end_object(c->out);
  }
}

}  // namespace

void copy_pages(const std::vector<Obj>& pages, const std::vector<SheetObjects>& sheets, PdfOutput* out,
                std::vector<std::string>* after_parent, CopiedObjects* copied) {
  CopiedObjects own;
  Copy c{out, copied != nullptr ? copied : &own, {}};
  for (size_t i = 0; i < pages.size(); ++i) {
    Obj page = pages[i];
    std::string text;
    for (const std::string& key : page.getKeys()) {
      if (key == "/Type" || key == "/Parent" || key == "/Annots") continue;
      text += " " + name_text(key) + " " + value_text(&c, page.getKey(key));
    }
    if (sheets[i].annots != 0) text += " /Annots " + pdf_ref(sheets[i].annots);
    text += " >>";
    if (after_parent != nullptr) {
      after_parent->push_back(text);
    } else {
      pdf_object_at(out, sheets[i].page, "<< /Type /Page /Parent " + pdf_ref(sheets[i].parent) + text);
    }
    write_pending(&c);
  }
}

bool copy_drawn_pages(FILE* drawing, const std::vector<SheetObjects>& sheets, PdfOutput* out,
                      std::string* error, std::vector<std::string>* after_parent) {
  try {
    QPDF q;
    q.setSuppressWarnings(true);
    q.processFile("drawing", drawing, false);
    std::vector<Obj> pages;
    for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(q).getAllPages()) pages.push_back(p.getObjectHandle());
    if (pages.size() != sheets.size()) {
      *error = "the drawing lacks pages";
      return false;
    }
    copy_pages(pages, sheets, out, after_parent);
  } catch (const std::exception& e) {
    *error = std::string("cannot read the drawing back: ") + e.what();
    return false;
  }
  return true;
}
