// The writer's rules: which lines are stored, their lead bytes, and how the
// stream is cut into record bodies.
#include "dbase/note_writer.h"

#include <gtest/gtest.h>

#include "dbase/note_chain.h"
#include "testing/note_lines.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Decodes bodies as one chain, as the programs read it back.
std::vector<std::string> decode_chain(const std::vector<std::array<uint8_t, 254>>& bodies) {
  std::vector<std::string> lines;
  NoteDecoder decoder;
  for (size_t i = 0; i < bodies.size(); ++i) {
    decode_note_record(&decoder, bodies[i].data(), i + 1 == bodies.size(), collect_line, &lines);
  }
  return lines;
}

TEST(NoteWriter, WorkedExampleGivesOneBodyAndReadsBack) {
  std::vector<std::string> text = {"", "Born in Ohio.", "Moved west in eighteen fifty.", "", "  ",
                                   "Married twice.", ""};
  std::vector<uint8_t> expected;
  expected.push_back(1);
  for (uint8_t b : bytes_of("Born in Ohio.")) expected.push_back(b);
  expected.push_back(0);
  expected.push_back(0);
  for (uint8_t b : bytes_of("Moved west in eighteen fifty.")) expected.push_back(b);
  expected.push_back(0);
  expected.push_back(1);
  for (uint8_t b : bytes_of("Married twice.")) expected.push_back(b);
  expected.push_back(0);
  ASSERT_EQ(expected.size(), 62u);  // body positions 0..61 of the example

  std::vector<uint8_t> stream = encode_note_stream(text);
  EXPECT_EQ(stream, expected);

  auto bodies = split_note_stream(stream);
  ASSERT_EQ(bodies.size(), 1u);
  for (size_t i = 0; i < 254; ++i) EXPECT_EQ(bodies[0][i], i < 62 ? expected[i] : 0) << i;

  EXPECT_EQ(decode_chain(bodies),
            (std::vector<std::string>{"", "Born in Ohio.", "Moved west in eighteen fifty.", "",
                                      "Married twice."}));
}

TEST(NoteWriter, BlankLines) {
  struct Case {
    std::string line;
    bool blank;
  } cases[] = {
      {"", true},
      {" ", true},
      {"     ", true},
      {"\t", false},          // a tab is not a blank
      {" x ", false},
      {std::string("\0", 1), true},       // the 0 byte is dropped, so nothing is left
      {std::string(" \0 ", 3), true},
      {std::string("a\0", 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_blank_line(c.line), c.blank) << '"' << c.line << '"';
}

TEST(NoteWriter, LeadBytesAndStoredCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"first line is a paragraph", {"a", "b"}, {1, 'a', 0, 0, 'b', 0}},
      {"leading blank lines: still one mark", {"", " ", "a"}, {1, 'a', 0}},
      {"a run of blank lines: one mark", {"a", "", "", " ", "b"}, {1, 'a', 0, 1, 'b', 0}},
      {"blanks around characters are kept", {"  a "}, {1, ' ', ' ', 'a', ' ', 0}},
      {"a 0 byte inside a line is dropped", {std::string("a\0b", 3)}, {1, 'a', 'b', 0}},
      {"a byte 1 is an ordinary character", {"\x01x"}, {1, 1, 'x', 0}},
      {"all blank: nothing stored", {"", "  ", ""}, {}},
      {"no lines", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_note_stream(c.lines), c.stream) << c.what;
}

TEST(NoteWriter, StreamIsCutIntoFewestBodies) {
  struct Case {
    size_t stream_size;
    size_t bodies;
  } cases[] = {{0, 0}, {1, 1}, {253, 1}, {254, 1}, {255, 2}, {508, 2}, {509, 3}};
  for (const Case& c : cases) {
    std::vector<uint8_t> stream(c.stream_size);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i % 200 + 1);
    auto bodies = split_note_stream(stream);
    ASSERT_EQ(bodies.size(), c.bodies) << c.stream_size;
    for (size_t i = 0; i < c.bodies * 254; ++i) {
      EXPECT_EQ(bodies[i / 254][i % 254], i < stream.size() ? stream[i] : 0) << c.stream_size << " at " << i;
    }
  }
}

TEST(NoteWriter, StreamsOf254And255Bytes) {
  // One line of n characters is a stream of n + 2 bytes.
  auto one = split_note_stream(encode_note_stream({std::string(252, 'x')}));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][253], 0);  // the closing 0 is the body's last byte

  auto two = split_note_stream(encode_note_stream({std::string(253, 'x')}));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0][253], 'x');
  EXPECT_EQ(two[1][0], 0);  // the closing 0, then 253 zeros
  for (size_t i = 1; i < 254; ++i) EXPECT_EQ(two[1][i], 0);
  EXPECT_EQ(decode_chain(two), (std::vector<std::string>{"", std::string(253, 'x')}));
}

// A second line placed so that the record boundary falls at every position
// of it and of the line before: after its lead byte, before its closing 0,
// on a paragraph mark, and so on; also with a second line whose first
// character is byte 1. Every text reads back as written.
TEST(NoteWriter, EverySplitPointReadsBack) {
  for (size_t k = 1; k <= 262; ++k) {
    for (bool paragraph : {false, true}) {
      for (const std::string second : {"Married twice.", "\x01Married twice."}) {
        std::vector<std::string> text = {std::string(k, 'a'), second, "x"};
        if (paragraph) text.insert(text.begin() + 1, "");
        std::vector<std::string> expected = {"", std::string(k, 'a')};
        if (paragraph) expected.push_back("");
        expected.push_back(second);
        expected.push_back("x");
        EXPECT_EQ(decode_chain(split_note_stream(encode_note_stream(text))), expected)
            << "first line of " << k << (paragraph ? " with a paragraph" : "") << ", then "
            << (second[0] == 1 ? "byte 1" : "text");
      }
    }
  }
}

// A line whose lead byte would fall on a body's last position starts in the
// next body when its first character is byte 1 (the reader would take that
// character for a lead byte there); any other line is not moved.
TEST(NoteWriter, LineOfByteOneNeverStartsOnABodysLastPosition) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string last_read;  // how the last line reads back
    size_t stream_size;     // 2 bytes more than its characters a line, + the gap
    bool moved;
  } cases[] = {
      {"plain lead, then byte 1", {std::string(251, 'a'), "\x01" "b"}, "\x01" "b", 258, true},
      {"paragraph mark, then byte 1", {std::string(251, 'a'), "", "\x01" "b"}, "\x01" "b", 258, true},
      {"byte 1 after 0 bytes that are dropped", {std::string(251, 'a'), std::string("\0\x01" "b", 3)},
       "\x01" "b", 258, true},
      {"another first character", {std::string(251, 'a'), "b\x01"}, "b\x01", 257, false},
      {"byte 1 with its lead elsewhere", {std::string(250, 'a'), "\x01" "b"}, "\x01" "b", 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> stream = encode_note_stream(c.lines);
    EXPECT_EQ(stream.size(), c.stream_size);
    auto bodies = split_note_stream(stream);
    ASSERT_EQ(bodies.size(), 2u);
    if (c.moved) {
      EXPECT_EQ(bodies[0][253], 0);  // the gap
      EXPECT_EQ(bodies[1][1], 1);    // the line's byte 1, after its lead byte
    }
    std::vector<std::string> expected = {"", c.lines[0]};
    if (c.lines.size() == 3) expected.push_back("");
    expected.push_back(c.last_read);
    EXPECT_EQ(decode_chain(bodies), expected);
  }
}

}  // namespace
