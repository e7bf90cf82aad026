// Name records made GEDCOM values once each.
#include "tools/gedcom_name_texts.h"

#include <cstring>

#include "dbase/name_format.h"
#include "tools/gedcom_lines.h"

const GedcomNameText& make_gedcom_name_text(GedcomNameTexts* texts, uint16_t n) {
  if (texts->made.size() <= n) texts->made.resize(size_t{n} + 1, nullptr);
  GedcomNameText t;
  char stored[kNameTextSize];
  size_t end = name_record_text(n, stored), begin = 0;
  while (begin < end && stored[begin] == ' ') ++begin;
  while (end > begin && stored[end - 1] == ' ') --end;
  t.pc_len = static_cast<uint8_t>(end - begin);
  std::memcpy(t.pc, stored + begin, t.pc_len);
  // Room for 3 bytes a character and 2 more, as put_gedcom_value asks.
  char value[3 * kNameTextSize + 2];
  char* value_end = put_gedcom_value(value, t.pc, t.pc_len, &t.has_control, kGedcomInnerText);
  t.value_len = static_cast<uint8_t>(value_end - value);
  std::memcpy(t.value, value, t.value_len);
  t.has_slash = std::memchr(t.pc, '/', t.pc_len) != nullptr;
  texts->texts.push_back(t);
  texts->made[n] = &texts->texts.back();
  return texts->texts.back();
}
