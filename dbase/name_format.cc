// Names and places from the texts of name records.
#include "dbase/name_format.h"

#include <cstring>

#include "dbase/decimal_text.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/code_page.h"

void append_name_parts(std::string* text, uint16_t part1, uint16_t part2, uint16_t part3,
                       uint16_t part4, uint16_t rin, bool place_form) {
  // Made in a buffer that holds the longest text, then appended once.
  char buffer[kNamePartsMax];
  char* end = put_name_parts(buffer, part1, part2, part3, part4, rin, place_form);
  text->append(buffer, static_cast<size_t>(end - buffer));
}

char* put_name_parts(char* buffer, uint16_t part1, uint16_t part2, uint16_t part3, uint16_t part4,
                     uint16_t rin, bool place_form) {
  const uint16_t parts[4] = {part1, part2, part3, part4};
  size_t len = 0;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != 0) {
      len += name_record_text(parts[i], buffer + len);
      if (i < 3) buffer[len++] = place_form ? ',' : ' ';
    } else if (place_form && i < 3) {
      buffer[len++] = ',';  // empty levels stay empty, always three commas
    }
  }
  if (!place_form) {
    // The last word (after the last blank, or the whole text) in capitals;
    // only a..z change, so bytes of the PC character set above 127 stay.
    size_t word = len;
    while (word > 0 && buffer[word - 1] != ' ') --word;
    for (size_t i = word; i < len; ++i) buffer[i] = ascii_upper(buffer[i]);
    buffer[len++] = '-';
    return put_decimal(buffer + len, rin);
  }
  return buffer + len;
}

std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form) {
  std::string text;
  append_name_parts(&text, part1, part2, part3, part4, rin, place_form);
  return text;
}

size_t name_record_text(uint16_t n, char to[19]) {
  if (n == 0) return 0;
  NameRecord record;
  const uint8_t* bytes = record_bytes(&database.name, n, kNameSize, record.bytes);
  const uint8_t* t = bytes + kNameText;
  const void* zero = std::memchr(t, 0, kNameTextSize);
  size_t len = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - t) : kNameTextSize;
  std::memcpy(to, t, len);
  return len;
}

std::string full_name(const IndividualRecord& r, uint16_t rin) {
  std::string text;
  append_full_name(&text, r, rin);
  return text;
}

void append_full_name(std::string* text, const IndividualRecord& r, uint16_t rin) {
  append_name_parts(text, ind_given1(r), ind_given2(r), ind_given3(r), ind_surname(r), rin, false);
}

std::string short_name(const IndividualRecord& r, uint16_t rin) {
  return format_name_parts(ind_given1(r), ind_given2(r), 0, ind_surname(r), rin, false);
}

std::string event_place_text(const uint8_t* event) {
  std::string text;
  append_event_place(&text, event);
  return text;
}

void append_event_place(std::string* text, const uint8_t* event) {
  append_name_parts(text, event_place(event, 1), event_place(event, 2), event_place(event, 3),
                    event_place(event, 4), 0, true);
}

char* put_event_place(char* to, const uint8_t* event) {
  return put_name_parts(to, event_place(event, 1), event_place(event, 2), event_place(event, 3),
                        event_place(event, 4), 0, true);
}
