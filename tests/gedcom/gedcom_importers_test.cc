// gnged's files in the programs a genealogist leaves for: Gramps (its
// command line, the tree exported again as Gramps XML to read back what it
// holds), LifeLines (its GEDCOM import driven in tmux, key by key, as a user
// drives it), the npm parsers read-gedcom and parse-gedcom, and Debian's
// libgedcom-perl validating with its 5.5.1 grammar. Every database the test
// makes, damaged ones included, must load into each without an error; each
// importer is skipped with a line where it is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/gedcom_test_reader.h"
#include "testing/scratch_folder.h"
#include "testing/shell_run.h"
#include "testing/tool_run.h"
#include "testing/whole_file.h"
#include "tests/gedcom/lifelines_session.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

const std::string kGnged = tool_path("gnged");

// The special cases of docs/gedcom.md in one database: husbands and wives in
// roles LifeLines refuses, text that looks like a pointer, a '/' inside name
// parts, a sex byte that is neither M nor F, note pointers into nothing and
// into the head of the free records, a control character, SEE NOTES with a
// year.
const char kSpecialCases[] =
    "person 1 sex=M name=\"Aldo /Bern/\"\n"
    "person 2 sex=M name=\"Carl /Bern/\"\n"          // a man recorded as wife
    "person 3 sex=F name=\"Mara /Bern/\"\n"
    "person 4 sex=F name=\"Ines /Vell/\"\n"          // a woman recorded as husband
    "person 5 sex=F name=\"Orla /Vell/\"\n"
    "person 6 sex=M name=\"Per /Dunn/\"\n"           // husband and wife of one family
    "person 7 sex=X name=\"Ro /Dunn/\"\n"            // husband of one, wife of another
    "person 8 sex=F name=\"Sia /Dunn/\"\n"
    "person 9 sex=M given1=\"Jean/Paul\" surname=\"Smith/Jones\"\n"
    "person 10 sex=F given1=\"@Smith\" surname=\"@Lee@\"\n"
    "birth 1850 @ @Town@,,,@X@\n"
    "note:\n"
    "| @N1@\n"
    "person 11 sex=M name=\"Ulf /Ness/\"\n"
    "note:\n"
    "| @Smith was here\n"
    "| @Line@\n"
    "| a@@b and a@b\n"
    "| @\n"
    "| ab\n"
    "person 12 sex=M name=\"Vik /Ness/\"\n"
    "death hex:73A68000\n"                          // SEE NOTES with the year 1850
    "note:\n"
    "| a\n"
    "| @x@\n"
    "person 13 sex=F name=\"Wen /Ness/\"\n"          // a wife who is her family's own child
    "note:\n"
    "| @@\n"
    "person 14 sex=F name=\"Yri /Ness/\" first_note=900\n"
    "person 15 sex=F name=\"Zoe /Ness/\" first_note=1\n"
    "person 16 sex=M given1=\"Ctl\\x01\" surname=\"Ness\"\n"
    "family 1 husband=1 wife=2 children=3\n"
    "family 2 husband=4 wife=5\n"
    "family 3 husband=6 wife=6\n"
    "family 4 husband=7 wife=8\n"
    "family 5 husband=1 wife=7\n"
    "family 6 husband=11 wife=13 children=13\n"
    "reuse 20\n"
    "note_record 20 body=\"\\x01Freed text.\\x00\"\n";

struct Database {
  std::string name;  // for messages
  std::string ged;   // the exported file
  size_t persons = 0, families = 0;
};

// Each database built from the builder's text and exported once per test
// process, into one scratch folder.
class GedcomImporters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchFolder("gedimp");
    const std::string dir = scratch_->path() + "/";
    const std::string sample = read_whole_file(GN_SOURCE_DIR "/sample/family.txt");
    GeneratorParams params;
    generator_preset("max", &params);
    params.individuals = 3000;
    std::string chained = generate_database_text(params);
    for (int rin = 1; rin < 3000; ++rin) {
      chained += "raw indiv " + std::to_string(rin) + " next_sibling u16=" + std::to_string(rin + 1) + "\n";
    }
    const struct {
      const char* name;
      std::string text;
    } texts[] = {
        {"sample", sample},
        {"damaged", read_whole_file(GN_SOURCE_DIR "/testing/damaged.txt")},
        {"special", kSpecialCases},
        {"no-names", sample + "size name 0\n"},
        {"no-notes", sample + "size notes 0\n"},
        {"chained", chained},
    };
    for (const auto& t : texts) {
      Database db;
      db.name = t.name;
      std::string error = build_database_from_text(t.text, dir + t.name);
      EXPECT_EQ(error, "") << t.name;
      db.ged = dir + t.name + ".ged";
      ShellRun run = run_in_folder(dir, kGnged + " '" + t.name + "' -o '" + db.ged + "'");
      EXPECT_EQ(run.status, 0) << t.name << ": " << run.err;
      GedcomFile file = read_gedcom(read_whole_file(db.ged));
      for (const GedcomNode& r : file.records) {
        db.persons += r.tag == "INDI";
        db.families += r.tag == "FAM";
      }
      databases_.push_back(db);
    }
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }

  // A folder of this test's own (HOME for the importers among others).
  std::string work(const std::string& name) {
    std::string d = own_.path() + "/" + name;
    std::filesystem::create_directories(d);
    return d;
  }

  static ScratchFolder* scratch_;
  static std::vector<Database> databases_;
  ScratchFolder own_{"gedimp"};
};

ScratchFolder* GedcomImporters::scratch_ = nullptr;
std::vector<Database> GedcomImporters::databases_;

bool installed(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

ShellRun run(const std::string& dir, const std::string& command) {
  return run_shell("cd '" + dir + "' && " + command, dir + "/out.txt", dir + "/err.txt");
}

// ---- Gramps ----

// XML text back to its characters.
std::string xml_text(std::string t) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& e : entities) {
    for (size_t at = t.find(e.first); at != std::string::npos; at = t.find(e.first, at + 1)) {
      t.replace(at, std::strlen(e.first), e.second);
    }
  }
  return t;
}

// Every <TAG>text</TAG> of an XML text, in order.
std::vector<std::string> xml_elements(const std::string& xml, const std::string& tag) {
  std::vector<std::string> v;
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    at += open.size();
    size_t end = xml.find(close, at);
    if (end == std::string::npos) break;
    v.push_back(xml_text(xml.substr(at, end - at)));
  }
  return v;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(GedcomImporters, GrampsImportsEveryExportWithoutAnError) {
  if (!installed("command -v gramps")) GTEST_SKIP() << "gramps is not installed (scripts/install-deps installs it)";
  for (const Database& db : databases_) {
    SCOPED_TRACE(db.name);
    const std::string dir = work("gramps-" + db.name);
    const std::string env = "HOME='" + dir + "' GRAMPSHOME='" + dir + "' LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE= ";
    ShellRun import = run(dir, env + "gramps -y -C tree -i '" + db.ged + "'");
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_NE((import.out + import.err).find("GEDCOM import report: No errors detected"), std::string::npos)
        << import.out + import.err;
    ShellRun back = run(dir, env + "gramps -y -O tree -e back.gramps");
    ASSERT_EQ(back.status, 0) << back.err;
    ShellRun xml = run(dir, "gzip -dc back.gramps");
    ASSERT_EQ(xml.status, 0);
    size_t people = 0;
    for (size_t at = xml.out.find("<person "); at != std::string::npos; at = xml.out.find("<person ", at + 1)) ++people;
    EXPECT_EQ(people, db.persons);
    if (db.name != "special") continue;
    // What Gramps holds is what the database holds.
    const std::vector<std::string> first = xml_elements(xml.out, "first");
    const std::vector<std::string> surnames = xml_elements(xml.out, "surname");
    const std::vector<std::string> notes = xml_elements(xml.out, "text");
    const std::vector<std::string> places = xml_elements(xml.out, "ptitle");
    EXPECT_TRUE(contains(first, "Jean/Paul"));
    EXPECT_TRUE(contains(surnames, "Smith/Jones"));
    EXPECT_TRUE(contains(first, "@Smith"));
    EXPECT_TRUE(contains(surnames, "@Lee@"));
    EXPECT_TRUE(contains(places, "@Town@, , , @X@"));
    for (const char* note : {"@N1@", "@Smith was here\n@Line@\na@@b and a@b\n@\nab", "a\n@x@", "@@", "Freed text.",
                             "[gnged] As stored in the database: sex M.",
                             "[gnged] As stored in the database: sex F.",
                             "[gnged] As stored in the database: wife in family F3, left out here.",
                             "[gnged] As stored in the database: wife in family F5, left out here; "
                             "marriages in the order F4, F5."}) {
      EXPECT_TRUE(contains(notes, note)) << note;
    }
  }
}

// ---- LifeLines ----

TEST_F(GedcomImporters, LifeLinesReadsEveryExportWithNoError) {
  if (!installed("command -v llines")) GTEST_SKIP() << "LifeLines is not installed (scripts/install-deps installs it)";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (const Database& db : databases_) {
    SCOPED_TRACE(db.name);
    const std::string dir = work("lifelines-" + db.name);
    LifeLines ll(dir);
    std::string why;
    ASSERT_TRUE(ll.start(&why)) << why;
    // Miscellaneous utilities, Read in data from a GEDCOM file, the file's
    // name.
    const std::string screen = ll.import_gedcom(db.ged);
    ASSERT_NE(screen, "") << ll.screen();
    EXPECT_NE(screen.find(" 0 Errors "), std::string::npos) << screen;
    EXPECT_NE(screen.find("No errors; adding records"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("was not loaded"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::to_string(db.persons) + (db.persons == 1 ? " Person " : " Persons ")), std::string::npos)
        << screen;
    EXPECT_EQ(read_whole_file(dir + "/errs.log"), "");
  }
}

// ---- the npm parsers ----

TEST_F(GedcomImporters, ReadGedcomAndParseGedcomParseEveryExport) {
  if (!installed("command -v node")) GTEST_SKIP() << "node is not installed: the npm parsers are not tested";
  if (!std::filesystem::exists(GN_NPM_DIR "/node_modules/read-gedcom/package.json") ||
      !std::filesystem::exists(GN_NPM_DIR "/node_modules/parse-gedcom/package.json")) {
    GTEST_SKIP() << "read-gedcom and parse-gedcom are not installed in " GN_NPM_DIR
                    " (the test GedcomNpmParsersInstall installs them with npm)";
  }
  for (const Database& db : databases_) {
    SCOPED_TRACE(db.name);
    const std::string dir = work("npm-" + db.name);
    ShellRun r = run(dir, "node '" GN_SOURCE_DIR "/tests/gedcom/npm_parse.js' '" GN_NPM_DIR "' '" + db.ged + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string counts = " ok " + std::to_string(db.persons) + " " + std::to_string(db.families) + "\n";
    EXPECT_NE(r.out.find("read-gedcom" + counts), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find("parse-gedcom" + counts), std::string::npos) << r.out.substr(0, 300);
    if (db.name != "special") continue;
    // What each makes of the special cases (docs/gedcom.md): read-gedcom
    // undoes the doubled '@', parse-gedcom keeps it; both keep U+00A0.
    for (const char* line : {
             "read-gedcom value @I10@ GIVN \"\u00a0@Smith\"",
             "read-gedcom value @I10@ NOTE \"@N1@\"",
             "read-gedcom value @I11@ NOTE \"@Smith was here\\n@Line@\\na@@b and a@b\\n@\\nab\"",
             "read-gedcom value @I9@ SURN \"Smith/Jones\"",
             "parse-gedcom value @I10@ GIVN \"\u00a0@Smith\"",
             "parse-gedcom value @I10@ NOTE \"@@N1@\"",
             "parse-gedcom value @I11@ NOTE \"@@Smith was here\\n@@Line@\\na@@@@b and a@b\\n@@\\nab\"",
             "parse-gedcom value @I9@ SURN \"Smith/Jones\"",
         }) {
      EXPECT_NE(r.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.out;
    }
  }
}

// ---- libgedcom-perl ----

TEST_F(GedcomImporters, TheGedcomPerlModuleValidatesEveryExportWithIts551Grammar) {
  if (!installed("perl -MGedcom -e 1")) {
    GTEST_SKIP() << "libgedcom-perl is not installed (scripts/install-deps installs it)";
  }
  for (const Database& db : databases_) {
    SCOPED_TRACE(db.name);
    const std::string dir = work("perl-" + db.name);
    ShellRun r = run(dir, "perl '" GN_SOURCE_DIR "/tests/gedcom/validate_551.pl' '" + db.ged + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "valid\n") << r.err;
  }
}

}  // namespace
