// The report's memory copies of the four files: NAME2, INDIV2, MARR2 and
// NOTES2 in that order, each copied when the memory budget allows it, with
// their messages and the closing "Memory available" line.
#ifndef GN_REPORT_MEMORY_COPIES_H_
#define GN_REPORT_MEMORY_COPIES_H_

#include <string>

// A file is copied (whole records only, charged to the budget) when the free
// memory is strictly greater than its length: "NAME2.DAT HAS BEEN COPIED TO
// MEMORY." on standard error; else "NAME2.DAT will be processed from disk.".
// A copy that cannot have its block ends the program with "Far heap
// allocation failed, terminating program.".
void copy_files_to_memory();

// That line, "Memory available = N.\n": the budget left, as an unsigned
// 32-bit count (the report writes it again after each family).
std::string memory_available_line();

#endif  // GN_REPORT_MEMORY_COPIES_H_
