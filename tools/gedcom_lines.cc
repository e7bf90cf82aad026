// GEDCOM lines and values.
#include "tools/gedcom_lines.h"

#include "platform/code_page.h"

std::string gedcom_value(const std::string& pc_text, bool* replaced) {
  std::string value;
  value.reserve(pc_text.size() + pc_text.size() / 4);
  for (unsigned char b : pc_text) {
    if ((b < 0x20 && b != '\t') || b == 0x7F) {
      append_utf8(&value, 0xFFFD);
      *replaced = true;
    } else if (b < 0x80) {
      value += static_cast<char>(b);
    } else {
      append_utf8(&value, cp437_to_unicode(b));
    }
  }
  if (!value.empty() && value[0] == '@') value.insert(0, 1, '@');
  return value;
}

namespace {

void put_level_tag(std::string* out, int level, const char* tag) {
  out->append(std::to_string(level));
  *out += ' ';
  out->append(tag);
}

void put_xref(std::string* out, char prefix, uint32_t number) {
  *out += '@';
  *out += prefix;
  out->append(std::to_string(number));
  *out += '@';
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where to cut `text` from `from` so that the piece has at most `room`
// bytes: a character boundary, and if one can be found, one with no blank on
// either side and no '@' after it.
size_t cut_point(const std::string& text, size_t from, size_t room) {
  size_t end = from + room;
  if (end >= text.size()) return text.size();
  size_t cut = end;
  while (cut > from && continuation_byte(text[cut])) --cut;
  size_t boundary = cut;  // the last character boundary that fits
  for (; cut > from + 1; --cut) {
    if (continuation_byte(text[cut])) continue;
    char before = text[cut - 1], after = text[cut];
    if (before != ' ' && after != ' ' && after != '@') return cut;
  }
  return boundary > from ? boundary : end;
}

}  // namespace

void gedcom_line(std::string* out, int level, const char* tag, const std::string& value) {
  put_level_tag(out, level, tag);
  if (!value.empty()) {
    *out += ' ';
    out->append(value);
  }
  out->append("\r\n");
}

void gedcom_record(std::string* out, char prefix, uint32_t number, const char* tag) {
  out->append("0 ");
  put_xref(out, prefix, number);
  *out += ' ';
  out->append(tag);
  out->append("\r\n");
}

void gedcom_pointer(std::string* out, int level, const char* tag, char prefix, uint32_t number) {
  put_level_tag(out, level, tag);
  *out += ' ';
  put_xref(out, prefix, number);
  out->append("\r\n");
}

void gedcom_text(std::string* out, int level, const char* tag,
                 const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const char* first_tag = i == 0 ? tag : "CONT";
    int first_level = i == 0 ? level : level + 1;
    size_t at = 0;
    bool first = true;
    do {
      const char* t = first ? first_tag : "CONC";
      int l = first ? first_level : level + 1;
      // level, blank, tag, blank before the value, CR LF
      size_t fixed = std::to_string(l).size() + 1 + std::char_traits<char>::length(t) + 1 + 2;
      size_t cut = cut_point(line, at, kGedcomLineLimit - fixed);
      gedcom_line(out, l, t, line.substr(at, cut - at));
      at = cut;
      first = false;
    } while (at < line.size());
  }
}
