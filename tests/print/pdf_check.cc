// PDF reading for the tests: poppler's command-line tools for the text and
// the word boxes, libqpdf for the document structure.
#include "pdf_check.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "testing/scratch_folder.h"

ShellRun run_command(const std::string& command) {
  ScratchFolder capture("command");
  ShellRun r = run_shell("{ " + command + "\n}", capture.at("out"), capture.at("err"));
  std::fputs(r.err.c_str(), stderr);
  return r;
}

std::vector<std::string> normalised_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string out;
    for (char c : line) {
      if (c == ' ' || c == '\r' || c == '\t') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty()) lines.push_back(out);
  }
  return lines;
}

namespace {

std::string attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return tag.substr(at, tag.find('"', at) - at);
}

std::string unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                                          {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& e : entities) {
    for (size_t p = s.find(e.first); p != std::string::npos; p = s.find(e.first, p + 1))
      s.replace(p, std::string(e.first).size(), e.second);
  }
  return s;
}

// pdftotext -bbox: <page ...> then <word xMin= yMin= xMax= yMax=>text</word>.
std::vector<std::vector<Word>> read_words(const std::string& path) {
  std::vector<std::vector<Word>> pages;
  std::string html = run_command("pdftotext -bbox '" + path + "' -").out;
  for (size_t p = html.find('<'); p != std::string::npos; p = html.find('<', p + 1)) {
    if (html.compare(p, 6, "<page ") == 0) pages.emplace_back();
    if (html.compare(p, 6, "<word ") != 0 || pages.empty()) continue;
    size_t close = html.find('>', p);
    std::string tag = html.substr(p, close - p);
    size_t end = html.find("</word>", close);
    pages.back().push_back(Word{unescape(html.substr(close + 1, end - close - 1)), std::atof(attribute(tag, "xMin").c_str()),
                                std::atof(attribute(tag, "yMin").c_str()), std::atof(attribute(tag, "xMax").c_str()),
                                std::atof(attribute(tag, "yMax").c_str())});
  }
  return pages;
}

}  // namespace

PdfView read_pdf(const std::string& path) {
  PdfView view;
  std::string text = run_command("pdftotext -layout '" + path + "' -").out;
  std::vector<std::vector<Word>> words = read_words(path);
  QPDF q;
  q.processFile(path.c_str());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
  std::map<QPDFObjGen, int> index;
  for (size_t i = 0; i < pages.size(); ++i) index[pages[i].getObjectHandle().getObjGen()] = static_cast<int>(i);
  QPDFPageLabelDocumentHelper labels(q);
  size_t at = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    PdfPage page;
    size_t ff = text.find('\f', at);
    page.lines = normalised_lines(text.substr(at, ff == std::string::npos ? std::string::npos : ff - at));
    at = ff == std::string::npos ? text.size() : ff + 1;
    if (i < words.size()) page.words = words[i];
    QPDFObjectHandle label = labels.getLabelForPage(static_cast<long long>(i));
    if (label.isDictionary()) {
      if (label.getKey("/P").isString()) page.label = label.getKey("/P").getUTF8Value();
      if (label.getKey("/S").isName() && label.getKey("/S").getName() == "/D")
        page.label += std::to_string(label.getKey("/St").isInteger() ? label.getKey("/St").getIntValue() : 1);
    }
    QPDFObjectHandle obj = pages[i].getObjectHandle();
    double height = obj.getKey("/MediaBox").getArrayItem(3).getNumericValue();
    QPDFObjectHandle annots = obj.getKey("/Annots");
    for (int k = 0; annots.isArray() && k < annots.getArrayNItems(); ++k) {
      QPDFObjectHandle a = annots.getArrayItem(k);
      if (!a.getKey("/Subtype").isName() || a.getKey("/Subtype").getName() != "/Link") continue;
      QPDFObjectHandle r = a.getKey("/Rect"), dest = a.getKey("/Dest");
      int target = -1;
      if (dest.isArray() && index.count(dest.getArrayItem(0).getObjGen())) target = index[dest.getArrayItem(0).getObjGen()];
      page.links.push_back(PdfPage::Link{r.getArrayItem(0).getNumericValue(), height - r.getArrayItem(3).getNumericValue(),
                                         r.getArrayItem(2).getNumericValue(), height - r.getArrayItem(1).getNumericValue(),
                                         target});
    }
    view.pages.push_back(page);
  }
  for (QPDFOutlineObjectHelper& o : QPDFOutlineDocumentHelper(q).getTopLevelOutlines()) {
    QPDFObjectHandle dest = o.getDestPage();
    int page = index.count(dest.getObjGen()) ? index[dest.getObjGen()] : -1;
    view.outline.emplace_back(o.getTitle(), page);
  }
  QPDFObjectHandle info = q.getTrailer().getKey("/Info");
  if (info.isDictionary() && info.getKey("/Title").isString()) view.title = info.getKey("/Title").getUTF8Value();
  return view;
}

int footer_number(const PdfPage& page) {
  for (const std::string& line : page.lines) {
    if (line.compare(0, 5, "Page ") == 0) return std::atoi(line.c_str() + 5);
  }
  return 0;
}

const Language kLanguages[2] = {
    {"escp", "GN_TREES.CFG.escp", {"\x1b@", std::string("\x1b" "C") + char(66), "\x1bP\x12", "\x0f"}},
    {"pcl", "GN_TREES.CFG.pcl", {"\x1b" "E", "\x1b&l0E", "\x1b&l66F", "\x1b(s10H\x1b(s0B", "\x1b(s16.67H"}},
};

void write_example_config(TreesFolder& f, const Language& language, const std::string& data) {
  std::string cfg = read_whole_file(std::string(GN_DOCS_DIR) + "/" + language.config);
  cfg = std::regex_replace(cfg, std::regex("@SAMPLE@"), data);
  cfg = std::regex_replace(cfg, std::regex("@PAGES@"), f.dir + "/pages");
  write_whole_file(f.dir + "/bin/GN_TREES.CFG", cfg);
}

std::vector<std::vector<std::string>> expected_pages(std::string pages, const Language& language) {
  for (const std::string& c : language.controls) {
    for (size_t p = pages.find(c); p != std::string::npos; p = pages.find(c, p)) pages.erase(p, c.size());
  }
  std::vector<std::vector<std::string>> out;
  size_t at = 0;
  for (size_t ff = pages.find('\f'); ff != std::string::npos; ff = pages.find('\f', at)) {
    out.push_back(normalised_lines(pages.substr(at, ff - at)));
    at = ff + 1;
  }
  return out;
}

std::string sh_quoted(const std::string& s) { return "'" + s + "'"; }
