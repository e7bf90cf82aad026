// Husband and wife as the importers take them. The database may record a
// man as a family's wife, a woman as husband, or one person as husband of
// one family and wife of another (or of the same one); LifeLines refuses a
// file that says so ("Person I10 is male but must be female", "implied to
// be both male and female"). The file gives every person one role and a
// SEX that fits it, and the facts as stored go into one NOTE of the person
// (the role note, docs/gedcom.md), from which an importer of ours restores
// them.
#ifndef GN_TOOLS_GEDCOM_ROLES_H_
#define GN_TOOLS_GEDCOM_ROLES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gedcom_links.h"
#include "tools/gedcom_warnings.h"

// One family where the person's link differs from the database's.
struct GedcomRoleChange {
  uint32_t mrin = 0;
  bool stored_as_wife = false;  // the role the database gives the person there
  bool moved = false;           // written in the family's other role; else left out
};

// What the role note of one person says.
struct GedcomRoleNote {
  uint32_t rin = 0;
  uint8_t stored_sex = 0;  // 'M' or 'F' where SEX U is written instead; else 0
  std::vector<GedcomRoleChange> changes;  // Mrin order
  // The person's families in the order FAMS would list them as stored,
  // when a family was left out of it; else empty.
  std::vector<uint32_t> stored_order;
};

// Changes the husband and wife links and FAMS lists of `links` to their
// consistent form and returns the role notes, in Rin order; one warning per
// person and family in conflict (a husband or wife who is the family's own
// child too, which every importer takes as it is).
std::vector<GedcomRoleNote> resolve_gedcom_roles(GedcomLinks* links, const GedcomWarnings& warn);

// "[gnged] As stored in the database: sex M; wife in family F3, written
// here as husband." (grammar in docs/gedcom.md).
std::string gedcom_role_note_text(const GedcomRoleNote& note);

#endif  // GN_TOOLS_GEDCOM_ROLES_H_
