// Finding the report's structure again on printed sheets, with the texts
// and columns the report writes its pages with (report/page_columns.h).
#include "print/report_reading.h"

#include <cstring>

#include "platform/code_page.h"
#include "print/print_head.h"
#include "report/page_columns.h"

namespace {

constexpr size_t npos = std::string::npos;

bool starts_with(const std::string& s, const char* prefix, size_t at = 0) {
  size_t n = std::strlen(prefix);
  return s.size() >= at + n && s.compare(at, n, prefix) == 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string rtrim(std::string s, const char* chars = " ") {
  size_t end = s.find_last_not_of(chars);
  s.erase(end == npos ? 0 : end + 1);
  return s;
}

// Digits at s[at..]: their value (0 when none) and where they end.
int number_at(const std::string& s, size_t at, size_t* end) {
  int value = 0;
  size_t i = at;
  while (i < s.size() && is_digit(s[i]) && i - at < 6) value = value * 10 + (s[i++] - '0');
  *end = i;
  return i == at ? 0 : value;
}

float line_top(const PrintedLine& line) { return line.baseline - kBaselineDrop; }

PageLink link_over(const PrintedLine& line, size_t from, size_t to, int target) {
  const PrintedChar& a = line.chars[from];
  const PrintedChar& b = line.chars[to - 1];
  return PageLink{a.x, line_top(line), b.x + b.width, line.baseline + 3.0f, target};
}

// True when `rest` can be what save_line moved to the next line from a line
// whose first part is `first`: it broke the line at the last blank or comma
// in columns 0..72, so the text after the break holds none before column 73.
bool is_wrap_of(const std::string& first, const std::string& rest) {
  size_t b = first.size();
  if (b >= kSpouseLineWidth || b + 1 + rest.size() <= kSpouseLineWidth) return false;
  for (size_t k = 0; k + b + 1 < kSpouseLineWidth && k < rest.size(); ++k) {
    if (rest[k] == ' ' || rest[k] == ',') return false;
  }
  return true;
}

// A family's first parent line: "FATHER: "/"MOTHER: " name, padded, then
// "PARENTS' MRIN: " mrin and ", page " page. save_line may have wrapped it
// (at a blank or a comma, which is dropped), so that the end stands on the
// next line after 37 blanks, the page number alone there at worst.
void read_parents_reference(const PrintedPage& page, size_t li, const std::vector<std::string>& texts,
                            std::vector<PageLink>* links) {
  const std::string& text = texts[li];
  if (!starts_with(text, kFatherLabel) && !starts_with(text, kMotherLabel)) return;
  // The characters in reading order: (line, column), with the dropped
  // break character standing between the two lines.
  struct Place { size_t line, column; };
  std::vector<Place> places;
  std::string joined = rtrim(text);
  for (size_t c = 0; c < joined.size(); ++c) places.push_back({li, c});
  bool wrapped = false;
  if (li + 1 < texts.size()) {
    const std::string& next = texts[li + 1];
    if (next.size() > kWrapIndent && next.find_first_not_of(' ') >= kWrapIndent &&
        is_wrap_of(text, next.substr(kWrapIndent))) {
      wrapped = true;
      std::string rest = rtrim(next.substr(kWrapIndent));
      places.push_back({npos, npos});
      joined += '\x01';
      for (size_t c = 0; c < rest.size(); ++c) places.push_back({li + 1, kWrapIndent + c});
      joined += rest;
    }
  }
  for (char sep : {' ', ','}) {
    std::string t = joined;
    if (wrapped) t[t.find('\x01')] = sep;
    size_t d = t.size();
    while (d > 0 && is_digit(t[d - 1])) --d;
    size_t label = std::strlen(kParentsPageLabel);
    if (d == t.size() || d < label || t.compare(d - label, label, kParentsPageLabel) != 0) continue;
    if (t.find(kParentsMrinLabel) == npos) continue;
    size_t end;
    int target = number_at(t, d, &end);
    const Place& first = places[d];
    const Place& last = places[t.size() - 1];
    if (first.line != last.line || target == 0) return;
    links->push_back(link_over(page.lines[first.line], first.column, last.column + 1, target));
    return;
  }
}

void read_spouse_reference(const PrintedLine& line, const std::string& text,
                           std::vector<PageLink>* links) {
  if (text.size() < kSpouseLineWidth || text.find(kSpouseLabel) == npos ||
      text.find(kSpouseLabel) >= kSpouseMrinTo)
    return;
  size_t digits;
  int target = parse_page_reference(text.substr(kPageRefColumn, kPageRefWidth), &digits);
  if (target == 0) return;
  size_t from = kPageRefColumn + digits, to = from;
  while (to < kPageRefColumn + kPageRefWidth && is_digit(text[to])) ++to;
  links->push_back(link_over(line, from, to, target));
}

bool is_index_heading(const std::string& text) {
  return starts_with(text, kIndexNameHeading) &&
         starts_with(text, kIndexColumnsHeading, kIndexNameHeadingWidth + 1);
}

void close_block(ReportReading* r) {
  if (!r->block_open) return;
  r->block_open = false;
  std::string title = "MRIN " + r->block_mrin;
  std::string names = r->block_husband;
  if (!r->block_wife.empty()) names += (names.empty() ? "" : " & ") + r->block_wife;
  if (!names.empty()) title += ": " + names;
  r->outline.push_back(OutlineEntry{cp437_to_utf8(title), r->block_sheet, r->block_top});
}

// "HUSBAND " or "WIFE " and the name, without "has other marriages".
std::string spouse_name(const std::string& text, const char* label) {
  std::string name = rtrim(text.substr(std::strlen(label)));
  size_t n = std::strlen(kOtherMarriagesLabel);
  if (name.size() >= n && name.compare(name.size() - n, n, kOtherMarriagesLabel) == 0)
    name = rtrim(name.substr(0, name.size() - n));
  return name;
}

void read_outline_line(const std::string& text, size_t sheet, float top, ReportReading* r) {
  if (starts_with(text, kFamilyMrinLabel)) {
    close_block(r);
    size_t end;
    int mrin = number_at(text, std::strlen(kFamilyMrinLabel), &end);
    if (mrin == 0) return;
    r->block_open = true;
    r->block_mrin = std::to_string(mrin);
    r->block_husband.clear();
    r->block_wife.clear();
    r->block_sheet = sheet;
    r->block_top = top;
  } else if (!r->block_open) {
    return;
  } else if (starts_with(text, kHusbandLabel) && r->block_husband.empty()) {
    r->block_husband = spouse_name(text, kHusbandLabel);
  } else if (starts_with(text, kWifeLabel) && r->block_wife.empty()) {
    r->block_wife = spouse_name(text, kWifeLabel);
  } else if (starts_with(text, kChildrenLabel)) {
    close_block(r);
  }
}

}  // namespace

int footer_page_number(const std::string& text) {
  size_t blanks = kFooterLabelWidth - std::strlen(kFooterLabel);
  if (text.size() <= kFooterLabelWidth + 1 || text.find_first_not_of(' ') != blanks ||
      !starts_with(text, kFooterLabel, blanks) || text[kFooterLabelWidth] != ' ')
    return 0;
  size_t end;
  int page = number_at(text, kFooterLabelWidth + 1, &end);
  return end < text.size() && text[end] != ' ' ? 0 : page;
}

int parse_page_reference(const std::string& seven, size_t* digits) {
  // ", p " and up to three digits, ",p " and four, ",p" and five.
  if (seven.size() != kPageRefWidth || seven[0] != ',') return 0;
  size_t at = seven[1] == ' ' ? 2 : 1;
  if (seven[at] != 'p') return 0;
  ++at;
  if (at < seven.size() && seven[at] == ' ') ++at;
  size_t end;
  int page = number_at(seven, at, &end);
  if (page == 0 || seven.find_first_not_of(' ', end) != npos) return 0;
  *digits = at;
  return page;
}

bool parse_index_entry(const std::string& text, IndexEntryColumns* out) {
  // name (52 columns or longer), child page, parent page and rin in 6
  // columns each, the mrin or nothing. A name is "... -RIN", which tells a
  // longer name's end; a name cut short of its Rin is taken at 52 columns.
  auto field = [&text](size_t at, bool required, int* value) {
    if (at + kIndexNumberWidth > text.size()) return false;
    size_t end;
    *value = number_at(text, at, &end);
    if (end == at) return !required && text.compare(at, kIndexNumberWidth, std::string(kIndexNumberWidth, ' ')) == 0;
    return text.find_first_not_of(' ', end) >= at + kIndexNumberWidth;
  };
  auto try_at = [&](size_t base, bool check_rin) {
    int child, parent, rin;
    if (!field(base, false, &child) || !field(base + kIndexNumberWidth, false, &parent) ||
        !field(base + 2 * kIndexNumberWidth, true, &rin))
      return false;
    std::string tail = rtrim(text.substr(base + 3 * kIndexNumberWidth));
    for (char c : tail) {
      if (!is_digit(c)) return false;
    }
    if (check_rin) {
      std::string name = rtrim(text.substr(0, base), " -");
      std::string suffix = "-" + std::to_string(rin);
      if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    }
    out->child_page = child;
    out->parent_page = parent;
    out->child_column = child ? base : npos;
    out->parent_column = parent ? base + kIndexNumberWidth : npos;
    return true;
  };
  for (size_t base = kIndexNameWidth; base + 3 * kIndexNumberWidth <= text.size(); ++base) {
    if (try_at(base, true)) return true;
  }
  return try_at(kIndexNameWidth, false);
}

SheetReading read_report_sheet(const PrintedPage& page, ReportReading* r) {
  size_t sheet = r->sheets++;
  SheetReading result;
  std::vector<PageLink>& links = result.links;
  std::vector<std::string> texts;
  texts.reserve(page.lines.size());
  for (const PrintedLine& line : page.lines) texts.push_back(line_text(line));
  bool index_page = false;
  for (size_t li = 0; li < texts.size(); ++li) {
    const std::string& text = texts[li];
    const PrintedLine& line = page.lines[li];
    if (int n = footer_page_number(text)) {
      result.footer = n;
      continue;
    }
    if (r->title.empty()) {
      size_t at = kHeadingLabelWidth - std::strlen(kHeadingLabel);
      if (text.find_first_not_of(' ') == at && starts_with(text, kHeadingLabel, at))
        r->title = cp437_to_utf8(rtrim(text.substr(at)));
    }
    if (is_index_heading(text)) {
      close_block(r);
      index_page = true;
      if (!r->index_seen) r->outline.push_back(OutlineEntry{kIndexEntryTitle, sheet, line_top(line)});
      r->index_seen = true;
      continue;
    }
    if (index_page) {
      IndexEntryColumns e;
      if (parse_index_entry(text, &e)) {
        auto add = [&](size_t column, int target) {
          if (column == npos) return;
          size_t to = column;
          while (to < text.size() && is_digit(text[to])) ++to;
          links.push_back(link_over(line, column, to, target));
        };
        add(e.child_column, e.child_page);
        add(e.parent_column, e.parent_page);
      }
      continue;
    }
    read_outline_line(text, sheet, line_top(line), r);
    read_spouse_reference(line, text, &links);
    read_parents_reference(page, li, texts, &links);
  }
  return result;
}

void finish_report_reading(ReportReading* r) { close_block(r); }
