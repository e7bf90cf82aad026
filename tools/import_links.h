// The records of a GEDCOM tree that the import writes, their numbers, and
// the links between them as the database's chains hold them.
//
// - Records: every INDI and FAM, or with --branch only the descendants of
//   one family or person and their spouses (a family: its husband, wife and
//   children, then each child's families, their spouses and children, and so
//   on down; a person: the same from the person's own families).
// - Numbers: the cross-references @I<n>@ and @F<n>@ (as gnged writes them,
//   leading zeros allowed) keep n as Rin or Mrin when every individual's (or
//   every family's) is of that form, n from 1 to 32767 and no n twice;
//   otherwise the records are numbered 1, 2, ... in file order. Individuals
//   and families are decided apart.
// - A family's husband and wife: its first HUSB and first WIFE. A further
//   HUSB or WIFE, and a person's FAMS to a family that names the person
//   neither way, take an empty place (the husband's for a man, the wife's
//   for a woman, either for a person of unknown sex); those that find none
//   are facts for the person's notes.
// - The role note gnged writes for a conflict of sex and role restores the
//   stored sex, husbands, wives and order of marriages (import_roles.h).
// - A person's marriage chain: the families that name the person as husband
//   or wife, in the order of the person's FAMS lines (first marriage first;
//   in the role note's order where it gives one), then those the FAMS lines
//   leave out, in file order.
// - A person's parents' family: the first FAMC, else the first family that
//   lists the person as CHIL. A family's child chain: its CHIL lines in
//   order, of the children whose parents' family it is, then the persons
//   whose FAMC names it but whom no CHIL line lists, in file order. Further
//   families of parents are facts for the notes.
// So every chain is stated on both sides and none loops.
#ifndef GN_TOOLS_IMPORT_LINKS_H_
#define GN_TOOLS_IMPORT_LINKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/gedcom_reader.h"
#include "tools/import_log.h"

const uint32_t kNoRecord = 0xFFFFFFFFu;

// A datum of the links that goes into a person's notes.
struct LinkFact {
  uint32_t line;       // the GEDCOM line it comes from
  std::string text;    // UTF-8, readable
  ImportKind kind;
};

struct ImportPerson {
  uint32_t node = 0;       // the INDI record
  uint32_t rin = 0;        // more than 32767 only in a file the import refuses
  uint8_t sex = ' ';       // 'M', 'F', or the blank of an unknown sex
  uint32_t parents = kNoRecord;        // family index
  uint32_t next_sibling = kNoRecord;   // person index
  std::vector<uint32_t> marriages;     // family indices, chain order
  std::vector<LinkFact> facts;
  uint32_t role_note = 0;  // the NOTE read back as gnged's role note (import_roles.h), else 0
};

struct ImportFamily {
  uint32_t node = 0;       // the FAM record
  uint32_t mrin = 0;
  uint32_t husband = kNoRecord, wife = kNoRecord;  // person indices
  std::vector<uint32_t> children;                  // chain order
  uint32_t husband_next = kNoRecord, wife_next = kNoRecord;  // family indices
  std::vector<LinkFact> facts;  // for both spouses' notes
};

struct ImportRecords {
  std::unordered_map<std::string_view, uint32_t> by_xref;  // level-0 records with an xref
  std::vector<uint32_t> individuals, families;             // every INDI and FAM, file order
};
// Indexes the tree's records; a second record of one xref is named in the log.
ImportRecords index_records(const GedcomTree& tree, ImportLog* log);

struct ImportLinks {
  std::vector<ImportPerson> persons;    // the records written, file order
  std::vector<ImportFamily> families;
  bool rins_kept = false, mrins_kept = false;
  std::unordered_map<uint32_t, uint32_t> person_at, family_at;  // record node -> index
};

// The records to write: all (branch 0), or the branch from that INDI or
// FAM record node. Records left out are counted in the log.
void select_records(const GedcomTree& tree, const ImportRecords& records, uint32_t branch,
                    ImportLinks* links, ImportLog* log);

// Numbers, spouses, children and chains of the selected records.
void resolve_links(const GedcomTree& tree, const ImportRecords& records, ImportLinks* links, ImportLog* log);

// n of a cross-reference @<letter><n>@ (leading zeros allowed), n from 1 to
// 32767; else 0.
uint32_t xref_number(std::string_view xref, char letter);

// A person's name as a reader writes it ("Anna Hansdotter", "Gustaf Smith
// Sr."), from the first NAME without its slashes; "" when there is none.
std::string display_name(const GedcomTree& tree, uint32_t indi);

// The log's name of a record: "@I3@ (Anna Hansdotter)", "@F2@".
std::string record_label(const GedcomTree& tree, uint32_t record);

#endif  // GN_TOOLS_IMPORT_LINKS_H_
