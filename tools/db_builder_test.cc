// The builder's constructs, read back through the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbase/record_layout.h"
#include "testing/database_reader.h"
#include "testing/scratch_folder.h"
#include "tools/db_builder.h"
#include "tools/description_line.h"

namespace {

// Builds `text` into a fresh folder and reads it back.
class BuilderTest : public ::testing::Test {
 protected:

  DecodedDatabase build(const std::string& text) {
    std::string error = build_database_from_text(text, dir_);
    EXPECT_EQ(error, "");
    DecodedDatabase db;
    EXPECT_TRUE(read_database(dir_, &db, &error)) << error;
    return db;
  }
  std::vector<uint8_t> file(const char* name) { return read_file_bytes(dir_ + "/" + name); }

  ScratchFolder scratch_{"gnbuild"};
  std::string dir_ = scratch_.at("db");
};

std::vector<uint8_t> date_bytes(const DecodedEvent& e) { return {e.date.begin(), e.date.end()}; }

TEST_F(BuilderTest, PersonWithNamesEventsAndPlaces) {
  DecodedDatabase db = build(R"(
person 7 sex=M name="Aldo Bern Cato /Talmer/"   # all four name parts
birth 12 MAR 1850 @ Pell, Kell, Varn, Dellan
chr MAR 1850 @ Pell,,,Dellan
death 1901
burial - @ Ostry
person 8 sex=x name="/Talmer/" given2="Una"
)");
  DecodedPerson p = db.person(7);
  EXPECT_EQ(p.name, "Aldo Bern Cato /Talmer/");
  EXPECT_EQ(p.sex, 'M');
  EXPECT_EQ(date_bytes(p.birth), (std::vector<uint8_t>{0x73, 0xA1, 0xB0, 0x00}));
  EXPECT_EQ(p.birth.place_text(), "Pell,Kell,Varn,Dellan");
  EXPECT_EQ(p.christening.place_text(), "Pell,,,Dellan");
  EXPECT_EQ(p.christening.place_records[0], p.birth.place_records[0]);  // one record per text
  EXPECT_EQ(date_bytes(p.death), (std::vector<uint8_t>{0x76, 0xD0, 0x00, 0x00}));
  EXPECT_EQ(p.death.place_text(), ",,,");
  EXPECT_EQ(date_bytes(p.burial), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(p.burial.places[0], "Ostry");
  // Name records in first-use order: Aldo Bern Cato Talmer Pell Kell ...
  EXPECT_EQ(p.given1, 1);
  EXPECT_EQ(p.surname, 4);
  EXPECT_EQ(db.name_text(5), "Pell");
  DecodedPerson q = db.person(8);
  EXPECT_EQ(q.sex, 'x');
  EXPECT_EQ(q.given1, 0);
  EXPECT_EQ(q.name, "Una /Talmer/");
  EXPECT_EQ(q.surname, p.surname);
  // Persons 1..6 exist as zero records; the header counts records with record 0.
  EXPECT_EQ(db.indiv_records, 9u);
  EXPECT_EQ(db.indiv_count, 9);
  EXPECT_EQ(db.person(3).name, "");
}

TEST(DateText, Forms) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"12 MAR 1850", {0x73, 0xA1, 0xB0, 0x00}},
      {"12 mar. 1850", {0x73, 0xA1, 0xB0, 0x00}},
      {"JUNE 1901", {0x76, 0xD3, 0x00, 0x00}},
      {"Jun 1901", {0x76, 0xD3, 0x00, 0x00}},
      {"5 FEB 1750/1751", {0x6D, 0x61, 0x14, 0x01}},
      {"1888", {0x76, 0x00, 0x00, 0x00}},
      {"12 MAR", {0x00, 0x01, 0xB0, 0x00}},
      {"SEE NOTES", {0x00, 0x06, 0x80, 0x00}},
      {"-", {0, 0, 0, 0}},
      {"hex:7834A600", {0x78, 0x34, 0xA6, 0x00}},
      {"9 SEPT 1923", {0x78, 0x34, 0xA4, 0x00}},
      {"31 december 4095", {0xFF, 0xF6, 0x7C, 0x00}},
  };
  for (const Case& c : cases) {
    uint8_t date[4];
    std::string error;
    ASSERT_TRUE(parse_date_text(c.text, date, &error)) << c.text << ": " << error;
    EXPECT_EQ(std::vector<uint8_t>(date, date + 4), c.bytes) << c.text;
  }
  for (const char* bad : {"", "32 MAR 1850", "12 1850", "MAR MAR", "1850/1850", "1700/1956",
                          "4096", "hex:1234", "1 2 3 4"}) {
    uint8_t date[4];
    std::string error;
    EXPECT_FALSE(parse_date_text(bad, date, &error)) << bad;
  }
}

TEST_F(BuilderTest, FamiliesLinkChildrenParentsAndSpouses) {
  DecodedDatabase db = build(R"(
person 1 sex=M
person 2 sex=F
person 3 sex=F
person 20 sibling=99
person 21 parents=0
person 22
family 4 husband=1 wife=2 children=20,21,22 husband_next=9 status=Y
marr 14 JUNE 1895 @ Pell
family 9 husband=1 wife=3 children=22
family 10 wife=3 wife_next=0x1234
)");
  DecodedFamily f = db.family(4);
  EXPECT_EQ(f.husband, 1);
  EXPECT_EQ(f.wife, 2);
  EXPECT_EQ(f.children, (std::vector<uint16_t>{20, 21, 22}));
  EXPECT_EQ(f.husband_next, 9);
  EXPECT_EQ(f.status, 'Y');
  EXPECT_EQ(date_bytes(f.marriage), (std::vector<uint8_t>{0x76, 0x73, 0x38, 0x00}));
  EXPECT_EQ(f.marriage.places[0], "Pell");
  EXPECT_EQ(db.person(20).parents_mrin, 4);
  EXPECT_EQ(db.person(21).parents_mrin, 0);   // given explicitly
  EXPECT_EQ(db.person(22).parents_mrin, 4);   // the first family that lists it
  EXPECT_EQ(db.person(22).next_sibling, 0);   // the last family's chain
  EXPECT_EQ(db.family(9).children, (std::vector<uint16_t>{22}));
  EXPECT_EQ(db.person(1).own_mrin, 4);        // first family naming him
  EXPECT_EQ(db.person(3).own_mrin, 9);
  EXPECT_EQ(db.family(10).wife_next, 0x1234);
  EXPECT_EQ(db.marr_count, 11);
  // The odd-offset links as stored.
  EXPECT_EQ(db.marr[10][25], 0x34);
  EXPECT_EQ(db.marr[10][26], 0x12);
}

TEST_F(BuilderTest, NoteTextFollowsTheWritersRules) {
  // The worked example of the notes file, and a second person whose text
  // needs two records.
  std::string long_line(240, 'x');
  DecodedDatabase db = build("person 1\nnote:\n|\n| Born in Ohio.\n| Moved west in eighteen fifty.\n|\n"
                             "|  \n| Married twice.\n|\nperson 2\nperson 3\nnote:\n| " +
                             long_line + "\n  |   indented # not a comment\n");
  ASSERT_EQ(db.notes_of.count(1), 1u);
  EXPECT_EQ(db.notes_of[1].records, (std::vector<uint16_t>{2}));
  EXPECT_EQ(db.notes_of[1].lines, (std::vector<std::string>{"", "Born in Ohio.",
                                                            "Moved west in eighteen fifty.", "",
                                                            "Married twice."}));
  const std::vector<uint8_t>& body = db.notes[2];
  EXPECT_EQ(get_u16(body.data(), 0), 0);
  EXPECT_EQ(body[2 + 0], 1);
  EXPECT_EQ(body[2 + 14], 0);
  EXPECT_EQ(body[2 + 15], 0);
  EXPECT_EQ(body[2 + 46], 1);
  EXPECT_EQ(body[2 + 61], 0);
  EXPECT_EQ(db.notes_of.count(2), 0u);
  EXPECT_EQ(db.notes_of[3].records, (std::vector<uint16_t>{3, 4}));
  EXPECT_EQ(db.notes_of[3].lines,
            (std::vector<std::string>{"", long_line, "  indented # not a comment"}));
  EXPECT_EQ(db.notes_count, 4);  // highest record number
  EXPECT_EQ(db.notes_records, 5u);
}

TEST_F(BuilderTest, ChosenChainsReuseChainAndRawNoteRecords) {
  DecodedDatabase db = build(R"(
person 1
note:
| first person
person 2
note:
| second person
person 3
note:
| third person
notes chain 2 6,3,9
reuse 2,7
note_record 8 next=0 body="\x01stray\x00"
)");
  // Person 1 takes the first record not named anywhere: 4 (2, 3 are named).
  EXPECT_EQ(db.notes_of[1].records, (std::vector<uint16_t>{4}));
  EXPECT_EQ(db.notes_of[2].records, (std::vector<uint16_t>{6, 3, 9}));
  EXPECT_EQ(db.notes_of[2].lines, (std::vector<std::string>{"", "second person"}));
  EXPECT_EQ(db.notes_of[3].records, (std::vector<uint16_t>{5}));
  EXPECT_EQ(db.reuse_chain, (std::vector<uint16_t>{2, 7}));
  EXPECT_EQ(db.notes[8][2], 1);
  EXPECT_EQ(std::string(db.notes[8].begin() + 3, db.notes[8].begin() + 8), "stray");
  EXPECT_EQ(db.notes_count, 9);
  EXPECT_EQ(decode_note_chain(file("NOTES2.DAT"), 8).lines,
            (std::vector<std::string>{"", "stray"}));
}

TEST_F(BuilderTest, DamagedChainsAreBuiltAndReadBackBounded) {
  DecodedDatabase db = build(R"(
person 1
note:
| looping text
notes chain 1 2,3
note_record 3 next=2          # 2 -> 3 -> 2 ...
person 2 first_note=3         # into person 1's chain
reuse 5,4,3                   # record 3 on two chains
note_record 4 next=5          # and the reuse chain loops
)");
  EXPECT_EQ(db.notes_of[1].records, (std::vector<uint16_t>{2, 3}));
  EXPECT_TRUE(db.notes_of[1].looped);
  EXPECT_EQ(db.notes_of[1].lines, (std::vector<std::string>{"", "looping text"}));
  EXPECT_EQ(db.notes_of[2].records, (std::vector<uint16_t>{3, 2}));
  EXPECT_EQ(db.reuse_chain, (std::vector<uint16_t>{5, 4}));
  EXPECT_TRUE(db.reuse_looped);
}

TEST_F(BuilderTest, HeaderDefaultsAndOverrides) {
  DecodedDatabase db = build(R"(
person 3
header indiv 70000
header marr raw="  12abc"
header notes 1
records name 40
)");
  std::vector<uint8_t> indiv = file("INDIV2.DAT");
  EXPECT_EQ(std::string(indiv.begin(), indiv.begin() + 12), " 70000      ");
  EXPECT_EQ(db.indiv_count, static_cast<uint16_t>(70000));  // read as 16 bits, like the programs
  std::vector<uint8_t> marr = file("MARR2.DAT");
  EXPECT_EQ(std::string(marr.begin(), marr.begin() + 12), "  12abc     ");
  EXPECT_EQ(db.marr_count, 12);
  EXPECT_EQ(db.marr_records, 1u);
  EXPECT_EQ(db.notes_count, 1);
  EXPECT_EQ(db.notes_records, 2u);  // records 0 and 1 always
  EXPECT_EQ(db.name_records, 40u);
  std::vector<uint8_t> name = file("NAME2.DAT");
  EXPECT_EQ(std::string(name.begin(), name.begin() + 12), " 40         ");
}

TEST_F(BuilderTest, RawOverridesAndSizes) {
  DecodedDatabase db = build(R"(
person 1 name="Ann /Oder/"
family 1 husband=1
raw marr 1 husband_next u16=0xBEEF     # odd offset 23
raw marr 1 25 u16=-1
raw indiv 1 birth+4 u16=300           # place1 of the birth event
raw indiv 4 sex u8=D                  # extends the file to record 4
raw name 2 text text="Nineteen characters"
raw notes 1 0 bytes=0500
size indiv 400                        # inside record 4
size marr 100                         # extended with zeros
)");
  EXPECT_EQ(db.family(1).husband_next, 0xBEEF);
  EXPECT_EQ(db.marr[1][23], 0xEF);
  EXPECT_EQ(db.family(1).wife_next, 0xFFFF);
  EXPECT_EQ(db.person(1).birth.place_records[0], 300);
  EXPECT_EQ(db.name_text(2), "Nineteen characters");
  EXPECT_EQ(db.reuse_chain, (std::vector<uint16_t>{5}));
  EXPECT_EQ(db.indiv_bytes, 400u);
  EXPECT_EQ(db.indiv_records, 4u);  // record 4 is cut
  EXPECT_EQ(db.indiv_count, 5);     // the header counted it before the cut
  EXPECT_EQ(file("INDIV2.DAT")[4 * 92 + 10], 'D');
  EXPECT_EQ(db.marr_bytes, 100u);
  EXPECT_EQ(db.marr_count, 2);
}

TEST_F(BuilderTest, BadInputNamesTheLine) {
  struct Case {
    std::string text;
    std::string message;  // the start of the message
  } cases[] = {
      {"person 1\nperson x", "line 2: bad Rin 'x'"},
      {"person 1\n\nperson 1", "line 3: person 1 given twice (first on line 1)"},
      {"person", "line 1: person needs its Rin: person RIN ..."},
      {"family 2\nfamily 0", "line 2: bad Mrin '0' (1..65535)"},
      {"family mrin=2", "line 1: family needs its Mrin: family MRIN ..."},
      {"family 2\nfamily 3\nfamily 2", "line 3: family 2 given twice (first on line 1)"},
      {"family 2 husband", "line 1: 'husband' needs a value (key=value)"},
      {"birth 1850", "line 1: birth before any person"},
      {"person 1\nbirth 32 MAR 1850", "line 2: day out of range"},
      {"person 1 name=\"A B C D /E/\"", "line 1: more than three given names"},
      {"person 1 surname=TwentyCharactersLong", "line 1: name or place text"},
      {"person 1\nbirth 1850 @ a,b,c,d,e", "line 2: a place has at most four levels"},
      {"person 1 colour=red", "line 1: unknown key 'colour'"},
      {"frobnicate", "line 1: unknown keyword"},
      {"| text", "line 1: a | line outside"},
      {"person 1\nnote:\n| a\nnote:", "line 4: a second note:"},
      {"raw indiv 1 91 u16=1", "line 1: raw bytes run past"},
      {"raw indiv 1 nowhere u8=1", "line 1: unknown offset or field"},
      {"header nothing 5", "line 1: unknown file"},
      {"person 1 name=\"open", "line 1: unterminated quote"},
      {"#c\nfamily 1 children=5", "line 2: child 5 of family 1 is not a person"},
      {"person 1\nnote:\n| " + std::string(300, 'a') + "\nnotes chain 1 2",
       "line 4: the note text of Rin 1 needs 2 records"},
      {"person 1 name=\"/Euro\xE2\x82\xAC/\"", "line 1: U+20AC (\xE2\x82\xAC) is not in the PC"},
      {"person 1\nbirth 1850 @ Caf\x82", "line 2: a byte that is not UTF-8 (0x82)"},
      {"person 1\nnote:\n| \xE2\x82\xAC", "line 3: U+20AC"},
  };
  for (const Case& c : cases) {
    std::string error = build_database_from_text(c.text, dir_);
    EXPECT_EQ(error.compare(0, c.message.size(), c.message), 0)
        << c.text << "\n  gave: " << error;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/INDIV2.DAT")) << c.text;
  }
}

TEST_F(BuilderTest, TextsAreReadAsUtf8AndStoredAsPcBytes) {
  DecodedDatabase db = build(
      "person 1 sex=M name=\"J\xC3\xBCrgen /M\xC3\xBCller/\" given2=\"\\x81\xC3\xA9\"\n"
      "birth 1850 @ K\xC3\xB6ln, Stra\xC3\x9F" "e\n"
      "note:\n"
      "| Caf\xC3\xA9 \xE2\x94\x80 \\x81\n"  // no escapes in note lines
      "raw name 9 text text=\"\xC3\xA9\\xFF\"\n");
  DecodedPerson p = db.person(1);
  EXPECT_EQ(p.name, "J\x81rgen \x81\x82 /M\x81ller/");  // \xHH is that byte
  EXPECT_EQ(p.birth.place_text(), "K\x94ln,Stra\xE1" "e,,");
  EXPECT_EQ(db.notes_of[1].lines, (std::vector<std::string>{"", "Caf\x82 \xC4 \\x81"}));
  EXPECT_EQ(db.name_text(9), "\xC3\xA9\xFF");  // a raw value keeps the bytes as written
}

}  // namespace
