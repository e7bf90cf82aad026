// Names and places from name records: format_name_parts.
#ifndef GN_DBASE_NAME_FORMAT_H_
#define GN_DBASE_NAME_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/decimal_text.h"
#include "dbase/record_layout.h"

// Name form (place_form false): the texts of the non-zero parts, each of the
// first three followed by a blank, the last word in capitals, then "-" and
// the Rin. Place form: four levels always separated by three commas.
// Name records are read from database.name.
std::string format_name_parts(uint16_t part1, uint16_t part2, uint16_t part3,
                              uint16_t part4, uint16_t rin, bool place_form);
// The same text appended to *text.
void append_name_parts(std::string* text, uint16_t part1, uint16_t part2, uint16_t part3,
                       uint16_t part4, uint16_t rin, bool place_form);
// The same text written at `to`, which has room for kNamePartsMax bytes
// (four full parts, three separators, "-" and the digits); returns its end.
const size_t kNamePartsMax = 4 * kNameTextSize + 3 + 1 + kDecimalMax;
char* put_name_parts(char* to, uint16_t part1, uint16_t part2, uint16_t part3, uint16_t part4,
                     uint16_t rin, bool place_form);

// Copies the text of one name record as stored (PC bytes, up to 19, no
// terminator) to `to`; returns its length (0 for record 0).
size_t name_record_text(uint16_t n, char to[19]);

// given1 given2 given3 surname, name form; appended to *text by the second.
std::string full_name(const IndividualRecord& r, uint16_t rin);
void append_full_name(std::string* text, const IndividualRecord& r, uint16_t rin);
// given1 given2 surname, name form (headings).
std::string short_name(const IndividualRecord& r, uint16_t rin);
// The four places of an Event, place form.
std::string event_place_text(const uint8_t* event);
void append_event_place(std::string* text, const uint8_t* event);
char* put_event_place(char* to, const uint8_t* event);

#endif  // GN_DBASE_NAME_FORMAT_H_
