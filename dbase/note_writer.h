// The writer's rules: text lines -> note stream -> 254-byte record bodies.
#ifndef GN_DBASE_NOTE_WRITER_H_
#define GN_DBASE_NOTE_WRITER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A line holding nothing but blanks (or nothing) is blank.
bool is_blank_line(const std::string& line);

// Blank lines are not stored; every other line is its lead byte (1 for the
// first stored line and after blank lines, else 0), its characters, and a 0.
// A 0 byte inside a line is dropped, so it cannot end the line early. A line
// whose first character is byte 1 never has its lead byte on a body's last
// position: that position is left 0 and the line starts in the next body.
std::vector<uint8_t> encode_note_stream(const std::vector<std::string>& lines);

// The stream cut into 254-byte bodies, the last filled with zeros. An empty
// stream gives no bodies.
std::vector<std::array<uint8_t, 254>> split_note_stream(const std::vector<uint8_t>& stream);

#endif  // GN_DBASE_NOTE_WRITER_H_
