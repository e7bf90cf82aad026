// Names and places of individuals in a built database: the worked examples
// and the cases around blanks, capitals and full-length texts.
#include "dbase/name_format.h"

#include <gtest/gtest.h>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "testing/database_fixture.h"

namespace {

using NameFormatTest = DatabaseTest;

IndividualRecord individual(uint16_t rin) {
  IndividualRecord r;
  read_record(&database.indiv, rin, r.bytes, kIndividualSize);
  return r;
}

TEST_F(NameFormatTest, Names) {
  std::string dir = build(
      "person 123 name=\"John Henry /Smith/\"\n"
      "person 7 name=\"/Smith/\"\n"
      "person 42 name=\"Mary\"\n"
      "person 5 name=\"/smith/\"\n"
      "person 8 name=\"Ann /Lee/\"\n"
      "person 9 name=\"Abe Bo Cy /Dunn/\"\n"
      "person 10 name=\"/Abcdefghijklmnopqrs/\"\n"
      "person 11 name=\"Abcdefghijklmnopqrs /Lee/\"\n"
      "person 12 name=\"Jan /van der berg/\"\n"
      "person 13 name=\"Otto /m\\x81ller-schulz/\"\n"
      "person 14 name=\"mary ann\"\n"
      "person 15\n"
      "person 16 given3=Cy\n");
  open_database_files(dir);
  struct Case {
    uint16_t rin;
    const char* full;
    const char* short_form;
  } cases[] = {
      {123, "John Henry SMITH-123", "John Henry SMITH-123"},
      {7, "SMITH-7", "SMITH-7"},
      {42, "Mary -42", "Mary -42"},       // no surname: a blank before the hyphen
      {5, "SMITH-5", "SMITH-5"},          // one word in small letters
      {8, "Ann LEE-8", "Ann LEE-8"},      // missing given names leave no double blank
      {9, "Abe Bo Cy DUNN-9", "Abe Bo DUNN-9"},
      {10, "ABCDEFGHIJKLMNOPQRS-10", "ABCDEFGHIJKLMNOPQRS-10"},  // 19 bytes, no 0
      {11, "Abcdefghijklmnopqrs LEE-11", "Abcdefghijklmnopqrs LEE-11"},
      {12, "Jan van der BERG-12", "Jan van der BERG-12"},  // the last word only
      {13, "Otto M\x81LLER-SCHULZ-13", "Otto M\x81LLER-SCHULZ-13"},  // only a..z change
      {14, "mary ann -14", "mary ann -14"},  // given names keep their case
      {15, "-15", "-15"},
      {16, "Cy -16", "-16"},
  };
  for (const Case& c : cases) {
    IndividualRecord r = individual(c.rin);
    EXPECT_EQ(full_name(r, c.rin), c.full);
    EXPECT_EQ(short_name(r, c.rin), c.short_form);
  }
}

TEST_F(NameFormatTest, Places) {
  std::string dir = build(
      "person 1\n"
      "birth 1850 @ Boston,,Suffolk,USA\n"
      "death 1900 @ Boston\n"
      "burial 1901\n"
      "chr - @ ,,,Abcdefghijklmnopqrs\n");
  open_database_files(dir);
  IndividualRecord r = individual(1);
  struct Case {
    size_t event;
    const char* place;
  } cases[] = {
      {kIndBirth, "Boston,,Suffolk,USA"},
      {kIndDeath, "Boston,,,"},
      {kIndBurial, ",,,"},
      {kIndChristening, ",,,Abcdefghijklmnopqrs"},
  };
  for (const Case& c : cases) EXPECT_EQ(event_place_text(ind_event(r, c.event)), c.place);
}

// A name record number beyond the end of NAME2.DAT is an empty text, from
// disk and from a memory copy alike, never the text read before it.
TEST_F(NameFormatTest, NameRecordsBeyondTheEndAreEmpty) {
  std::string dir = build("person 1 name=\"Ann /Lee/\"\n");
  open_database_files(dir);
  IndividualRecord r = individual(1);
  for (bool copied : {false, true}) {
    if (copied) {
      for (DatabaseFile* f : {&database.indiv, &database.name, &database.notes}) ASSERT_TRUE(load_file_to_memory(f));
    }
    ASSERT_EQ(database.name.copy != nullptr, copied);
    EXPECT_EQ(format_name_parts(ind_given1(r), 0, 0, 60000, 4, false), "Ann -4");
    EXPECT_EQ(format_name_parts(ind_surname(r), 500, 0, 0, 0, true), "Lee,,,");
  }
}

}  // namespace
