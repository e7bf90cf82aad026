// The family group block: heading, the husband's and the wife's sub-blocks
// and the numbered children, composed line by line into the line store.
#ifndef GN_REPORT_FAMILY_BLOCK_H_
#define GN_REPORT_FAMILY_BLOCK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/record_layout.h"

// What composing a family's spouse blocks yields for the walk.
struct SpouseBlocks {
  // The husband's short name (the wife's when there is no husband): the
  // family in page headings. Empty when the family has neither.
  std::string family_name;
  std::string husband_index_name, wife_index_name;
  uint16_t husband_index_rin = 0, wife_index_rin = 0;  // 0: no such spouse
};

void compose_family_header(uint16_t mrin, int generation);
// The heading and both spouses' sub-blocks of `family` (Mrin mrin, of
// `generation`); the Rins whose notes follow the family group are added to
// *notes_rins, the spouses' further marriages queued.
SpouseBlocks compose_spouse_blocks(const MarriageRecord& family, uint16_t mrin, int generation,
                                   std::vector<uint16_t>* notes_rins);
void compose_parent_lines(uint16_t parents_mrin);
void append_parents_reference(std::string* line, uint16_t parents_mrin, uint16_t parent_rin);
// The child's spouse line for the child's own family `own` (Mrin own_mrin).
void compose_child_spouse_line(const IndividualRecord& child, const MarriageRecord& own,
                               uint16_t own_mrin);
// Whether a spouse of `family` has an index entry that carries its Mrin.
bool family_already_indexed(const MarriageRecord& family, uint16_t mrin);
void store_separator(char c, int length, char kind);
// Children 1..n from child_rins (the last one of the sibling chain first), of
// a family of `generation`; each child is indexed and placed with its block.
void compose_children(const std::vector<uint16_t>& child_rins, int n, int generation,
                      int generation_limit, std::vector<uint16_t>* notes_rins);
// A person's full name (append_full_name) appended to *line: composed once
// per person and kept in family_walk's cache of names.
void append_person_name(std::string* line, const IndividualRecord& person, uint16_t rin);
// Appends "   . NAME: " + name with the digits of k written from column 2.
void append_child_name_line(std::string* line, int k, std::string_view name);

#endif  // GN_REPORT_FAMILY_BLOCK_H_
