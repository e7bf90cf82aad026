// Decoding note bodies into lines: the worked example, lines split between
// records, lead bytes at the end of a body, runs of zeros, and the rules for
// empty bodies and lines left unfinished.
#include "dbase/note_chain.h"

#include <gtest/gtest.h>

#include <array>

#include "testing/note_lines.h"

using namespace std::string_literals;

namespace {

// A body: the given bytes, then zeros up to 254.
std::array<uint8_t, 254> body(const std::string& bytes) {
  std::array<uint8_t, 254> b{};
  EXPECT_LE(bytes.size(), 254u);
  for (size_t i = 0; i < bytes.size() && i < 254; ++i) b[i] = static_cast<uint8_t>(bytes[i]);
  return b;
}

std::vector<std::string> decode(const std::vector<std::string>& bodies) {
  std::vector<std::string> lines;
  NoteDecoder decoder;
  for (size_t i = 0; i < bodies.size(); ++i) {
    decode_note_record(&decoder, body(bodies[i]).data(), i + 1 == bodies.size(), collect_line, &lines);
  }
  EXPECT_FALSE(decoder.has_unfinished);  // always empty after a chain's last record
  return lines;
}

const std::string a251(251, 'a');  // with lead and closing 0: positions 0..252
const std::string a252(252, 'a');
const std::string a253(253, 'a');

TEST(NoteDecoder, Bodies) {
  struct Case {
    const char* what;
    std::vector<std::string> bodies;
    std::vector<std::string> lines;
  } cases[] = {
      {"worked example",
       {"\x01"s "Born in Ohio.\0\0"s "Moved west in eighteen fifty.\0\x01"s "Married twice.\0"s},
       {"", "Born in Ohio.", "Moved west in eighteen fifty.", "", "Married twice."}},
      {"line split inside its characters",
       {"\0"s + a251.substr(0, 241) + "\0\0"s "Married tw"s, "ice.\0"s},
       {a251.substr(0, 241), "Married twice."}},
      {"closing 0 is the next record's first byte; its second byte is a lead byte",
       {"\0"s + a253, "\0\0"s "next\0"s},
       {a253, "next"}},
      {"closing 0 at 253; the next record starts with a lead byte",
       {"\0"s + a252 + "\0"s, "\x01"s "next\0"s},
       {a252, "", "next"}},
      {"paragraph mark at 253: an empty line, then the line from position 0",
       {"\0"s + a251 + "\0\x01"s, "next\0"s},
       {a251, "", "next"}},
      {"plain lead byte at 253 is skipped",
       {"\0"s + a251 + "\0\0"s, "next\0"s},
       {a251, "next"}},
      {"lead byte at 252, one character at 253",
       {"\0"s + a251.substr(1) + "\0\x01" "n"s, "ext\0"s},
       {a251.substr(1), "", "next"}},
      {"a run of zeros is skipped; a 1 after it is a character",
       {"\x01" "A\0\0\0\0\x01" "B\0"s},
       {"", "A", "\x01" "B"}},
      {"a line without a lead byte",
       {"Plain\0\0second\0"s},
       {"Plain", "second"}},
      {"zeros before the first line open an empty line",
       {"\0\0" "late\0"s},
       {"", "late"}},
      {"a line longer than 100 characters is kept whole across three records",
       {"\0"s + a253, a253 + "b", "c\0"s},
       {a253 + a253 + "bc"}},
      {"an all-zero body yields nothing", {""s}, {}},
      {"an all-zero body after a finished line yields nothing",
       {"\x01" "done\0"s, ""s, "\0more\0"s},
       {"", "done", "more"}},
      {"an all-zero body ends an unfinished line at its position 0",
       {"\0"s + a253, ""s},
       {a253}},
      {"a chain that ends inside a line loses that line",
       {"\x01" "kept\0\0"s + std::string(247, 'l')},
       {"", "kept"}},
      {"a last record that ends inside a continued line loses it",
       {"\0"s + a253, std::string(254, 'm')},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bodies), c.lines) << c.what;
}

TEST(NoteDecoder, StateEmptiedAfterLastRecordEvenWithAnUnfinishedLine) {
  std::vector<std::string> lines;
  NoteDecoder decoder;
  decode_note_record(&decoder, body("\0"s + a253).data(), false, collect_line, &lines);
  EXPECT_TRUE(decoder.has_unfinished);
  decode_note_record(&decoder, body(std::string(254, 't')).data(), true, collect_line, &lines);
  EXPECT_FALSE(decoder.has_unfinished);
  EXPECT_TRUE(decoder.unfinished.empty());
  // The next chain starts clean.
  decode_note_record(&decoder, body("\x01" "new\0"s).data(), true, collect_line, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"", "new"}));
}

}  // namespace
