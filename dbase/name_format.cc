// Names and places from the texts of name records.
#include "dbase/name_format.h"

#include "dbase/decimal_text.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"

namespace {

// NameRecord text: bytes 2..20, ended by a 0 byte or taken whole (19 bytes).
void append_name_text(std::string* text, uint16_t n) {
  char part[kNameTextSize];
  text->append(part, name_record_text(n, part));
}

}  // namespace

std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form) {
  const uint16_t parts[4] = {part1, part2, part3, part4};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != 0) {
      append_name_text(&text, parts[i]);
      if (i < 3) text += place_form ? ',' : ' ';
    } else if (place_form && i < 3) {
      text += ',';  // empty levels stay empty, always three commas
    }
  }
  if (place_form) return text;

  // The last word (after the last blank, or the whole text) in capitals;
  // only a..z change, so bytes of the PC character set above 127 stay.
  size_t word = text.size();
  while (word > 0 && text[word - 1] != ' ') --word;
  for (size_t i = word; i < text.size(); ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
  text += '-';
  append_decimal(&text, rin);
  return text;
}

size_t name_record_text(uint16_t n, char to[19]) {
  if (n == 0) return 0;
  NameRecord record;
  read_record(&database.name, n, record.bytes, kNameSize);
  const uint8_t* t = record.bytes + kNameText;
  size_t len = 0;
  while (len < kNameTextSize && t[len] != 0) {
    to[len] = static_cast<char>(t[len]);
    ++len;
  }
  return len;
}

std::string full_name(const IndividualRecord& r, uint16_t rin) {
  return format_name_parts(ind_given1(r), ind_given2(r), ind_given3(r), ind_surname(r), rin, false);
}

std::string short_name(const IndividualRecord& r, uint16_t rin) {
  return format_name_parts(ind_given1(r), ind_given2(r), 0, ind_surname(r), rin, false);
}

std::string event_place_text(const uint8_t* event) {
  return format_name_parts(event_place(event, 1), event_place(event, 2), event_place(event, 3),
                           event_place(event, 4), 0, true);
}
