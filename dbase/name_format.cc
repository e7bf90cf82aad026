// Names and places from the texts of name records.
#include "dbase/name_format.h"

#include "dbase/record_file.h"
#include "dbase/record_layout.h"

namespace {

// NameRecord text: bytes 2..20, ended by a 0 byte or taken whole (19 bytes),
// copied to `to`; returns the bytes copied. Read in place from the memory
// copy when the whole record lies in it (the report's case), else through
// read_record.
size_t copy_name_text(uint16_t n, char* to) {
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
  while (len < kNameTextSize && t[len] != 0) {
    to[len] = static_cast<char>(t[len]);
    ++len;
  }
  return len;
}

}  // namespace

std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form) {
  const uint16_t parts[4] = {part1, part2, part3, part4};
  // Built in a buffer that holds the longest text (four full parts, three
  // separators, "-" and five digits), then made a string once.
  char text[4 * kNameTextSize + 3 + 1 + 5];
  size_t len = 0;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != 0) {
      len += copy_name_text(parts[i], text + len);
      if (i < 3) text[len++] = place_form ? ',' : ' ';
    } else if (place_form && i < 3) {
      text[len++] = ',';  // empty levels stay empty, always three commas
    }
  }
  if (place_form) return std::string(text, len);

  // The last word (after the last blank, or the whole text) in capitals;
  // only a..z change, so bytes of the PC character set above 127 stay.
  size_t word = len;
  while (word > 0 && text[word - 1] != ' ') --word;
  for (size_t i = word; i < len; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
  char digits[5];
  size_t k = sizeof digits;
  unsigned v = rin;
  do {
    digits[--k] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  text[len++] = '-';
  while (k < sizeof digits) text[len++] = digits[k++];
  return std::string(text, len);
}

size_t name_record_text(uint16_t n, char to[19]) { return n != 0 ? copy_name_text(n, to) : 0; }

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
