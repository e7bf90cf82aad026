// The Rin prompt of every editing cycle and the reading of the typed number.
#ifndef GN_NOTEEDIT_RIN_PROMPT_H_
#define GN_NOTEEDIT_RIN_PROMPT_H_

#include <cstdint>

enum RinAnswer { kRinQuit, kRinNumber };

// Reads typed lines until one gives a quit request or a number; every
// erroneous line rings the bell and clears the entry. The end of input for
// good is the quit request.
RinAnswer read_rin_number(int16_t* value);

// The prompt screen; returns kRinNumber with *rin set to an accepted Rin
// (1..highest_rin, its record within INDIV2.DAT and not deleted) or kRinQuit.
RinAnswer ask_for_rin(int highest_rin, uint16_t* rin);

#endif  // GN_NOTEEDIT_RIN_PROMPT_H_
