// Small GEDCOM files imported and read back field by field: names, sexes,
// events, dates, places, notes with what the four files cannot hold, the
// chains of a remarried couple, a cousin marriage, the numbering both ways,
// --branch, the limits, GEDCOM 7.0 and ANSEL.
#include "tools/gedcom_import.h"

#include <gtest/gtest.h>

#include "testing/database_reader.h"
#include "testing/scratch_folder.h"
#include "tools/import_output.h"
#include "tools/import_roles.h"

namespace {

struct Imported {
  ImportResult result;
  DecodedDatabase db;
};

// The file imported and its four files read back as the programs read them.
Imported import_text(const std::string& ged, const std::string& branch = "") {
  Imported i;
  ImportOptions options;
  options.branch = branch;
  i.result = import_gedcom(ged, "test.ged", options);
  if (!i.result.ok) return i;
  ScratchFolder scratch("import");
  std::string error = write_database_files(scratch.at("db"), i.result.files);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(read_database(scratch.at("db"), &i.db, &error)) << error;
  return i;
}

std::string date_text(const DecodedEvent& e) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", e.date[0], e.date[1], e.date[2], e.date[3]);
  return text;
}

std::vector<std::string> notes(const Imported& i, uint16_t rin) {
  auto it = i.db.notes_of.find(rin);
  return it == i.db.notes_of.end() ? std::vector<std::string>() : it->second.lines;
}

bool logged(const Imported& i, const std::string& part) {
  for (const std::string& l : i.result.log.lines) {
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

const char kHead[] = "0 HEAD\n1 SOUR TEST\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";

// A couple married, divorced and married again; the husband's second
// marriage; a child in two families (one adoptive); what no field holds.
const char kFamily[] =
    "0 @U1@ SUBM\n1 NAME Tester\n"
    "0 @I1@ INDI\n1 NAME Aldo Bern /Talmer/\n2 GIVN Aldo Bern\n2 SURN Talmer\n1 SEX M\n"
    "1 BIRT\n2 DATE 3 MAR 1871\n2 PLAC Ostry, Kell, Varn, Dellan\n"
    "1 DEAT\n2 DATE ABT 1930\n2 PLAC Farm, Hamlet, Town, County, State, Dellan\n2 CAUS Fever\n"
    "1 OCCU Miller\n2 DATE 1900\n"
    "1 NOTE Born in Ohio.\n2 CONT Moved west.\n2 CONT\n2 CONT Married twice.\n"
    "1 SOUR @S1@\n2 PAGE p. 12\n"
    "1 FAMS @F1@\n1 FAMS @F2@\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @I2@ INDI\n1 NAME Ines /Mardo/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Mara /Talmer/\n1 SEX F\n1 CHR\n2 DATE 5 APR 1896\n1 BAPM\n2 DATE 1 APR 1896\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Johann Georg Friedrich Wilhelm Karl /Talmer/\n1 SEX U\n"
    "1 BURI\n2 PLAC Ostry\n1 CREM\n2 PLAC Varn\n1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n"
    "0 @I5@ INDI\n1 NAME Lena /Ask/\n1 SEX X\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 CHIL @I3@\n"
    "1 MARR\n2 DATE 14 JUN 1895\n2 PLAC Pell, Kell, Varn, Dellan\n1 DIV\n2 DATE 1905\n1 MARR\n2 DATE 1910\n"
    "1 NOTE They lived at the mill.\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 CHIL @I4@\n1 ENGA\n2 DATE 1 MAY 1911\n"
    "0 @S1@ SOUR\n1 TITL Parish book of Ostry\n1 AUTH The parish clerk\n"
    "0 TRLR\n";

TEST(GedcomImport, EachFieldAndWhatNoFieldHolds) {
  Imported i = import_text(std::string(kHead) + kFamily);
  ASSERT_TRUE(i.result.ok) << i.result.failure;
  EXPECT_EQ(i.result.individuals, 5u);
  EXPECT_EQ(i.result.families, 2u);
  EXPECT_EQ(i.db.indiv_count, 6);  // Rins 1 to 5, kept from @I1@ .. @I5@
  EXPECT_EQ(i.db.marr_count, 3);

  DecodedPerson aldo = i.db.person(1);
  EXPECT_EQ(aldo.name, "Aldo Bern /Talmer/");
  EXPECT_EQ(aldo.sex, 'M');
  EXPECT_EQ(date_text(aldo.birth), "74 F1 8C 00");  // 3 MAR 1871
  EXPECT_EQ(aldo.birth.place_text(), "Ostry,Kell,Varn,Dellan");
  EXPECT_EQ(date_text(aldo.death), "78 A6 80 00");  // SEE NOTES, with its year
  EXPECT_EQ(aldo.death.place_text(), "Farm,Hamlet,State,Dellan");
  EXPECT_EQ(aldo.own_mrin, 1);
  EXPECT_EQ(notes(i, 1), std::vector<std::string>({
                             "",
                             "Born in Ohio.",
                             "Moved west.",
                             "",
                             "Married twice.",
                             "",
                             "More from the GEDCOM file:",
                             "Death: about 1930, Farm, Hamlet, Town, County, State, Dellan, cause Fever",
                             "Occupation: Miller, 1900",
                             "Source: Parish book of Ostry, The parish clerk, p. 12",
                             "Family Mrin 1, with Ines Mardo:",
                             "  Divorce: 1905",
                             "  Married again: 1910",
                             "  Family note: They lived at the mill.",
                             "Family Mrin 2, with Lena Ask:",
                             "  Engagement: 1 MAY 1911",
                         }));
  // The couple's family: first marriage stored, divorced; the husband's
  // chain leads on to his second family.
  DecodedFamily f1 = i.db.family(1);
  EXPECT_EQ(f1.husband, 1);
  EXPECT_EQ(f1.wife, 2);
  EXPECT_EQ(date_text(f1.marriage), "76 73 38 00");  // 14 JUN 1895
  EXPECT_EQ(f1.marriage.place_text(), "Pell,Kell,Varn,Dellan");
  EXPECT_EQ(f1.status, 'Y');
  EXPECT_EQ(f1.husband_next, 2);
  EXPECT_EQ(f1.wife_next, 0);
  EXPECT_EQ(f1.children, std::vector<uint16_t>({4, 3}));  // CHIL order
  std::vector<std::string> ines = notes(i, 2);
  ASSERT_GE(ines.size(), 3u);
  EXPECT_EQ(ines[1], "More from the GEDCOM file:");
  EXPECT_EQ(ines[2], "Family Mrin 1, with Aldo Bern Talmer:");  // the family's facts in both spouses' notes

  DecodedFamily f2 = i.db.family(2);
  EXPECT_EQ(f2.husband, 1);
  EXPECT_EQ(f2.wife, 5);
  EXPECT_TRUE(f2.children.empty());  // Rin 4's parents are the first FAMC's family
  DecodedPerson mara = i.db.person(3);
  EXPECT_EQ(date_text(mara.christening), "76 82 14 00");  // CHR before BAPM
  EXPECT_EQ(mara.parents_mrin, 1);
  EXPECT_EQ(notes(i, 3), std::vector<std::string>({"", "More from the GEDCOM file:", "Baptism: 1 APR 1896"}));

  DecodedPerson johann = i.db.person(4);
  EXPECT_EQ(johann.name, "Johann Georg Friedrich Wilhelm /Talmer/");  // the third part cut at a word
  EXPECT_EQ(johann.sex, ' ');  // an unknown sex: a blank
  EXPECT_EQ(johann.burial.place_text(), "Ostry,,,");  // BURI before CREM
  EXPECT_EQ(johann.parents_mrin, 1);
  EXPECT_EQ(johann.next_sibling, 3);
  EXPECT_EQ(notes(i, 4), std::vector<std::string>({"", "More from the GEDCOM file:",
                                                   "Name: Johann Georg Friedrich Wilhelm Karl Talmer",
                                                   "Cremation: Varn",
                                                   "Also a child of family Mrin 2 (Aldo Bern Talmer and Lena Ask), "
                                                   "adopted"}));
  DecodedPerson lena = i.db.person(5);
  EXPECT_EQ(lena.sex, ' ');
  EXPECT_EQ(lena.own_mrin, 2);
  EXPECT_EQ(notes(i, 5)[2], "Sex: X");

  // The log: each datum, and the counts.
  EXPECT_TRUE(logged(i, "line 18, @I1@ (Aldo Bern Talmer): Death date ABT 1930: stored as SEE NOTES"));
  EXPECT_TRUE(logged(i, "@I4@ (Johann Georg Friedrich Wilhelm Karl Talmer): NAME Johann Georg Friedrich Wilhelm "
                        "Karl /Talmer/: a part longer than 19 characters cut"));
  EXPECT_EQ(i.result.log.counts[kLogNameCut], 1u);
  EXPECT_EQ(i.result.log.counts[kLogDate], 1u);
  EXPECT_EQ(i.result.log.counts[kLogPlace], 1u);
  EXPECT_EQ(i.result.log.counts[kLogRemarriage], 1u);
  EXPECT_EQ(i.result.log.counts[kLogParents], 1u);
  EXPECT_EQ(i.result.log.counts[kLogHeader], 1u);
  EXPECT_EQ(i.result.log.counts[kLogSubmitter], 1u);
  EXPECT_EQ(i.result.log.counts[kLogChangeDate], 1u);
}

// Two grandchildren of one couple marry: every family once, every chain
// stated both ways; --branch takes the descendants and their spouses.
const char kCousins[] =
    "0 @I1@ INDI\n1 NAME Old /Ek/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Ada /Ek/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Bo /Ek/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Cy /Ek/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Di /Lo/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Ed /Ek/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F4@\n"
    "0 @I7@ INDI\n1 NAME Fil /Mo/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Gun /Mo/\n1 SEX F\n1 FAMC @F3@\n1 FAMS @F4@\n"
    "0 @I9@ INDI\n1 NAME Hal /Ek/\n1 SEX M\n1 FAMC @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I4@\n1 CHIL @I8@\n"
    "0 @F4@ FAM\n1 HUSB @I6@\n1 WIFE @I8@\n1 CHIL @I9@\n"
    "0 TRLR\n";

TEST(GedcomImport, ACousinMarriageAndBranches) {
  Imported all = import_text(std::string(kHead) + kCousins);
  ASSERT_TRUE(all.result.ok);
  EXPECT_EQ(all.db.family(4).husband, 6);
  EXPECT_EQ(all.db.family(4).wife, 8);
  EXPECT_EQ(all.db.person(6).parents_mrin, 2);
  EXPECT_EQ(all.db.person(8).parents_mrin, 3);
  EXPECT_EQ(all.db.person(9).parents_mrin, 4);
  EXPECT_EQ(all.db.family(1).children, std::vector<uint16_t>({3, 4}));

  struct Case {
    const char* branch;
    std::vector<uint16_t> rins;    // the Rins written
    std::vector<uint16_t> mrins;
    uint64_t persons_left, families_left;
  } cases[] = {
      {"@F1@", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4}, 0, 0},
      {"F2", {3, 5, 6, 8, 9}, {2, 4}, 4, 2},  // the spouse Gun comes, her parents' family not
      {"@I4@", {4, 6, 7, 8, 9}, {3, 4}, 4, 2},
      {"I9", {9}, {}, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch);
    Imported b = import_text(std::string(kHead) + kCousins, c.branch);
    ASSERT_TRUE(b.result.ok) << b.result.failure;
    std::vector<uint16_t> rins, mrins;
    for (uint16_t r = 1; r < b.db.indiv_records; ++r) {
      if (b.db.person(r).name != "") rins.push_back(r);
    }
    for (uint16_t m = 1; m < b.db.marr_records; ++m) {
      if (b.db.family(m).husband != 0) mrins.push_back(m);
    }
    EXPECT_EQ(rins, c.rins);
    EXPECT_EQ(mrins, c.mrins);
    EXPECT_EQ(b.result.log.counts[kLogBranchPerson], c.persons_left);
    EXPECT_EQ(b.result.log.counts[kLogBranchFamily], c.families_left);
  }
  Imported f2 = import_text(std::string(kHead) + kCousins, "@F2@");
  EXPECT_EQ(f2.db.person(8).parents_mrin, 0);  // family 3 was left out
  EXPECT_EQ(f2.db.person(3).parents_mrin, 0);

  Imported none = import_text(std::string(kHead) + kCousins, "@F9@");
  EXPECT_FALSE(none.result.ok);
  EXPECT_EQ(none.result.failure, "test.ged holds no record @F9@ (--branch names a family or a person).");
  Imported sour = import_text(std::string(kHead) + "0 @S1@ SOUR\n1 TITL A\n" + kCousins, "S1");
  EXPECT_FALSE(sour.result.ok);
  EXPECT_EQ(sour.result.failure,
            "@S1@ in test.ged is a SOUR record; --branch names a family (FAM) or a person (INDI).");
}

TEST(GedcomImport, CrossReferencesKeepTheirNumbersOnlyWhenAllCan) {
  struct Case {
    const char* why;
    std::string records;
    std::vector<std::string> names_by_rin;  // "" for a record never used
  } cases[] = {
      {"kept, with gaps", "0 @I2@ INDI\n1 NAME A\n0 @I7@ INDI\n1 NAME B\n", {"", "A", "", "", "", "", "B"}},
      {"leading zeros", "0 @I0003@ INDI\n1 NAME A\n0 @I1@ INDI\n1 NAME B\n", {"B", "", "A"}},
      {"one not of the form", "0 @I2@ INDI\n1 NAME A\n0 @P7@ INDI\n1 NAME B\n", {"A", "B"}},
      {"a number twice", "0 @I2@ INDI\n1 NAME A\n0 @I02@ INDI\n1 NAME B\n", {"A", "B"}},
      {"above 32767", "0 @I2@ INDI\n1 NAME A\n0 @I32768@ INDI\n1 NAME B\n", {"A", "B"}},
      {"Gramps' @I0@", "0 @I0@ INDI\n1 NAME A\n0 @I1@ INDI\n1 NAME B\n", {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Imported i = import_text(std::string(kHead) + c.records + "0 TRLR\n");
    ASSERT_TRUE(i.result.ok);
    EXPECT_EQ(i.db.indiv_records, c.names_by_rin.size() + 1);
    for (size_t r = 0; r < c.names_by_rin.size(); ++r) {
      EXPECT_EQ(i.db.person(static_cast<uint16_t>(r + 1)).name, c.names_by_rin[r]) << r + 1;
    }
  }
  // Families are decided apart from individuals.
  Imported f = import_text(std::string(kHead) +
                           "0 @P1@ INDI\n1 NAME A\n1 FAMS @F5@\n0 @F5@ FAM\n1 HUSB @P1@\n0 TRLR\n");
  EXPECT_EQ(f.db.family(5).husband, 1);
  EXPECT_EQ(f.db.person(1).own_mrin, 5);
}

TEST(GedcomImport, MoreThanTheFilesCanNumberIsRefusedUnlessABranchFits) {
  std::string ged = kHead;
  for (int n = 1; n <= 32768; ++n) ged += "0 @I" + std::to_string(n) + "@ INDI\n1 NAME P" + std::to_string(n) + "\n";
  ged += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
  ImportResult r = import_gedcom(ged, "big.ged", ImportOptions());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure,
            "big.ged holds 32768 individuals and 1 family, with 32768 distinct name and place texts and notes of 0 "
            "note records; the database holds at most 32767 of each (32766 note records). Nothing written; import "
            "a part of it with --branch XREF.");
  ImportOptions branch;
  branch.branch = "@F1@";
  ImportResult b = import_gedcom(ged, "big.ged", branch);
  EXPECT_TRUE(b.ok) << b.failure;
  EXPECT_EQ(b.individuals, 2u);
  EXPECT_EQ(b.log.counts[kLogBranchPerson], 32766u);
}

TEST(GedcomImport, Gedcom7SharedNotesCalendarsAndDoubledAtSigns) {
  const char ged[] =
      "\xEF\xBB\xBF" "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
      "0 @I1@ INDI\n1 NAME Ann /Ek/\n1 SEX F\n1 BIRT\n2 DATE JULIAN 1750\n"
      "1 NOTE @@home is where\n2 CONT the heart is\n1 SNOTE @N1@\n"
      "0 @N1@ SNOTE A shared note.\n0 TRLR\n";
  Imported i = import_text(ged);
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.result.version, 7);
  EXPECT_EQ(i.db.person(1).name, "Ann /Ek/");
  EXPECT_EQ(date_text(i.db.person(1).birth), "6D 66 80 00");  // SEE NOTES, the year 1750 kept
  EXPECT_EQ(notes(i, 1), std::vector<std::string>({"", "@home is where", "the heart is", "", "A shared note.", "",
                                                   "More from the GEDCOM file:", "Birth: 1750 (Julian calendar)"}));
}

TEST(GedcomImport, AnselLettersAndLongNoteLines) {
  std::string ged = std::string("0 HEAD\n1 GEDC\n2 VERS 5.5\n1 CHAR ANSEL\n") +
                    "0 @I1@ INDI\n1 NAME Anton\xE2in /Dvo\xE9r\xE2" "ak/\n1 NOTE " + std::string(60, 'a') + " " +
                    std::string(60, 'b') + " " + std::string(90, 'c') + "\n0 TRLR\n";
  Imported i = import_text(ged);
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.db.person(1).name, "Anton\xA1n /Dvor\xA0k/");  // í and á are PC letters, ř is not
  std::vector<std::string> lines = notes(i, 1);
  EXPECT_EQ(lines, std::vector<std::string>({"", std::string(60, 'a'), std::string(60, 'b'), std::string(79, 'c'),
                                             std::string(11, 'c'), "", "More from the GEDCOM file:",
                                             "Spelling: Dvor\xA0k = Dvo[r with caron]\xA0k"}));
  for (const std::string& l : lines) EXPECT_LE(l.size(), 79u);
  EXPECT_EQ(i.result.log.counts[kLogSpelling], 1u);
}

// What stands under a link, and a further name's pieces, are facts; the
// pieces a name's value shows are not repeated.
TEST(GedcomImport, DetailsUnderLinksAndFurtherNames) {
  const char records[] =
      "0 @I1@ INDI\n1 NAME Ann /Ek/\n1 NAME Annie /Berg/\n2 TYPE married\n2 GIVN Annie\n2 SURN Berg\n"
      "2 NICK Nan\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMS @F2@\n2 NOTE Met at the fair.\n"
      "0 @I2@ INDI\n1 NAME Bo /Ek/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Carl /Berg/\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n2 _FREL Adopted\n2 _MREL Natural\n"
      "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n0 TRLR\n";
  Imported i = import_text(std::string(kHead) + records);
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.db.person(1).parents_mrin, 1);
  EXPECT_EQ(notes(i, 1), std::vector<std::string>({"", "More from the GEDCOM file:",
                                                   "Married name: Annie Berg, nickname Nan",
                                                   "Child of: family Mrin 1, pedigree adopted",
                                                   "Spouse in: family Mrin 2",
                                                   "Spouse in, note: Met at the fair.",
                                                   "In family Mrin 1: _FREL Adopted, _MREL Natural"}));
}

// A couple married twice, as two families: each spouse's chain leads from
// the first to the second, each family keeps its own children.
TEST(GedcomImport, ACoupleMarriedTwice) {
  const char records[] =
      "0 @I1@ INDI\n1 NAME Aldo /Talmer/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 NAME Ines /Mardo/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I3@ INDI\n1 NAME Mara /Talmer/\n1 SEX F\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Per /Talmer/\n1 SEX M\n1 FAMC @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1895\n1 DIV\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 1910\n0 TRLR\n";
  Imported i = import_text(std::string(kHead) + records);
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.db.person(1).own_mrin, 1);
  EXPECT_EQ(i.db.person(2).own_mrin, 1);
  DecodedFamily f1 = i.db.family(1), f2 = i.db.family(2);
  EXPECT_EQ(f1.husband_next, 2);
  EXPECT_EQ(f1.wife_next, 2);
  EXPECT_EQ(f2.husband_next, 0);
  EXPECT_EQ(f2.wife_next, 0);
  EXPECT_EQ(f1.status, 'Y');
  EXPECT_EQ(f2.status, 0);
  EXPECT_EQ(f1.children, std::vector<uint16_t>({3}));
  EXPECT_EQ(f2.children, std::vector<uint16_t>({4}));
  EXPECT_TRUE(notes(i, 1).empty());  // everything in the records
  EXPECT_TRUE(i.result.log.lines.empty());
}

// The forms gnged writes for text its readers would misread come back as
// the text: one U+00A0 before a NAME, GIVN, SURN or PLAC that begins with
// '@' (or with U+00A0), "@@" for '@', a '/' inside a part as U+2044 in NAME
// with the parts exact in GIVN and SURN, a note as a NOTE record, the bare
// DIV.
TEST(GedcomImport, GngedsSpecialFormsReadBackExactly) {
  const char records[] =
      "0 @I1@ INDI\n1 NAME \xC2\xA0@Smith /@Lee@/\n2 GIVN \xC2\xA0@Smith\n2 SURN \xC2\xA0@Lee@\n1 SEX F\n"
      "1 BIRT\n2 DATE 1850\n2 PLAC \xC2\xA0@Town@, , , @X@\n1 NOTE @N1@\n1 FAMS @F1@\n"
      "0 @N1@ NOTE\n1 CONC @@N1\n1 CONC @\n"
      "0 @I2@ INDI\n1 NAME Jean\xE2\x81\x84Paul /Smith\xE2\x81\x84Jones/\n2 GIVN Jean/Paul\n2 SURN Smith/Jones\n"
      "1 SEX M\n1 NOTE @@Smith was here\n2 CONT @@Line\n2 CONC @\n2 CONT a@@@@b and a@b\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME \xC2\xA0\xC2\xA0" "Ada //\n2 GIVN \xC2\xA0\xC2\xA0" "Ada\n1 SEX F\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 DIV\n"
      "0 @F2@ FAM\n1 HUSB @I2@\n1 DIV Y\n0 TRLR\n";
  Imported i = import_text(std::string(kHead) + records);
  ASSERT_TRUE(i.result.ok);
  EXPECT_EQ(i.db.person(1).name, "@Smith /@Lee@/");
  EXPECT_EQ(i.db.person(1).birth.place_text(), "@Town@,,,@X@");
  EXPECT_EQ(notes(i, 1), std::vector<std::string>({"", "@N1@"}));
  EXPECT_EQ(i.db.person(2).name, "Jean/Paul /Smith/Jones/");
  EXPECT_EQ(notes(i, 2), std::vector<std::string>({"", "@Smith was here", "@Line@", "a@@b and a@b"}));
  EXPECT_EQ(i.db.person(3).name, "\xFF" "Ada");  // the PC's no-break space, byte 255
  EXPECT_EQ(i.db.family(1).status, 'Y');
  EXPECT_EQ(i.db.family(2).status, 'Y');
  EXPECT_TRUE(i.result.log.lines.empty()) << i.result.log.lines[0];
  EXPECT_EQ(i.result.log.counts[kLogSign], 0u);
  EXPECT_EQ(i.result.log.counts[kLogLeftOutRecord], 0u);  // the NOTE record is read
}

// The role note: what it may say, and what does not follow its form.
TEST(GedcomImport, TheRoleNotesForm) {
  const char* const kPrefix = "[gnged] As stored in the database: ";
  struct Case {
    std::string text;
    bool valid;
    uint8_t sex;
    std::string roles;  // "w3+" for wife in F3, written here as husband; "h2-" for husband, left out
    std::vector<uint32_t> order;
  } cases[] = {
      {"sex M.", true, 'M', "", {}},
      {"sex F; husband in family F2, written here as wife.", true, 'F', "h2+", {}},
      {"wife in family F3, left out here.", true, 0, "w3-", {}},
      {"husband in family F2, left out here; marriages in the order F1, F2.", true, 0, "h2-", {1, 2}},
      {"wife in family F1, written here as husband; wife in family F12, left out here.", true, 0, "w1+w12-", {}},
      {"sex M", false, 0, "", {}},                             // no full stop
      {"sex X.", false, 0, "", {}},
      {"sex M; sex F.", false, 0, "", {}},
      {"wife in family F3, written here as wife.", false, 0, "", {}},  // a wife written as the wife
      {"wife in family F03, left out here.", false, 0, "", {}},        // leading zeros
      {"wife in family F40000, left out here.", false, 0, "", {}},
      {"husband in family 2, left out here.", false, 0, "", {}},
      {"marriages in the order F1,F2.", false, 0, "", {}},
      {"sex M. More text", false, 0, "", {}},
      {"", false, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RoleNote note;
    ASSERT_EQ(parse_role_note(kPrefix + c.text, &note), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(note.sex, c.sex);
    std::string roles;
    for (const RoleNote::Role& r : note.roles) {
      roles += (r.as_wife ? "w" : "h") + std::to_string(r.mrin) + (r.moved ? "+" : "-");
    }
    EXPECT_EQ(roles, c.roles);
    EXPECT_EQ(note.order, c.order);
  }
  RoleNote note;
  EXPECT_FALSE(parse_role_note("sex M.", &note));  // no prefix: a note of the person
}

// gnged's role notes, read back: the stored sex, husbands, wives and order
// of marriages as the database held them, the note not among the person's
// notes; a note that does not follow the form, or that the file's links
// contradict, stays in the notes, named in the log.
TEST(GedcomImport, TheRoleNoteRestoresTheStoredFacts) {
  const std::string note = "1 NOTE [gnged] As stored in the database: ";
  struct Case {
    const char* what;
    std::string records;
    std::string sexes;                  // of Rin 1, 2, ...
    std::vector<std::string> families;  // "husband wife husband_next wife_next" of Mrin 1, 2, ...
    std::vector<uint16_t> own;          // own_mrin of Rin 1, 2, ...
    uint64_t restored;
  } cases[] = {
      {"a man recorded as wife",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n0 @I2@ INDI\n1 SEX U\n1 FAMS @F1@\n" + note + "sex M.\n"
       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
       "MM", {"1 2 0 0"}, {1, 1}, 1},
      {"one person both husband and wife of one family",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n" + note + "wife in family F1, left out here.\n"
       "0 @I2@ INDI\n1 SEX F\n1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n",
       "MF", {"1 1 0 0"}, {1, 0}, 1},
      {"a wife written as the husband of her second family",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n" + note + "wife in family F2, written here as husband.\n"
       "0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n",
       "MF", {"1 2 2 0", "0 1 0 0"}, {1, 1}, 1},
      {"a link left out, and the order of marriages",
       "0 @I1@ INDI\n1 SEX U\n1 FAMS @F1@\n" + note + "husband in family F2, left out here; marriages in the "
       "order F1, F2.\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F2@\n0 @I3@ INDI\n1 SEX M\n1 FAMS @F1@\n"
       "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n0 @F2@ FAM\n1 WIFE @I2@\n",
       " FM", {"3 1 0 2", "1 2 0 0"}, {1, 2, 1}, 1},
      {"two people each in the other's role change places back",
       "0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F3@\n" + note + "husband in family F1, written here as wife.\n"
       "0 @I2@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n" + note + "wife in family F1, written here as husband.\n"
       "0 @I3@ INDI\n1 SEX F\n1 FAMS @F2@\n0 @I4@ INDI\n1 SEX M\n1 FAMS @F3@\n"
       "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
       "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n",
       "FMFM", {"1 2 3 2", "2 3 0 0", "4 1 0 0"}, {1, 1, 2, 3}, 2},
      {"the families as Gramps numbers them back (@F0002@)",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F0001@\n1 FAMS @F0002@\n" + note +
           "wife in family F2, written here as husband.\n"
       "0 @I2@ INDI\n1 SEX F\n1 FAMS @F0001@\n0 @F0001@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
       "0 @F0002@ FAM\n1 HUSB @I1@\n",
       "MF", {"1 2 2 0", "0 1 0 0"}, {1, 1}, 1},
      {"families numbered anew: the note does not agree with the links, kept",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n" + note + "wife in family F2, written here as husband.\n"
       "0 @I2@ INDI\n1 SEX M\n1 FAMS @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n1 HUSB @I2@\n",
       "MM", {"1 0 0 0", "2 0 0 0"}, {1, 2}, 0},
      {"a stored sex where the file gives one: kept",
       "0 @I1@ INDI\n1 SEX F\n" + note + "sex M.\n", "F", {}, {0}, 0},
      {"a note not of the form: kept",
       "0 @I1@ INDI\n1 SEX U\n" + note + "sex Male.\n", " ", {}, {0}, 0},
      {"a note naming a family the file does not hold: kept",
       "0 @I1@ INDI\n1 SEX U\n" + note + "sex M; wife in family F9, left out here.\n", " ", {}, {0}, 0},
      {"a place the file gives to another person: kept",
       "0 @I1@ INDI\n1 SEX M\n1 FAMS @F1@\n" + note + "wife in family F1, left out here.\n"
       "0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n",
       "MF", {"1 2 0 0"}, {1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Imported i = import_text(std::string(kHead) + c.records + "0 TRLR\n");
    ASSERT_TRUE(i.result.ok) << i.result.failure;
    std::string sexes;
    for (uint16_t r = 1; r < i.db.indiv_records; ++r) sexes += static_cast<char>(i.db.person(r).sex);
    EXPECT_EQ(sexes, c.sexes);
    std::vector<std::string> families;
    for (uint16_t m = 1; m < i.db.marr_records; ++m) {
      DecodedFamily f = i.db.family(m);
      families.push_back(std::to_string(f.husband) + " " + std::to_string(f.wife) + " " +
                         std::to_string(f.husband_next) + " " + std::to_string(f.wife_next));
    }
    EXPECT_EQ(families, c.families);
    std::vector<uint16_t> own;
    for (uint16_t r = 1; r < i.db.indiv_records; ++r) own.push_back(i.db.person(r).own_mrin);
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(i.result.log.counts[kLogRoleNote], c.restored);
    bool kept = false;
    for (uint16_t r = 1; r < i.db.indiv_records; ++r) {
      for (const std::string& l : notes(i, r)) kept = kept || l.find("[gnged]") != std::string::npos;
    }
    EXPECT_EQ(kept, c.restored == 0);  // restored: not a note; else the note as written
    EXPECT_EQ(i.result.log.counts[kLogRoleNoteKept], c.restored == 0 ? 1u : 0u);
  }
}

TEST(GedcomImport, NotAGedcomFile) {
  ImportResult r = import_gedcom("Dear Ann,\nthe tree is attached.\n", "letter.txt", ImportOptions());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, "letter.txt is not a GEDCOM file (no 0 HEAD line).");
}

}  // namespace
