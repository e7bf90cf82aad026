// The database builder: the four database files from a readable text
// description (tools/db_text_format.md), for tests, the sample and benchmarks.
#ifndef GN_TOOLS_DB_BUILDER_H_
#define GN_TOOLS_DB_BUILDER_H_

#include <string>

// Writes INDIV2.DAT, MARR2.DAT, NAME2.DAT and NOTES2.DAT into dir (created
// when missing). Returns "" on success, else a message naming the line.
std::string build_database_from_text(const std::string& text, const std::string& dir);

#endif  // GN_TOOLS_DB_BUILDER_H_
