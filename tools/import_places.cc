// PLAC values to four place levels (rules in import_places.h).
#include "tools/import_places.h"

#include <vector>

#include "dbase/record_layout.h"
#include "tools/import_text.h"

namespace {

// Long words of place names in their usual short forms.
std::string shortened_words(const std::string& level) {
  struct Short {
    const char* word;
    const char* short_form;
  } const kShort[] = {
      {"County", "Co."}, {"Township", "Twp."}, {"Saint", "St."}, {"Sainte", "Ste."},
      {"Mount", "Mt."},  {"Fort", "Ft."},
  };
  std::string out, word;
  auto flush = [&](char after) {
    for (const Short& s : kShort) {
      if (word == s.word) word = s.short_form;
    }
    out += word;
    if (after != 0) out += after;
    word.clear();
  };
  for (char c : level) {
    if (c == ' ' || c == '-') {
      flush(c);
    } else {
      word += c;
    }
  }
  flush(0);
  return out;
}

}  // namespace

PlaceLevels place_levels(const std::string& pc_place) {
  PlaceLevels p;
  std::vector<std::string> levels;
  size_t start = 0;
  while (true) {
    size_t comma = pc_place.find(',', start);
    levels.push_back(squeeze_blanks(std::string_view(pc_place).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  while (levels.size() > 1 && levels.back().empty() && levels.size() > 4) levels.pop_back();
  if (levels.size() > 4) {
    std::vector<std::string> named;
    for (const std::string& l : levels) {
      if (!l.empty()) named.push_back(l);
    }
    if (named.size() > 4) named = {named[0], named[1], named[named.size() - 2], named.back()};
    levels = named;
    p.whole = false;
  }
  for (size_t i = 0; i < levels.size() && i < 4; ++i) {
    std::string& l = p.level[i];
    l = levels[i];
    if (l.size() > kNameTextSize) {
      l = shortened_words(l);
      if (l.size() > kNameTextSize) l = cut_at_word(l, kNameTextSize);
      p.whole = false;
    }
  }
  return p;
}
