// Names and places from the texts of name records.
#include "dbase/name_format.h"

#include "dbase/record_file.h"
#include "dbase/record_layout.h"

namespace {

// NameRecord text: bytes 2..20, ended by a 0 byte or taken whole (19 bytes).
std::string name_text(uint16_t n) {
  NameRecord record;
  read_record(&database.name, n, record.bytes, kNameSize);
  std::string text;
  for (size_t i = 0; i < kNameTextSize && record.bytes[kNameText + i] != 0; ++i) {
    text += static_cast<char>(record.bytes[kNameText + i]);
  }
  return text;
}

}  // namespace

std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form) {
  const uint16_t parts[4] = {part1, part2, part3, part4};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != 0) {
      text += name_text(parts[i]);
      if (i < 3) text += place_form ? "," : " ";
    } else if (place_form && i < 3) {
      text += ",";  // empty levels stay empty, always three commas
    }
  }
  if (place_form) return text;

  // The last word (after the last blank, or the whole text) in capitals;
  // only a..z change, so bytes of the PC character set above 127 stay.
  size_t blank = text.rfind(' ');
  for (size_t i = blank == std::string::npos ? 0 : blank + 1; i < text.size(); ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
  return text + "-" + std::to_string(rin);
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
