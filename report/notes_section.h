// The notes section that follows a family group when notes are printed.
#ifndef GN_REPORT_NOTES_SECTION_H_
#define GN_REPORT_NOTES_SECTION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Prints the notes of the Rins, in list order, in the printer's notes mode.
void print_family_notes(const std::vector<uint16_t>& rins);
// Places the stored lines paragraph by paragraph and empties the store.
void place_note_lines();
// Lengths of the paragraphs of `lines`: each empty line opens one, and so
// does the first line.
std::vector<size_t> note_paragraphs(const std::vector<std::string_view>& lines);

#endif  // GN_REPORT_NOTES_SECTION_H_
