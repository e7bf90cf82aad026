// The fields of a record from GEDCOM values: dates, names, places, and text
// made PC text, cut and wrapped.
#include <gtest/gtest.h>

#include "dbase/date_format.h"
#include "dbase/record_layout.h"
#include "tools/import_dates.h"
#include "tools/import_names.h"
#include "tools/import_places.h"
#include "tools/import_text.h"

namespace {

std::string bytes_of(const uint8_t d[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", d[0], d[1], d[2], d[3]);
  return text;
}

TEST(ImportDates, WhatThePackedFormHoldsIsStoredElseSeeNotes) {
  struct Case {
    const char* value;
    const char* bytes;  // as stored
    bool whole;
    const char* words;  // for the notes, when not whole
  } cases[] = {
      {"12 MAR 1850", "73 A1 B0 00", true, ""},
      {"JUN 1901", "76 D3 00 00", true, ""},
      {"1888", "76 00 00 00", true, ""},
      {"5 FEB 1750/51", "6D 61 14 01", true, ""},
      {"5 FEB 1750/1751", "6D 61 14 01", true, ""},
      {"1699/00", "6A 30 00 01", true, ""},
      {"12 mar 1850", "73 A1 B0 00", true, ""},               // months in small letters
      {"@#DGREGORIAN@ 12 MAR 1850", "73 A1 B0 00", true, ""},
      {"GREGORIAN 12 MAR 1850", "73 A1 B0 00", true, ""},     // 7.0
      {"", "00 00 00 00", true, ""},
      // What gnged writes as a phrase for a stored date GEDCOM has no form for.
      {"(5 FEB. 1750-1760)", "6D 61 14 0A", true, ""},
      {"(SEE NOTES)", "00 06 80 00", true, ""},
      {"(12 ?14? 1850)", "73 A7 30 00", true, ""},
      {"INT 1850 (SEE NOTES)", "73 A6 80 00", true, ""},  // SEE NOTES with its year
      // The rest: SEE NOTES, with the year where there is one.
      {"ABT 1850", "73 A6 80 00", false, "about 1850"},
      {"BET 1840 AND 1845", "73 06 80 00", false, "between 1840 and 1845"},
      {"FROM 1840 TO 1845", "73 06 80 00", false, "from 1840 to 1845"},
      {"BEF 23 JUL 1930", "78 A6 80 00", false, "before 23 JUL 1930"},
      {"AFT 1966", "7A E6 80 00", false, "after 1966"},
      {"EST 1800", "70 86 80 00", false, "estimated 1800"},
      {"CAL 1800", "70 86 80 00", false, "calculated 1800"},
      {"INT 1850 (about the time of the fire)", "73 A6 80 00", false, "1850 (about the time of the fire)"},
      {"(the winter of the great flood)", "00 06 80 00", false, "the winter of the great flood"},
      {"@#DJULIAN@ 12 FEB 1750", "6D 66 80 00", false, "12 FEB 1750 (Julian calendar)"},
      {"@#DHEBREW@ 1 TSH 5600", "00 06 80 00", false, "1 TSH 5600 (Hebrew calendar)"},
      {"@#DFRENCH R@ 1 VEND 12", "00 06 80 00", false, "1 VEND 12 (French Republican calendar)"},
      {"JULIAN 1750", "6D 66 80 00", false, "1750 (Julian calendar)"},
      {"44 B.C.", "00 06 80 00", false, "44 BC"},
      {"15", "00 06 80 00", false, "15"},        // a year the packed form counts as absent
      {"5000", "00 06 80 00", false, "5000"},    // above 4095
      {"12 MAR", "00 06 80 00", false, "12 MAR"},  // no year
      {"1850-03-12", "00 06 80 00", false, "1850-03-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ImportedDate d = import_date(c.value);
    EXPECT_EQ(bytes_of(d.packed), c.bytes) << format_date(d.packed);
    EXPECT_EQ(d.whole, c.whole);
    EXPECT_EQ(d.words, c.words);
    if (!c.whole) {
      EXPECT_EQ(format_date(d.packed), "SEE NOTES");
    }
  }
  EXPECT_TRUE(import_date("31 APR 1850").day_beyond_month);
  EXPECT_TRUE(import_date("31 APR 1850").whole);  // stored as written
  EXPECT_FALSE(import_date("29 FEB 1900").day_beyond_month);  // the old calendar's leap year
  EXPECT_TRUE(import_date("29 FEB 1901").day_beyond_month);
}

TEST(ImportNames, GivenNamesSurnameAndParts) {
  NameValue v = split_name_value("Dr. Jan  Piet /van  der Berg/ Jr.");
  EXPECT_EQ(v.before, "Dr. Jan Piet");
  EXPECT_EQ(v.surname, "van der Berg");
  EXPECT_EQ(v.after, "Jr.");
  EXPECT_TRUE(v.has_surname);
  EXPECT_FALSE(split_name_value("Mary").has_surname);
  EXPECT_EQ(split_name_value("/Mao/ Zedong").after, "Zedong");

  NameParts p = name_parts("Johann Georg Friedrich Wilhelm Karl", "Ek");
  EXPECT_EQ(p.given[0], "Johann");
  EXPECT_EQ(p.given[1], "Georg");
  EXPECT_EQ(p.given[2], "Friedrich Wilhelm");  // the fourth and fifth joined into the third, cut at a word
  EXPECT_TRUE(p.cut);
  EXPECT_EQ(name_parts_text(p), "Johann Georg Friedrich Wilhelm /Ek/");
  NameParts q = name_parts("Ann", "Abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(q.surname, "Abcdefghijklmnopqrs");  // no word to cut at: 19 characters
  EXPECT_TRUE(q.cut);
  NameParts r = name_parts("Aldo Bern", "Talmer");
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(name_parts_text(r), "Aldo Bern /Talmer/");
  EXPECT_EQ(name_parts_text(name_parts("", "")), "");
}

TEST(ImportPlaces, FourLevelsShortenedToWhatAReaderKnows) {
  struct Case {
    const char* place;
    const char* levels[4];
    bool whole;
  } cases[] = {
      {"Ostry, Kell, Varn, Dellan", {"Ostry", "Kell", "Varn", "Dellan"}, true},
      {"Ovrin, , Eastmarch, Dellmark", {"Ovrin", "", "Eastmarch", "Dellmark"}, true},  // as gnged writes it
      {"Norvane, , ,", {"Norvane", "", "", ""}, true},
      {"Boston", {"Boston", "", "", ""}, true},
      {"Farm, Hamlet, Town, County, State, USA", {"Farm", "Hamlet", "State", "USA"}, false},
      {"Ostry, , Kell, , Dellan", {"Ostry", "Kell", "Dellan", ""}, false},
      {"Boston, Suffolk, MA, USA, ", {"Boston", "Suffolk", "MA", "USA"}, true},  // an empty last level
      {"Canton, Saint Lawrence County, New York", {"Canton", "St. Lawrence Co.", "New York", ""}, false},
      {"Saint-Jean-sur-Richelieu, QC", {"St.-Jean-sur", "QC", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    PlaceLevels p = place_levels(c.place);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.level[i], c.levels[i]) << i;
    EXPECT_EQ(p.whole, c.whole);
  }
}

TEST(ImportText, LettersBeyondThePcSetStandInAndKeepTheirSpelling) {
  PcText t = to_pc_text("S\xC3\xB8ren, \xC5\x81\xC3\xB3" "d\xC5\xBA and J\xC3\xBCrgen");
  EXPECT_EQ(t.pc, "Soren, L\xA2" "dz and J\x81rgen");  // ó and ü are PC letters
  ASSERT_EQ(t.spellings.size(), 2u);
  EXPECT_EQ(t.spellings[0].first, "Soren");
  EXPECT_EQ(t.spellings[0].second, "S[o with stroke]ren");
  EXPECT_EQ(t.spellings[1].first, "L\xA2" "dz");
  EXPECT_EQ(t.spellings[1].second, "[L with stroke]\xA2" "d[z with acute]");
  // A letter and its combining mark make the PC letter; a mark the PC set
  // cannot compose is named.
  PcText d = to_pc_text("Jose\xCC\x81 Dvor\xCC\x8C" "a\xCC\x81k x\xCC\x81");
  EXPECT_EQ(d.pc, "Jos\x82 Dvor\xA0k x");
  ASSERT_EQ(d.spellings.size(), 2u);
  EXPECT_EQ(d.spellings[0].second, "Dvo[r with caron]\xA0k");
  EXPECT_EQ(d.spellings[1].second, "[x with acute]");
  // Signs in their plain forms, only counted; a tab is a blank; U+FFFD is '?'.
  PcText s = to_pc_text("\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s\tok \xEF\xBF\xBD");
  EXPECT_EQ(s.pc, "\"Quoted\" - it's ok ?");
  EXPECT_EQ(s.signs, 4);
  EXPECT_TRUE(s.spellings.empty());
  // Each word once.
  EXPECT_EQ(to_pc_text("R\xC3\xB8nne, R\xC3\xB8nne").spellings.size(), 1u);
}

TEST(ImportText, CutAtAWordAndWrappedIntoNoteLines) {
  EXPECT_EQ(cut_at_word("Community Presbyterian Church", 19), "Community");
  EXPECT_EQ(cut_at_word("Mueller-Luedenscheidt-Meier", 19), "Mueller");
  EXPECT_EQ(cut_at_word("Abcdefghijklmnopqrstuvwxyz", 19), "Abcdefghijklmnopqrs");
  EXPECT_EQ(cut_at_word("Short", 19), "Short");
  std::string text =
      "Hjalmar sailed from Copenhagen, Denmark on the OSCAR II, 14 November 1912 arriving in New York 27 November "
      "1912.";
  std::vector<std::string> lines = wrap_line(text, 79, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Hjalmar sailed from Copenhagen, Denmark on the OSCAR II, 14 November 1912");
  EXPECT_EQ(lines[1], "arriving in New York 27 November 1912.");
  std::vector<std::string> indented = wrap_line(text, 40, 2);
  for (size_t i = 0; i < indented.size(); ++i) {
    EXPECT_LE(indented[i].size(), 40u);
    if (i > 0) {
      EXPECT_EQ(indented[i].compare(0, 2, "  "), 0);
    }
  }
  std::vector<std::string> word = wrap_line(std::string(100, 'x'), 79, 0);
  ASSERT_EQ(word.size(), 2u);
  EXPECT_EQ(word[0].size(), 79u);
  EXPECT_EQ(wrap_line("  Indented start", 79, 0)[0], "  Indented start");
  EXPECT_EQ(wrap_line("", 79, 0), std::vector<std::string>({""}));
}

}  // namespace
