// One line of a database description split into its words, and the small
// value parsers (numbers, hex bytes, dates, lists) that the builder shares.
#ifndef GN_TOOLS_DESCRIPTION_LINE_H_
#define GN_TOOLS_DESCRIPTION_LINE_H_

#include <cstdint>
#include <string>
#include <vector>

// A word is `key` alone or `key=value`; a value may be written in double
// quotes, with \" \\ and \xHH inside them. Values are read as UTF-8 and
// kept as PC bytes (code page 437), so texts are written as people read
// them; a \xHH is that byte. The raw overrides' values (raw=, text=, body=)
// are the bytes as written.
struct DescriptionWord {
  std::string key;    // lower-cased
  std::string value;  // quotes and escapes resolved, PC bytes
  bool has_value = false;
};

// The line without its comment (from a '#' outside quotes) and trailing
// blanks and carriage return.
std::string strip_comment(const std::string& line);

// Splits a comment-free line into words. False (and *error) on an
// unterminated quote, a bad escape, or a value that is not UTF-8 or holds a
// character the PC set lacks.
bool split_words(const std::string& line, std::vector<DescriptionWord>* words,
                 std::string* error);

// UTF-8 text (a note line, a place) as PC bytes; false and *error naming
// the first character the PC set lacks, or the first byte that is not UTF-8.
bool utf8_text_to_pc(const std::string& text, std::string* pc, std::string* error);

std::string lower_case(const std::string& text);
std::string trim_blanks(const std::string& text);

// Decimal, or hexadecimal after 0x; a leading '-' counts back from max + 1
// (so -1 as a u16 is 65535). False when not a number in [min, max].
bool parse_number(const std::string& text, int64_t min, int64_t max, int64_t* value);

// Pairs of hex digits, blanks allowed between pairs.
bool parse_hex_bytes(const std::string& text, std::vector<uint8_t>* bytes);

// "5,6,9" -> {5, 6, 9}; each in [min, max].
bool parse_number_list(const std::string& text, int64_t min, int64_t max,
                       std::vector<int64_t>* values);

// The builder's date text -> the four stored bytes of a packed date:
//   "12 MAR 1850", "MAR 1850", "1850", "12 MAR", "5 FEB 1750/1751" (b3 = 1),
//   "SEE NOTES" (month 13), "-" (no date), "hex:73A1B000" (bytes as stored).
bool parse_date_text(const std::string& text, uint8_t date[4], std::string* error);

#endif  // GN_TOOLS_DESCRIPTION_LINE_H_
