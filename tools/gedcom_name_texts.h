// The texts of NAME2.DAT's records as the GEDCOM file writes them: each
// record read and made a GEDCOM value once, however many names and places
// use it (a database of 32767 people and 735 name records uses them 180,000
// times).
#ifndef GN_TOOLS_GEDCOM_NAME_TEXTS_H_
#define GN_TOOLS_GEDCOM_NAME_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "dbase/record_layout.h"

// One record's text. A value of any single part is the same inside a name
// or a place as alone: '@' is doubled beside another '@' only, and the
// separators around a part (a blank, ", ", '/') are none; the no-break
// space before a value that begins with '@' or one is the line's, not the
// part's.
struct GedcomNameText {
  uint8_t pc_len = 0;     // the stored text, blanks at its ends dropped
  uint8_t value_len = 0;  // pc as a GEDCOM value (kGedcomInnerText)
  bool has_control = false;  // a character of pc became U+FFFD
  bool has_slash = false;    // pc holds a '/'
  char pc[kNameTextSize];
  char value[3 * kNameTextSize];
};

// The texts made so far, by record number; made on first use, so that the
// memory follows the records a database uses. A text stays where it is
// made (a deque), so that the texts of one line can be held together.
struct GedcomNameTexts {
  std::vector<const GedcomNameText*> made;  // by record number; nullptr: not yet
  std::deque<GedcomNameText> texts;
};

// The text of name record n (1 up to the records NAME2.DAT holds), read
// through read_record the first time; it stays valid while `texts` lives.
// (Most uses find the text made: that look is inline.)
const GedcomNameText& make_gedcom_name_text(GedcomNameTexts* texts, uint16_t n);
inline const GedcomNameText& gedcom_name_text(GedcomNameTexts* texts, uint16_t n) {
  if (n < texts->made.size() && texts->made[n] != nullptr) return *texts->made[n];
  return make_gedcom_name_text(texts, n);
}

#endif  // GN_TOOLS_GEDCOM_NAME_TEXTS_H_
