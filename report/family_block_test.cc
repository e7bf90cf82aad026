// A person's name is composed once and then taken from the cache of names:
// the same text every time, also for a name met when the cache is full.
#include "report/family_block.h"

#include <gtest/gtest.h>

#include "dbase/name_format.h"
#include "dbase/record_file.h"
#include "report/family_walk.h"
#include "testing/report_fixture.h"

namespace {

TEST(PersonName, EachTimeTheTextOfTheRecordWhetherCachedOrNot) {
  const char kPeople[] = R"(
person 1 sex=M name="Adam /Abel/"
person 2 sex=F name="Mary Ann Louise /Van der Berg/"
person 300 sex=F given1=Eve
person 7 sex=M
)";
  struct Case {
    const char* what;
    size_t room;      // bytes the cache has left before the names
    bool all_cached;  // every name fits
  } cases[] = {
      {"an empty cache", kNameCacheBytes, true},
      {"room for the first name alone", 12, false},  // "Adam ABEL-1" is 11 bytes
      {"a full cache", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportFixture fx;
    fx.build_database(kPeople);
    open_database_files(fx.db_dir + "/");
    family_walk.names.assign(kNameCacheBytes - c.room, '#');
    for (int round = 0; round < 3; ++round) {
      for (uint16_t rin : {1, 2, 300, 7, 2, 1}) {
        IndividualRecord person;
        read_record(&database.indiv, rin, person.bytes, kIndividualSize);
        std::string line = "NAME: ";
        append_person_name(&line, person, rin);
        EXPECT_EQ(line, "NAME: " + full_name(person, rin)) << rin;
      }
    }
    EXPECT_LE(family_walk.names.size(), kNameCacheBytes);
    size_t cached = 0;
    for (uint32_t at : family_walk.name_at) cached += at != 0;
    EXPECT_EQ(cached == 4, c.all_cached);
  }
}

}  // namespace
