// NAME values to the four name parts (rules in import_names.h).
#include "tools/import_names.h"

#include <vector>

#include "dbase/record_layout.h"
#include "tools/import_text.h"

NameValue split_name_value(const std::string& value) {
  NameValue n;
  size_t open = value.find('/');
  if (open == std::string::npos) {
    n.before = squeeze_blanks(value);
    return n;
  }
  size_t close = value.find('/', open + 1);
  n.has_surname = true;
  n.before = squeeze_blanks(std::string_view(value).substr(0, open));
  if (close == std::string::npos) {
    n.surname = squeeze_blanks(std::string_view(value).substr(open + 1));
  } else {
    n.surname = squeeze_blanks(std::string_view(value).substr(open + 1, close - open - 1));
    n.after = squeeze_blanks(std::string_view(value).substr(close + 1));
  }
  return n;
}

NameParts name_parts(const std::string& given, const std::string& surname) {
  NameParts p;
  std::vector<std::string> words;
  size_t i = 0;
  while (i < given.size()) {
    size_t end = given.find(' ', i);
    if (end == std::string::npos) end = given.size();
    if (end > i) words.push_back(given.substr(i, end - i));
    i = end + 1;
  }
  for (size_t w = 0; w < words.size(); ++w) {
    std::string& part = p.given[w < 3 ? w : 2];
    if (!part.empty()) part += ' ';
    part += words[w];
  }
  for (std::string& part : p.given) {
    if (part.size() > kNameTextSize) {
      part = cut_at_word(part, kNameTextSize);
      p.cut = true;
    }
  }
  p.surname = surname;
  if (p.surname.size() > kNameTextSize) {
    p.surname = cut_at_word(p.surname, kNameTextSize);
    p.cut = true;
  }
  return p;
}

std::string name_parts_text(const NameParts& parts) {
  std::string text;
  for (const std::string& g : parts.given) {
    if (g.empty()) continue;
    if (!text.empty()) text += ' ';
    text += g;
  }
  if (!parts.surname.empty()) {
    if (!text.empty()) text += ' ';
    text += "/" + parts.surname + "/";
  }
  return text;
}
