// Text from a GEDCOM file made PC text for the database (code page 437,
// platform/code_page.h), cut to a field's width, and wrapped into note lines.
#ifndef GN_TOOLS_IMPORT_TEXT_H_
#define GN_TOOLS_IMPORT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A letter the PC set lacks is stored as its nearest PC text (pc_stand_in:
// 'ø' as "o", 'Ł' as "L", 'ř' as "r"); a letter and the combining marks
// after it are first composed (an ANSEL or decomposed "e" and acute is the
// PC's é). Each word that holds such a letter is also given as written,
// every such letter named in brackets ("S[o with stroke]ren"), so that the
// notes can keep its spelling. Signs the PC set lacks become their plain
// forms (’ as ', — as -) and are only counted; a tab is a blank; U+FFFD,
// which stands for a byte the file's character set does not have, is '?'.
struct PcText {
  std::string pc;
  // (the word as stored, the word as written), for each word with a letter
  // the PC set lacks, in order, each once.
  std::vector<std::pair<std::string, std::string>> spellings;
  int signs = 0;  // signs written in their plain forms
};
PcText to_pc_text(std::string_view utf8);

// `text` cut to at most `width` characters: at the last blank or hyphen
// that leaves a part of at most `width` (the blank or hyphen dropped), else
// after `width` characters; blanks at the end dropped.
std::string cut_at_word(const std::string& text, size_t width);

// One line of text wrapped into lines of at most `width` characters at
// blanks (a word longer than a line is cut); the lines after the first
// begin with `indent` blanks. Blanks at the start of the text are kept.
std::vector<std::string> wrap_line(const std::string& text, size_t width, size_t indent);

// Blanks at both ends dropped, runs of blanks inside made one.
std::string squeeze_blanks(std::string_view text);

#endif  // GN_TOOLS_IMPORT_TEXT_H_
