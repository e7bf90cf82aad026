// The builder's layout: the four files' bytes of what a description says,
// with the links it leaves implicit (children chains and their parents, each
// spouse's first marriage) and the records of every note text chosen.
#ifndef GN_TOOLS_DB_LAYOUT_H_
#define GN_TOOLS_DB_LAYOUT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/db_description.h"

// The bytes of INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT, by FileId.
struct DatabaseImages {
  std::vector<uint8_t> file[kFileCount];
  uint8_t* record(FileId f, uint32_t n) { return file[f].data() + size_t(n) * kRecordSizes[f]; }
};

// Lays out *d (its implicit links filled in) as the four files. "" when
// done, else the refusal ("line N: ...").
std::string lay_out_database(Description* d, DatabaseImages* images);

#endif  // GN_TOOLS_DB_LAYOUT_H_
