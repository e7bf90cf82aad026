// gnged's warning summary.
#include "tools/gedcom_warnings.h"

namespace {

// What each kind is, as the closing count line names it.
const char* const kKindNames[kGedcomWarningKinds] = {
    "links to records that are not written, left out",
    "one-sided links, their other side added",
    "child lists cut short",
    "marriage chains cut short",
    "husbands and wives in a role the importers refuse, written in a form they take",
    "husbands and wives who are the family's own child",
    "sex bytes other than M and F, written as SEX U",
    "dates kept as phrases",
    "control characters written as U+FFFD",
    "name parts and place levels beyond NAME2.DAT, left out",
    "note chains beyond NOTES2.DAT, leaving it or looping",
    "notes that start at the head of the free note records",
    "records above 32767",
};

}  // namespace

bool tally_warning(WarningTally* tally, GedcomWarningKind kind) {
  return ++tally->count[kind] <= kShownPerKind;
}

std::vector<std::string> tally_summary(const WarningTally& tally) {
  std::vector<std::string> lines;
  for (int k = 0; k < kGedcomWarningKinds; ++k) {
    if (tally.count[k] <= kShownPerKind) continue;
    lines.push_back(std::to_string(tally.count[k] - kShownPerKind) + " more " + kKindNames[k] +
                    " (the first " + std::to_string(kShownPerKind) + " are named above)");
  }
  return lines;
}
