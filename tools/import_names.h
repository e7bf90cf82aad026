// A person's name from a GEDCOM NAME structure as the four name parts of
// the individual record (given1, given2, given3, surname), in PC text.
//
//   given names   GIVN when present, else the NAME text before the surname;
//                 the words into given1, given2, given3, a fourth and later
//                 words joined into given3
//   surname       SURN when present (after SPFX, the surname's prefix, when
//                 there is one), else the NAME text between the slashes
//   a part longer than 19 characters is cut at a word (import_text.h's
//   cut_at_word); the whole name then goes into the notes
#ifndef GN_TOOLS_IMPORT_NAMES_H_
#define GN_TOOLS_IMPORT_NAMES_H_

#include <string>

// The parts of a NAME value: "Given Names /Surname/ Suffix".
struct NameValue {
  std::string before, surname, after;  // blanks squeezed
  bool has_surname = false;            // the value has the slashes
};
NameValue split_name_value(const std::string& value);

struct NameParts {
  std::string given[3];
  std::string surname;
  bool cut = false;  // a part was cut to fit its 19 characters
};
// `given` and `surname` in PC text, blanks squeezed.
NameParts name_parts(const std::string& given, const std::string& surname);

// The parts written as a NAME value would hold them: "Given1 Given2 /Surname/".
std::string name_parts_text(const NameParts& parts);

#endif  // GN_TOOLS_IMPORT_NAMES_H_
