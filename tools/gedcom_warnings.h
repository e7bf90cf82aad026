// The GEDCOM export's warnings: each is handed to the caller the moment it
// is found, never collected, with its kind; gnged shows the first ten of a
// kind and counts the rest, so that a database damaged in every record
// gives a readable list in bounded memory.
#ifndef GN_TOOLS_GEDCOM_WARNINGS_H_
#define GN_TOOLS_GEDCOM_WARNINGS_H_

#include <cstdint>
#include <string>
#include <vector>

enum GedcomWarningKind : uint8_t {
  kWarnLinkLeftOut,        // a link to a record that is not written
  kWarnLinkAdded,          // the other side of a one-sided link added
  kWarnChildListCut,       // a child list that loops, leaves the file or runs into another family's children
  kWarnMarriageChainCut,   // a marriage chain that loops, leaves the file or reaches a family of others
  kWarnRoleConflict,       // a husband or wife the importers refuse as stored
  kWarnOwnChild,           // a husband or wife who is the family's own child
  kWarnUnknownSex,         // a sex byte other than M and F
  kWarnDatePhrase,         // a date kept as a phrase
  kWarnControlCharacter,   // a control character written as U+FFFD
  kWarnNameRecordMissing,  // a name part or place level beyond NAME2.DAT
  kWarnNoteChain,          // a note chain beyond NOTES2.DAT, leaving it or looping
  kWarnNoteAtReuseHead,    // a note that starts at record 1, the head of the free records
  kWarnRecordsPastLinks,   // records above 32767, which no link can name
  kGedcomWarningKinds
};

// The caller's sink: `text` is one line without the program's name or a
// line end.
typedef void (*GedcomWarningSink)(GedcomWarningKind kind, const std::string& text, void* context);

struct GedcomWarnings {
  GedcomWarningSink sink = nullptr;
  void* context = nullptr;
  void operator()(GedcomWarningKind kind, const std::string& text) const { sink(kind, text, context); }
};

// How gnged shows them: the first kShownPerKind of each kind as they come;
// of the others only the count, in one closing line per kind.
enum : uint32_t { kShownPerKind = 10 };
struct WarningTally {
  uint32_t count[kGedcomWarningKinds] = {};
};
// Counts the warning; true while it is one of the first ten of its kind.
bool tally_warning(WarningTally* tally, GedcomWarningKind kind);
// "10990 more child lists cut short (the first 10 are named above)", one
// per kind that passed ten, in the order of the kinds.
std::vector<std::string> tally_summary(const WarningTally& tally);

#endif  // GN_TOOLS_GEDCOM_WARNINGS_H_
