// A GEDCOM place (PLAC: its jurisdictions separated by commas, the smallest
// first) as the four place levels of an event, in PC text.
//
// - Up to four levels: each into its level, in order, empty ones kept empty
//   ("Ovrin, , Eastmarch, Dellmark" as gnged writes it comes back the same).
// - More levels: the empty ones are left out; if more than four are still
//   left, the first two (the place itself and the one it lies in) and the
//   last two (the largest, the country last), so that the report still
//   shows a place a reader knows.
// - A level longer than 19 characters: a few long words of place names
//   written short (County Co., Township Twp., Saint St., Sainte Ste.,
//   Mount Mt., Fort Ft.), then cut at a word.
// The whole text goes into the notes whenever a level was shortened or left out.
#ifndef GN_TOOLS_IMPORT_PLACES_H_
#define GN_TOOLS_IMPORT_PLACES_H_

#include <string>

struct PlaceLevels {
  std::string level[4];
  bool whole = true;  // the four levels hold the whole text
};
PlaceLevels place_levels(const std::string& pc_place);

#endif  // GN_TOOLS_IMPORT_PLACES_H_
