// The family group block: heading, the husband's and the wife's sub-blocks
// and the numbered children, composed line by line into the line store.
#ifndef GN_REPORT_FAMILY_BLOCK_H_
#define GN_REPORT_FAMILY_BLOCK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/record_layout.h"

// What the block keeps while it composes one family (one instance).
struct FamilyBlock {
  MarriageRecord family{};          // the family, loaded by the walk
  IndividualRecord spouse{};        // a spouse; later a married child's spouse
  IndividualRecord child{};         // a child; inside a sub-block a parent
  MarriageRecord second_family{};   // a child's own family; a spouse's parents
  uint16_t current_rin = 0;
  std::string husband_index_name, wife_index_name;
  uint16_t husband_index_rin = 0, wife_index_rin = 0;
  // Whose notes follow this family group; a list that grows, so no one's
  // notes are dropped however many members have them (notes_count is its size).
  std::vector<uint16_t> notes_rins;
};
extern FamilyBlock family_block;

// "label1 text1" padded to 30, then "label2 text2".
std::string compose_event_line(const std::string& label1, const std::string& text1,
                               const std::string& label2, const std::string& text2);
void compose_family_header(uint16_t mrin, int generation);
void compose_spouse_blocks();
void compose_parent_lines(uint16_t parents_mrin);
void append_parents_reference(std::string* line, uint16_t parents_mrin, uint16_t parent_rin);
void compose_child_spouse_line(uint16_t own_mrin);
bool family_already_indexed(uint16_t mrin);
void store_separator(char c, int length, char kind);
// Children 1..n from child_rins (the last one of the sibling chain first).
void compose_children(int n);
// "   . NAME: " + name with the digits of k written from column 2.
std::string child_name_line(int k, const std::string& name);

#endif  // GN_REPORT_FAMILY_BLOCK_H_
