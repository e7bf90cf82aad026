// The record writers: each field lands at its offset and reads back through
// the layout's own accessors; dates pack as the worked examples store them;
// a notes image decodes back as the programs decode it.
#include "dbase/record_writer.h"

#include <gtest/gtest.h>

#include "dbase/notes_image.h"
#include "dbase/record_file.h"
#include "testing/database_reader.h"

namespace {

TEST(RecordWriter, HeaderIsABlankTheDigitsAndBlanks) {
  uint8_t record[kMarriageSize];
  std::fill(record, record + kMarriageSize, 0x55);
  compose_header(1234, record, kMarriageSize);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 12), " 1234       ");
  for (size_t i = 12; i < kMarriageSize; ++i) EXPECT_EQ(record[i], 0) << i;
  EXPECT_EQ(parse_record_count(record, 12), 1234);
  compose_header(65536, record, kMarriageSize);  // beyond 16 bits: written as given
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 12), " 65536      ");
  // The owning program's counts: the records with the header, but the notes
  // file's highest record number.
  EXPECT_EQ(header_count_for(kIndividualSize, 51), 51u);
  EXPECT_EQ(header_count_for(kNameSize, 3), 3u);
  EXPECT_EQ(header_count_for(kNoteSize, 9), 8u);
  std::vector<uint8_t> image = record_file_image(kIndividualSize, 4);
  EXPECT_EQ(image.size(), 4 * kIndividualSize);
  EXPECT_EQ(parse_record_count(image.data(), 12), 4);
}

TEST(RecordWriter, DatesPackAsTheWorkedExamples) {
  struct Case {
    DateFields fields;
    uint8_t bytes[4];
  } cases[] = {
      {{12, 3, 1850, 0}, {0x73, 0xA1, 0xB0, 0x00}},
      {{0, 6, 1901, 0}, {0x76, 0xD3, 0x00, 0x00}},
      {{5, 2, 1750, 1}, {0x6D, 0x61, 0x14, 0x01}},
      {{0, 0, 1888, 0}, {0x76, 0x00, 0x00, 0x00}},
      {{0, kSeeNotesMonth, 0, 0}, {0x00, 0x06, 0x80, 0x00}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t date[4];
    compose_date(c.fields, date);
    EXPECT_EQ(std::vector<uint8_t>(date, date + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4))
        << c.fields.day << " " << c.fields.month << " " << c.fields.year;
    DateFields back = date_fields(date);
    EXPECT_EQ(back.day, c.fields.day);
    EXPECT_EQ(back.month, c.fields.month);
    EXPECT_EQ(back.year, c.fields.year);
    EXPECT_EQ(back.second_year_offset, c.fields.second_year_offset);
  }
  uint8_t early[4];
  compose_date(DateFields{1, 1, 15, 0}, early);
  EXPECT_FALSE(date_present(early));  // a year below 16 counts as absent
}

TEST(RecordWriter, IndividualAndMarriageFieldsReadBackByName) {
  IndividualFields f;
  f.surname = 1, f.given1 = 2, f.given2 = 3, f.given3 = 4, f.sex = 'F';
  compose_date(DateFields{12, 3, 1850, 0}, f.birth.date);
  f.birth.place[0] = 5, f.birth.place[3] = 6;
  f.burial.place[1] = 7;
  f.next_sibling = 300, f.own_mrin = 0x1234, f.parents_mrin = 32767, f.first_note = 9;
  IndividualRecord r;
  std::fill(r.bytes, r.bytes + kIndividualSize, 0xEE);
  compose_individual(f, &r);
  EXPECT_EQ(ind_surname(r), 1);
  EXPECT_EQ(ind_given1(r), 2);
  EXPECT_EQ(ind_given2(r), 3);
  EXPECT_EQ(ind_given3(r), 4);
  EXPECT_EQ(ind_sex(r), 'F');
  EXPECT_EQ(date_fields(ind_event(r, kIndBirth)).year, 1850u);
  EXPECT_EQ(event_place(ind_event(r, kIndBirth), 1), 5);
  EXPECT_EQ(event_place(ind_event(r, kIndBirth), 4), 6);
  EXPECT_EQ(event_place(ind_event(r, kIndBurial), 2), 7);
  EXPECT_FALSE(event_present(ind_event(r, kIndDeath)));
  EXPECT_EQ(ind_next_sibling(r), 300);
  EXPECT_EQ(ind_own_mrin(r), 0x1234);
  EXPECT_EQ(ind_parents_mrin(r), 32767);
  EXPECT_EQ(ind_first_note(r), 9);
  for (size_t off : {8, 9, 59, 73, 80, 89}) EXPECT_EQ(r.bytes[off], 0) << off;  // unused bytes

  MarriageFields m;
  m.husband = 1, m.wife = 2, m.first_child = 3, m.husband_next_mrin = 0x0102, m.wife_next_mrin = 0x0304;
  m.status = 'Y';
  m.marriage.place[2] = 8;
  MarriageRecord mr;
  compose_marriage(m, &mr);
  EXPECT_EQ(mar_husband(mr), 1);
  EXPECT_EQ(mar_wife(mr), 2);
  EXPECT_EQ(mar_first_child(mr), 3);
  EXPECT_EQ(event_place(mar_marriage(mr), 3), 8);
  EXPECT_EQ(mar_husband_next_mrin(mr), 0x0102);  // odd offsets
  EXPECT_EQ(mar_wife_next_mrin(mr), 0x0304);
  EXPECT_TRUE(marriage_divorced(mr));
}

TEST(RecordWriter, NameTextsEndWithAZeroUnlessTheyFillTheRecord) {
  NameRecord r;
  compose_name(std::string("Talmer"), &r);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + kNameText)), "Talmer");
  compose_name(std::string("Abcdefghijklmnopqrs"), &r);  // 19: no ending 0
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + kNameText), 19), "Abcdefghijklmnopqrs");
  compose_name(std::string("Abcdefghijklmnopqrstuvw"), &r);  // cut to 19
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + kNameText), 19), "Abcdefghijklmnopqrs");
  EXPECT_EQ(r.bytes[0], 0);
  EXPECT_EQ(r.bytes[1], 0);
}

TEST(NotesImage, ChainsFollowEachOtherAndDecodeBack) {
  NotesImage image;
  start_notes_image(&image);
  EXPECT_EQ(image.bytes.size(), 2 * kNoteSize);
  EXPECT_EQ(header_count(image.bytes), 1);
  EXPECT_EQ(append_note_chain(&image, {"", "  "}), 0u);  // blank lines store nothing
  EXPECT_EQ(image.bytes.size(), 2 * kNoteSize);

  EXPECT_EQ(append_note_chain(&image, {"Born in Ohio.", "", "Married twice."}), 2u);
  std::vector<std::string> long_text(40, std::string(70, 'x'));  // about 2900 bytes: 12 records
  const uint32_t second = append_note_chain(&image, long_text);
  EXPECT_EQ(second, 3u);
  EXPECT_EQ(notes_image_last_record(image), 14u);
  EXPECT_EQ(header_count(image.bytes), 14);
  EXPECT_EQ(get_u16(image.bytes.data() + kNoteSize, kNoteNext), 0);  // the reuse chain is empty

  DecodedNotes first = decode_note_chain(image.bytes, 2);
  EXPECT_EQ(first.records, std::vector<uint16_t>({2}));
  EXPECT_EQ(first.lines, std::vector<std::string>({"", "Born in Ohio.", "", "Married twice."}));
  DecodedNotes next = decode_note_chain(image.bytes, 3);
  EXPECT_EQ(next.records.size(), 12u);
  EXPECT_EQ(next.records.back(), 14);
  ASSERT_EQ(next.lines.size(), 41u);
  EXPECT_EQ(next.lines[0], "");
  EXPECT_EQ(next.lines[40], std::string(70, 'x'));
}

}  // namespace
