// The name index: every individual printed, kept in Rin order while the
// report is composed, sorted by name for the index pages at the end.
#ifndef GN_REPORT_NAME_INDEX_H_
#define GN_REPORT_NAME_INDEX_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct IndexEntry {
  std::string name;             // "SURNAME Given1 Given2-Rin", at most 54 characters
  uint16_t rin = 0;             // compared unsigned
  uint16_t mrin = 0;            // the family (parent) or the child's own family
  uint16_t child_page = 0;      // page listing the individual as a child
  uint16_t parent_page = 0;     // page of a family of the individual as spouse
  int32_t spouse_line_pos = 0;  // spouse line offset; negative in GN_TREE0.TMP
};

enum { kIndexCapacity = 2000, kIndexNameMax = 54 };

// The entries stay where they were made (storage); `entries` orders them.
// Held by pointer so that an insert in Rin order moves pointers, not entries
// (moving whole entries, strings and all, was 12% of a report's time).
struct NameIndex {
  std::vector<IndexEntry*> entries;  // the entries in the index's order
  std::deque<IndexEntry> storage;    // every entry made since the last reset
};
extern NameIndex name_index;

// Binary search by Rin: a position holding rin, or -1.
int find_index_entry(uint16_t rin);
// Records an individual (see the adding rules in name_index.cc).
void save_index_data(const std::string& name, bool is_child, uint16_t mrin, uint16_t rin,
                     int page);
// "Given1 Given2 SURNAME-Rin" -> "SURNAME Given1 Given2-Rin".
std::string make_index_name(const std::string& name);
// The stored form: index order, one shortening when 55 characters or more,
// and cut to 54 when still too long.
std::string index_name_for(const std::string& name);
// Records where the spouse line of rin's family lies (the entry
// find_index_entry meets); nothing when rin has no entry.
void record_spouse_line(uint16_t rin, int32_t position);
// Releases every entry (and its memory charge).
void reset_name_index();
// Releases one entry's memory charge after it has been printed.
void release_index_entry_memory();

#endif  // GN_REPORT_NAME_INDEX_H_
