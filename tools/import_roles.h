// The role note read back: gnged writes a person whose stored sex and roles
// an importer would refuse (a man recorded as a wife, one person husband
// and wife of one family, ...) in a form every importer takes, and keeps
// the facts as stored in one NOTE of the person (docs/gedcom.md, "Husbands
// and wives"):
//
//   note   = "[gnged] As stored in the database: " item *( "; " item ) "."
//   item   = sex / role / order
//   sex    = "sex " ( "M" / "F" )
//   role   = ( "husband" / "wife" ) " in family F" mrin ", " fate
//   fate   = "written here as husband" / "written here as wife" / "left out here"
//   order  = "marriages in the order F" mrin *( ", F" mrin )
//
// Read back, the note restores what the database held: the sex byte; for
// each role, the person in that place of the family (a family where the
// file wrote the person in the other place has that place empty again);
// the marriage chain in the order given. The child links are never changed
// by it. A family is named by its cross-reference @F<mrin>@, as gnged writes
// it (leading zeros allowed: Gramps writes @F3@ back as @F0003@). The note
// itself is not one of the person's notes: it is the stored facts. A note
// that begins so but does not follow the form, or does not agree with the
// file's links as gnged writes them (SEX U where it gives the stored sex,
// the person in the other place of a family "written here as" that place,
// never in the stored one: a program that numbered the families anew makes
// the note name other families), stays in the person's notes as written,
// with a line in the log.
#ifndef GN_TOOLS_IMPORT_ROLES_H_
#define GN_TOOLS_IMPORT_ROLES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gedcom_reader.h"
#include "tools/import_links.h"
#include "tools/import_log.h"

// What one role note says.
struct RoleNote {
  uint8_t sex = 0;  // 'M' or 'F'; 0 when the note gives none
  struct Role {
    uint32_t mrin = 0;
    bool as_wife = false;  // the place the database gives the person
    bool moved = false;    // the file wrote the person in the other place
  };
  std::vector<Role> roles;
  std::vector<uint32_t> order;  // the marriages as stored; empty when not given
};

// The note's first words: a note that begins so is meant as a role note.
extern const char kRoleNotePrefix[];

// True, with *note, when `text` is a role note of the form above.
bool parse_role_note(std::string_view text, RoleNote* note);

// Reads the role note of each selected person (the last of its NOTEs, inline
// or a NOTE record, that is of the form above) and restores the sexes and
// the husband and wife places it gives; sets each person's role_note to the
// NOTE read back, and `orders` (family indices, one list for each person)
// to the marriage chains it gives. Called once the families' husbands and
// wives are placed as the file states them, before the chains are made.
void restore_role_notes(const GedcomTree& tree, const ImportRecords& records, ImportLinks* links,
                        std::vector<std::vector<uint32_t>>* orders, ImportLog* log);

#endif  // GN_TOOLS_IMPORT_ROLES_H_
