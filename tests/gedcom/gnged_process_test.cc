// gnged as a process: its command line and statuses, and its files imported
// into a real Gramps (Debian's, from the command line with a home folder of
// its own) and read back from the GEDCOM file Gramps itself writes of what it
// imported: the sample field by field, and the benchmark's largest and
// damaged databases whole.
#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <thread>

#include "testing/database_reader.h"
#include "testing/gedcom_test_reader.h"
#include "testing/scratch_folder.h"
#include "testing/tool_run.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

const std::string kGnged = tool_path("gnged");

// Decision 27 on gnged's command line, and the statuses of a database that
// cannot be read and a file that cannot be written.
TEST(GngedCommandLine, StatusesAndMessages) {
  ScratchFolder scratch("gnged");
  const std::string dir = scratch.path() + "/";
  std::filesystem::create_directory(dir + "no-notes");
  for (const char* f : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    std::filesystem::copy_file(std::string(GN_SAMPLE_DIR "/") + f, dir + "no-notes/" + f);
  }
  // A database whose INDIV2.DAT is a folder.
  std::filesystem::copy(GN_SAMPLE_DIR, dir + "unreadable");
  std::filesystem::remove(dir + "unreadable/INDIV2.DAT");
  std::filesystem::create_directory(dir + "unreadable/INDIV2.DAT");
  const std::string sample = "'" GN_SAMPLE_DIR "'";
  struct Case {
    std::string args;
    int status;
    const char* out;  // what standard output begins with
    const char* err;  // part of standard error ("" for none at all)
  } cases[] = {
      {"--help", 0, "usage: gnged DATADIR [-o FILE]", ""},
      {"-h", 0, "usage: gnged DATADIR [-o FILE]", ""},
      {sample, 0, "0 HEAD\r\n", ""},
      {sample + " -o -", 0, "0 HEAD\r\n", ""},                  // a lone - is standard output
      {"-o - " + sample, 0, "0 HEAD\r\n", ""},                  // options before the folder
      {sample + " -o out.ged", 0, "", ""},
      {"", 2, "", "gnged: missing argument\nusage: gnged"},
      {"-x " + sample, 2, "", "gnged: unknown option '-x'"},
      {sample + " --output=x", 2, "", "unknown option '--output=x'"},
      {sample + " -o", 2, "", "gnged: -o needs a value"},
      {sample + " -o ''", 2, "", "gnged: -o needs a file name"},
      {sample + " -o -x", 2, "", "gnged: -o needs a value"},  // never a file name
      {"-", 2, "", "the database is a folder, not standard input"},
      {sample + " " + sample, 2, "", "gnged: unexpected argument"},
      {"missing", 1, "", "gnged: cannot open missing/INDIV2.DAT: "},
      {"no-notes", 1, "", "gnged: cannot open no-notes/NOTES2.DAT: "},
      {"unreadable", 1, "", "gnged: cannot open unreadable/INDIV2.DAT: Is a directory"},
      {sample + " -o nowhere/out.ged", 1, "", "gnged: cannot write nowhere/out.ged: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ShellRun r = run_in_folder(dir, kGnged + " " + c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.substr(0, std::strlen(c.out)), c.out);
    expect_message(r.err, c.err);
  }
  // The file and standard output hold the same bytes; "-x" and "nowhere"
  // were never made, and nothing was created before the database was read.
  EXPECT_EQ(read_whole_file(dir + "out.ged"), run_in_folder(dir, kGnged + " " + sample).out);
  EXPECT_FALSE(std::filesystem::exists(dir + "-x"));
  EXPECT_EQ(run_in_folder(dir, kGnged + " missing -o made.ged").status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "made.ged"));
  // Standard output that cannot be written is a failure too.
  ShellRun full = run_in_folder(dir, "{ " + kGnged + " " + sample + " >/dev/full; }");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("gnged: writing standard output failed: "), std::string::npos) << full.err;
}

#ifdef GN_LOCK_HOLDER
// A store of GNMEMOS in the middle of its writes (the data lock held for
// writing by another process): gnged waits, says so, reads nothing and
// creates no file until the lock is let go, then exports as always.
TEST(GngedCommandLine, WaitsForAStoreInProgress) {
  ScratchFolder scratch("gnged");
  const std::string dir = scratch.path() + "/";
  std::filesystem::copy(GN_SAMPLE_DIR, dir + "db");
  const std::string ready = dir + "ready", go = dir + "go";
  ASSERT_EQ(std::system(("'" GN_LOCK_HOLDER "' '" + dir + "db/NOTES2.DAT' write '" + ready + "' '" +
                         go + "' &").c_str()),
            0);
  auto wait_until = [](auto done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  };
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(ready); }));
  ShellRun r;
  std::thread export_run([&] { r = run_in_folder(dir, kGnged + " db -o out.ged"); });
  EXPECT_TRUE(wait_until([&] {
    return read_whole_file(dir + "err.txt").find(
               "gnged: Waiting for another program to finish with the notes file...") !=
           std::string::npos;
  }));
  EXPECT_FALSE(std::filesystem::exists(dir + "out.ged"));
  write_whole_file(go, "");
  export_run.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_whole_file(dir + "out.ged"), run_in_folder(dir, kGnged + " db").out);
}
#endif

class GrampsImport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir + "home");
    ASSERT_EQ(std::system("command -v gramps >/dev/null"), 0)
        << "gramps is not installed (scripts/install-deps installs it)";
  }

  // gnged on a database folder: the file it writes and its warnings.
  std::string export_database(const std::string& data_dir, ShellRun* run) {
    *run = run_in_folder(dir, kGnged + " '" + data_dir + "' -o ours.ged");
    EXPECT_EQ(run->status, 0) << run->err;
    return read_whole_file(dir + "ours.ged");
  }

  // Imports ours.ged into a new tree and exports the tree again as
  // back.ged; returns what the import printed (its report on standard error).
  std::string gramps_round_trip() {
    const std::string env = "HOME='" + dir + "home' GRAMPSHOME='" + dir + "home' LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= ";
    ShellRun import = run_in_folder(dir, env + "gramps -y -C tree -i ours.ged");
    EXPECT_EQ(import.status, 0) << import.err;
    ShellRun back = run_in_folder(dir, env + "gramps -y -O tree -e back.ged");
    EXPECT_EQ(back.status, 0) << back.err;
    return import.out + import.err;
  }

  ScratchFolder scratch{"gnged"};
  const std::string dir = scratch.path() + "/";
};

// Gramps gives the records its own identifiers: @I1@ comes back as
// @I0001@, @F12@ as @F0012@, @I32767@ as @I32767@.
std::string gramps_xref(const std::string& ours) {
  std::string number = ours.substr(2, ours.size() - 3);
  while (number.size() < 4) number = "0" + number;
  return "@" + ours.substr(1, 1) + number + "@";
}

std::vector<std::string> gramps_xrefs(const std::vector<std::string>& ours) {
  std::vector<std::string> v;
  for (const std::string& x : ours) v.push_back(gramps_xref(x));
  return v;
}

// A dual year reads back as the Julian date of its second year:
// "12 FEB 1820/21" as "@#DJULIAN@ 12 FEB 1821".
std::string date_read_back(const std::string& ours) {
  size_t slash = ours.find('/');
  if (slash == std::string::npos || ours[0] == '(') return ours;
  size_t start = ours.rfind(' ', slash);
  start = start == std::string::npos ? 0 : start + 1;
  int year = std::stoi(ours.substr(start, slash - start)) + 1;
  return "@#DJULIAN@ " + ours.substr(0, start) + std::to_string(year);
}

std::string note_text(const GedcomFile& file, const GedcomNode& record) {
  const GedcomNode* note = record.child("NOTE");
  if (note == nullptr) return "";
  if (!note->value.empty() && note->value[0] == '@' && note->value[1] != '@') {
    const GedcomNode* n = file.record(note->value);
    return n != nullptr ? n->text() : "(no note record " + note->value + ")";
  }
  return note->text();
}

// Every difference between our file and Gramps' file of what it imported:
// the records, names, sexes, events with their dates and places, the links
// in their order, and the notes.
std::vector<std::string> differences(const GedcomFile& ours, const GedcomFile& back) {
  std::vector<std::string> d;
  auto same = [&d](const std::string& where, const std::string& a, const std::string& b) {
    if (a != b) d.push_back(where + ": ours '" + a + "', Gramps '" + b + "'");
  };
  size_t records = 0;
  for (const GedcomNode& r : ours.records) {
    if (r.tag != "INDI" && r.tag != "FAM") continue;
    ++records;
    const GedcomNode* g = back.record(gramps_xref(r.xref));
    if (g == nullptr || g->tag != r.tag) {
      d.push_back(r.xref + ": not imported");
      continue;
    }
    const char* const person_tags[] = {"NAME", "SEX", "BIRT", "CHR", "DEAT", "BURI"};
    const char* const family_tags[] = {"MARR", "DIV"};
    std::vector<const char*> tags(r.tag == "INDI" ? std::begin(person_tags) : std::begin(family_tags),
                                  r.tag == "INDI" ? std::end(person_tags) : std::end(family_tags));
    for (const char* tag : tags) {
      const GedcomNode* a = r.child(tag);
      const GedcomNode* b = g->child(tag);
      std::string where = r.xref + " " + tag;
      if (std::string(tag) == "SEX" && b == nullptr && a != nullptr && a->value == "U") continue;  // Gramps writes no SEX U
      if ((a == nullptr) != (b == nullptr)) {
        d.push_back(where + (a == nullptr ? ": added" : ": lost"));
        continue;
      }
      if (a == nullptr) continue;
      if (std::string(tag) == "NAME") {
        // Gramps writes a blank before the slashes when there is no given name.
        same(where, a->value, b->value.substr(b->value.find_first_not_of(' ')));
      } else if (std::string(tag) == "SEX") {
        same(where, a->value, b->value);
      } else {
        same(where + " DATE", date_read_back(a->at("DATE")), b->at("DATE"));
        same(where + " PLAC", a->at("PLAC"), b->at("PLAC"));
      }
    }
    for (const char* link : {"FAMC", "FAMS", "HUSB", "WIFE", "CHIL"}) {
      if (gramps_xrefs(r.values(link)) != g->values(link)) d.push_back(r.xref + " " + link + ": differ");
    }
    same(r.xref + " NOTE", note_text(ours, r), note_text(back, *g));
  }
  size_t back_records = 0;
  for (const GedcomNode& r : back.records) back_records += r.tag == "INDI" || r.tag == "FAM";
  if (back_records != records) {
    d.push_back(std::to_string(records) + " records written, " + std::to_string(back_records) +
                " in Gramps");
  }
  return d;
}

size_t count_records(const GedcomFile& file, const std::string& tag) {
  size_t n = 0;
  for (const GedcomNode& r : file.records) n += r.tag == tag;
  return n;
}

TEST_F(GrampsImport, TheSampleArrivesWhole) {
  ShellRun gnged;
  GedcomFile ours = read_gedcom(export_database(GN_SAMPLE_DIR, &gnged));
  EXPECT_EQ(gnged.err, "");  // the sample is sound: no warning
  ASSERT_FALSE(ours.records.empty());
  EXPECT_EQ(ours.records[0].tag, "HEAD");
  EXPECT_EQ(ours.records[0].at("SOUR", "VERS"), GN_PROJECT_VERSION);
  std::string report = gramps_round_trip();
  EXPECT_NE(report.find("GEDCOM import report: No errors detected"), std::string::npos) << report;
  GedcomFile back = read_gedcom(read_whole_file(dir + "back.ged"));
  ASSERT_EQ(back.problems, std::vector<std::string>{});
  EXPECT_EQ(differences(ours, back), std::vector<std::string>{});

  // Counts against the database itself, read by the builder's own reader.
  DecodedDatabase db;
  std::string error;
  ASSERT_TRUE(read_database(GN_SAMPLE_DIR, &db, &error)) << error;
  size_t persons = 0, events = 0, notes = 0, child_links = 0;
  for (uint32_t rin = 1; rin < db.indiv_records; ++rin) {
    DecodedPerson p = db.person(static_cast<uint16_t>(rin));
    if (p.sex == 0 && p.name.empty()) continue;
    ++persons;
    for (const DecodedEvent* e : {&p.birth, &p.christening, &p.death, &p.burial}) {
      events += e->date != std::array<uint8_t, 4>{} || e->place_text() != ",,,";
    }
    notes += p.first_note != 0;
  }
  size_t families = db.marr_records - 1;
  for (uint32_t mrin = 1; mrin < db.marr_records; ++mrin) {
    DecodedFamily f = db.family(static_cast<uint16_t>(mrin));
    events += f.marriage.date != std::array<uint8_t, 4>{} || f.marriage.place_text() != ",,,";
    events += f.status == 'Y';
    child_links += f.children.size();
  }
  size_t back_events = 0, back_notes = 0, back_children = 0;
  for (const GedcomNode& r : back.records) {
    for (const char* tag : {"BIRT", "CHR", "DEAT", "BURI", "MARR", "DIV"}) back_events += r.values(tag).size();
    back_notes += r.tag == "NOTE";
    back_children += r.values("CHIL").size();
  }
  EXPECT_EQ(persons, 50u);
  EXPECT_EQ(count_records(back, "INDI"), persons);
  EXPECT_EQ(count_records(back, "FAM"), families);
  EXPECT_EQ(back_events, events);
  EXPECT_EQ(back_notes, notes);
  EXPECT_EQ(back_children, child_links);

  // Chosen people and families, field by field, as Gramps holds them.
  struct Field {
    const char* record;
    const char* tag;
    const char* sub;
    const char* value;
  } fields[] = {
      {"@I0001@", "NAME", "", "Aldwin Corvanne /Quenstad/"},
      {"@I0001@", "NAME", "GIVN", "Aldwin Corvanne"},
      {"@I0001@", "NAME", "SURN", "Quenstad"},
      {"@I0001@", "SEX", "", "M"},
      {"@I0001@", "BIRT", "DATE", "@#DJULIAN@ 12 FEB 1821"},  // stored 12 FEB 1820/1821
      {"@I0001@", "BIRT", "PLAC", "Quenby, Tessel, Upper Varn, Dellmark"},
      {"@I0001@", "CHR", "DATE", "2 MAR 1821"},
      {"@I0001@", "DEAT", "DATE", "1889"},
      {"@I0001@", "BURI", "DATE", "14 NOV 1889"},
      {"@I0001@", "BURI", "PLAC", "Hollinford, Tessel, Upper Varn, Dellmark"},
      {"@I0007@", "BIRT", "DATE", "MAR 1831"},
      {"@I0007@", "DEAT", "DATE", "30 AUG 1902"},
      {"@I0002@", "SEX", "", "F"},
      {"@I0012@", "DEAT", "DATE", "(SEE NOTES)"},
      {"@I0012@", "DEAT", "PLAC", "Norvane, , ,"},     // one level of four
      {"@I0033@", "BIRT", "PLAC", "Ovrin, , Eastmarch, Dellmark"},  // an empty level kept
      {"@I0050@", "BIRT", "DATE", "1944"},
      {"@F0001@", "MARR", "DATE", "3 JUN 1845"},
      {"@F0001@", "HUSB", "", "@I0001@"},
      {"@F0001@", "WIFE", "", "@I0002@"},
      {"@F0004@", "MARR", "DATE", "2 FEB 1868"},
      {"@F0007@", "MARR", "DATE", "JUN 1887"},
      {"@F0009@", "MARR", "DATE", "1896"},
      {"@F0010@", "WIFE", "", "@I0014@"},
      {"@F0010@", "HUSB", "", ""},                     // one parent only
  };
  for (const Field& f : fields) {
    const GedcomNode* r = back.record(f.record);
    ASSERT_NE(r, nullptr) << f.record;
    EXPECT_EQ(r->at(f.tag, f.sub), f.value) << f.record << " " << f.tag << " " << f.sub;
  }
  struct Links {
    const char* record;
    const char* tag;
    std::vector<std::string> xrefs;
  } links[] = {
      {"@F0001@", "CHIL", {"@I0003@", "@I0004@", "@I0005@", "@I0006@"}},  // the chain's order
      {"@F0004@", "CHIL", {"@I0014@", "@I0015@"}},
      {"@I0001@", "FAMS", {"@F0001@", "@F0002@"}},  // first and second marriage, in order
      {"@I0004@", "FAMS", {"@F0004@", "@F0005@"}},
      {"@I0004@", "FAMC", {"@F0001@"}},
      {"@I0029@", "FAMC", {"@F0010@"}},
  };
  for (const Links& l : links) {
    EXPECT_EQ(back.record(l.record)->values(l.tag), l.xrefs) << l.record << " " << l.tag;
  }
  EXPECT_NE(back.record("@F0004@")->child("DIV"), nullptr);  // status Y: divorced
  EXPECT_EQ(back.record("@F0001@")->child("DIV"), nullptr);
  EXPECT_EQ(note_text(back, *back.record("@I0002@")),
            "Berrit came from a family of weavers at Stennet. Her sampler, worked at the\n"
            "age of nine, hangs in the house at Hollinford.\n"
            "\n"
            "She died of a fever in the hard winter of 1860, when the mill pond froze\n"
            "to the bottom and the wheel stood still for six weeks.");
}

// The benchmark's largest database: every individual record the format
// allows (Rin 32767 with a note), 11000 families.
TEST_F(GrampsImport, TheLargestDatabase) {
  GeneratorParams params;
  ASSERT_TRUE(generator_preset("max", &params));
  params.individuals = 32766;
  std::string text = generate_database_text(params);
  text += "person 32767 sex=F name=\"Wilma Tove /Benchmark/\"\nbirth 12 MAR 1850\nnote:\n| Last.\n";
  ASSERT_EQ(build_database_from_text(text, dir + "db"), "");
  ShellRun gnged;
  GedcomFile ours = read_gedcom(export_database(dir + "db", &gnged));
  EXPECT_EQ(gnged.err, "");
  EXPECT_EQ(count_records(ours, "INDI"), 32767u);
  EXPECT_EQ(count_records(ours, "FAM"), 11000u);
  std::string report = gramps_round_trip();
  EXPECT_NE(report.find("GEDCOM import report: No errors detected"), std::string::npos) << report;
  GedcomFile back = read_gedcom(read_whole_file(dir + "back.ged"));
  std::vector<std::string> diff = differences(ours, back);
  if (diff.size() > 20) diff.resize(20);
  EXPECT_EQ(diff, std::vector<std::string>{});
  ASSERT_NE(back.record("@I32767@"), nullptr);
  EXPECT_EQ(note_text(back, *back.record("@I32767@")), "Last.");
}

// The damaged one: warnings, and a file whose every link Gramps takes.
TEST_F(GrampsImport, TheDamagedDatabase) {
  std::string text = read_whole_file(GN_SOURCE_DIR "/testing/damaged.txt");
  ASSERT_EQ(build_database_from_text(text, dir + "db"), "");
  ShellRun gnged;
  GedcomFile ours = read_gedcom(export_database(dir + "db", &gnged));
  EXPECT_NE(gnged.err.find("gnged: Mrin 1: the child list comes back to Rin 3"), std::string::npos)
      << gnged.err;
  EXPECT_EQ(link_problems(ours), std::vector<std::string>{});
  std::string report = gramps_round_trip();
  EXPECT_NE(report.find("GEDCOM import report: No errors detected"), std::string::npos) << report;
  GedcomFile back = read_gedcom(read_whole_file(dir + "back.ged"));
  EXPECT_EQ(differences(ours, back), std::vector<std::string>{});
}

}  // namespace
