// Names and places from the texts of name records.
#include "dbase/name_format.h"

#include "dbase/record_file.h"
#include "dbase/record_layout.h"

namespace {

// NameRecord text: bytes 2..20, ended by a 0 byte or taken whole (19 bytes),
// appended to text. Read in place from the memory copy when the whole record
// lies in it (the report's case), else through read_record.
void append_name_text(std::string* text, uint16_t n) {
  const DatabaseFile& db = database.name;
  uint64_t offset = static_cast<uint64_t>(n) * kNameSize;
  const uint8_t* bytes;
  NameRecord record;
  if (db.copy != nullptr && offset + kNameSize <= db.copy_size) {
    bytes = db.copy + offset;
  } else {
    read_record(&database.name, n, record.bytes, kNameSize);
    bytes = record.bytes;
  }
  const uint8_t* t = bytes + kNameText;
  size_t len = 0;
  while (len < kNameTextSize && t[len] != 0) ++len;
  text->append(reinterpret_cast<const char*>(t), len);
}

}  // namespace

std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form) {
  const uint16_t parts[4] = {part1, part2, part3, part4};
  std::string text;
  text.reserve(4 * (kNameTextSize + 1) + 6);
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
  size_t blank = text.rfind(' ');
  for (size_t i = blank == std::string::npos ? 0 : blank + 1; i < text.size(); ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
  char digits[8];
  size_t k = sizeof digits;
  unsigned v = rin;
  do {
    digits[--k] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  digits[--k] = '-';
  text.append(digits + k, sizeof digits - k);
  return text;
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
