// gnimport as a process: its command line, statuses and refusals; every
// database it writes passing gncheck with no error; the builder's sound
// databases (the sample, the generator's presets) and the role conflicts and
// special texts of gnged exported and brought back giving the same fields
// and the same report from GN_TREES; and the sample.ged that Gramps ships,
// read back field by field against what the file says.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "testing/database_reader.h"
#include "testing/gedcom_field_check.h"
#include "testing/gedcom_test_reader.h"
#include "testing/scratch_folder.h"
#include "testing/tool_run.h"
#include "testing/trees_process.h"
#include "tools/db_builder.h"
#include "tools/db_generator.h"

namespace {

const std::string kGnimport = tool_path("gnimport");
const std::string kGncheck = tool_path("gncheck");
const std::string kGnged = tool_path("gnged");
const char kGrampsSample[] = "/usr/share/doc/gramps/example/gedcom/sample.ged";

const char kSmall[] =
    "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME Aldo /Talmer/\r\n1 SEX M\r\n1 FAMS @F1@\r\n"
    "0 @I2@ INDI\r\n1 NAME Ines /Mardo/\r\n1 SEX F\r\n1 FAMS @F1@\r\n1 BIRT\r\n2 DATE ABT 1870\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n0 TRLR\r\n";

// Every finding of gncheck on a database folder ("" when it finds no error).
std::string check_errors(const std::string& dir) {
  ShellRun r = run_in_folder(dir, kGncheck + " .");
  std::string errors;
  size_t at = 0;
  while ((at = r.out.find("error: ", at)) != std::string::npos) {
    errors += r.out.substr(at, r.out.find('\n', at) - at) + "\n";
    ++at;
  }
  if (r.status != 0 && errors.empty()) errors = "gncheck ended with " + std::to_string(r.status) + ": " + r.err;
  return errors;
}

TEST(GnimportCommandLine, StatusesMessagesAndRefusals) {
  ScratchFolder scratch("gnimport");
  const std::string dir = scratch.path() + "/";
  write_whole_file(dir + "small.ged", kSmall);
  write_whole_file(dir + "letter.txt", "Dear Ann,\nthe tree follows.\n");
  // Folders that hold one of the four names, in any case, and one that
  // holds other files only.
  for (const char* held : {"held1/indiv2.dat", "held2/MARR2.DAT", "held3/Notes2.Dat", "other/family.ged"}) {
    std::filesystem::create_directories(std::filesystem::path(dir + held).parent_path());
    write_whole_file(dir + held, "the user's own");
  }
  write_whole_file(dir + "a-file", "not a folder");
  struct Case {
    std::string args;
    int status;
    const char* err;  // part of standard error ("" for none at all)
  } cases[] = {
      {"--help", 0, ""},
      {"small.ged", 2, "gnimport: missing argument\nusage: gnimport"},
      {"small.ged out -x", 2, "gnimport: unknown option '-x'"},
      {"small.ged -", 2, "gnimport: OUTDIR is a folder, not -"},
      {"small.ged out --branch", 2, "gnimport: --branch needs a value"},
      {"small.ged out --branch=", 2, "gnimport: --branch needs an XREF"},
      {"small.ged out --log", 2, "gnimport: --log needs a value"},
      {"small.ged out --log small.ged", 2, "gnimport: --log small.ged is the GEDCOM file itself"},
      {"small.ged held1 --log held1/INDIV2.DAT", 2, "names a database file of OUTDIR"},
      {"small.ged out --log out/../out/notes2.dat", 2, "names a database file of OUTDIR"},  // a folder to be made
      {"missing.ged out", 1, "gnimport: cannot read missing.ged: No such file or directory"},
      {"letter.txt out", 1, "gnimport: letter.txt is not a GEDCOM file (no 0 HEAD line).\n"},
      {"small.ged held1", 1, "gnimport: held1 holds indiv2.dat already: gnimport writes a database only into a new "
                             "or empty folder; nothing written.\n"},
      {"small.ged held2", 1, "held2 holds MARR2.DAT already"},
      {"small.ged held3", 1, "held3 holds Notes2.Dat already"},
      {"small.ged a-file", 1, "gnimport: a-file is not a folder; nothing written."},
      {"small.ged a-file/sub", 1, "gnimport: cannot make the folder a-file/sub: "},
      {"small.ged out --branch @F7@", 1, "gnimport: small.ged holds no record @F7@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ShellRun r = run_in_folder(dir, kGnimport + " " + c.args);
    EXPECT_EQ(r.status, c.status);
    expect_message(r.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir + "out"));  // nothing made by a refused run
  }
  for (const char* held : {"held1/indiv2.dat", "held2/MARR2.DAT", "held3/Notes2.Dat"}) {
    EXPECT_EQ(read_whole_file(dir + held), "the user's own");
    std::filesystem::path folder = std::filesystem::path(dir + held).parent_path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  }
  EXPECT_EQ(read_whole_file(dir + "a-file"), "not a folder");

  // A folder with other files takes the database; the log goes to standard
  // error, or to --log FILE (then standard error stays quiet).
  ShellRun ok = run_in_folder(dir, kGnimport + " small.ged other");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.err.find("gnimport: small.ged: GEDCOM 5.5.1, UTF-8 (CHAR UTF-8).\n"), std::string::npos) << ok.err;
  EXPECT_NE(ok.err.find("gnimport: line 14, @I2@ (Ines Mardo): Birth date ABT 1870: stored as SEE NOTES"),
            std::string::npos);
  EXPECT_NE(ok.err.find("gnimport: 2 individuals, 1 family, 4 name and place texts and 1 note record (notes for 1 "
                        "person) written to other.\n"),
            std::string::npos);
  EXPECT_NE(ok.err.find("gnimport: In all:\ngnimport:        1  dates the database cannot hold"), std::string::npos);
  EXPECT_EQ(check_errors(dir + "other"), "");
  ShellRun logged = run_in_folder(dir, kGnimport + " small.ged new/db --log import.log");
  EXPECT_EQ(logged.status, 0) << logged.err;
  EXPECT_EQ(logged.err, "");
  std::string log = read_whole_file(dir + "import.log");
  EXPECT_EQ(log.find("small.ged: GEDCOM 5.5.1, UTF-8 (CHAR UTF-8).\nline 14, @I2@"), 0u) << log;
  EXPECT_TRUE(std::filesystem::exists(dir + "new/db/NOTES2.DAT"));
  // Standard input.
  ShellRun piped = run_in_folder(dir, kGnimport + " - piped < small.ged");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(read_whole_file(dir + "piped/INDIV2.DAT"), read_whole_file(dir + "other/INDIV2.DAT"));
}

// Imports `ged` into a fresh folder; the database read back.
DecodedDatabase import_file(const std::string& dir, const std::string& ged_path, const std::string& args = "") {
  ShellRun r = run_in_folder(dir, kGnimport + " '" + ged_path + "' db " + args);
  EXPECT_EQ(r.status, 0) << r.err;
  DecodedDatabase db;
  std::string error;
  EXPECT_TRUE(read_database(dir + "db", &db, &error)) << error;
  EXPECT_EQ(check_errors(dir + "db"), "");
  return db;
}

// The same person written in each character set a header may name (and
// with indented lines, CR line ends, CONT and CONC): each stored alike, in
// PC bytes, and each database passes gncheck.
std::string utf16_bytes(const std::string& ascii_and_latin1, bool low_first) {
  // The fixture's text holds only characters below U+0100: one unit each.
  std::string out = low_first ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii_and_latin1) {
    char unit[2] = {low_first ? c : '\0', low_first ? '\0' : c};
    out.append(unit, 2);
  }
  return out;
}

TEST(GnimportCharsets, EachCharacterSetStoresTheSameRecords) {
  // The person in Latin-1 bytes: J\xFCrgen M\xFCller, a note "Caf\xE9".
  auto person = [](const std::string& charset, const std::string& jurgen, const std::string& muller,
                   const std::string& cafe) {
    return "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR " + charset + "\r\n0 @I1@ INDI\r\n1 NAME " + jurgen + " /" +
           muller + "/\r\n1 NOTE Went to the " + cafe + "\r\n2 CONC  every day.\r\n0 TRLR\r\n";
  };
  struct Case {
    const char* why;
    std::string bytes;
    const char* read_as;  // the log's first line, after the file name
  } cases[] = {
      {"UTF-8", person("UTF-8", "J\xC3\xBCrgen", "M\xC3\xBCller", "Caf\xC3\xA9"), "UTF-8 (CHAR UTF-8)"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + person("UTF-8", "J\xC3\xBCrgen", "M\xC3\xBCller", "Caf\xC3\xA9"),
       "UTF-8 (its UTF-8 byte-order mark)"},
      {"UNICODE, low byte first", utf16_bytes(person("UNICODE", "J\xFCrgen", "M\xFCller", "Caf\xE9"), true),
       "UTF-16 (low byte first) (its byte-order mark)"},
      {"UNICODE, high byte first", utf16_bytes(person("UNICODE", "J\xFCrgen", "M\xFCller", "Caf\xE9"), false),
       "UTF-16 (high byte first) (its byte-order mark)"},
      {"ANSEL", person("ANSEL", "J\xE8urgen", "M\xE8uller", "Caf\xE2" "e"), "ANSEL (CHAR ANSEL)"},
      {"ANSI", person("ANSI", "J\xFCrgen", "M\xFCller", "Caf\xE9"), "ANSI (Windows-1252) (CHAR ANSI)"},
      {"IBMPC", person("IBMPC", "J\x81rgen", "M\x81ller", "Caf\x82"), "IBMPC (code page 437) (CHAR IBMPC)"},
      {"indented, CR line ends",
       "0 HEAD\r  1 GEDC\r    2 VERS 5.5\r  1 CHAR UTF-8\r0 @I1@ INDI\r  1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\r"
       "  1 NOTE Went to the Caf\r    2 CONC \xC3\xA9 every day.\r0 TRLR\r",
       "UTF-8 (CHAR UTF-8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ScratchFolder scratch("gnimport_set");
    const std::string dir = scratch.path() + "/";
    write_whole_file(dir + "f.ged", c.bytes);
    ShellRun r = run_in_folder(dir, kGnimport + " f.ged db");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(std::string("gnimport: f.ged: GEDCOM ") + (std::string(c.why) == "indented, CR line ends"
                                                                        ? "5.5, "
                                                                        : "5.5.1, ") + c.read_as + ".\n"),
              0u) << r.err;
    EXPECT_EQ(check_errors(dir + "db"), "");
    DecodedDatabase db;
    std::string error;
    ASSERT_TRUE(read_database(dir + "db", &db, &error)) << error;
    EXPECT_EQ(db.person(1).name, "J\x81rgen /M\x81ller/");
    EXPECT_EQ(db.notes_of[1].lines, std::vector<std::string>({"", "Went to the Caf\x82 every day."}));
  }
  // ASCII has no byte 0xFC: U+FFFD, stored as '?', the line named.
  ScratchFolder scratch("gnimport_set");
  const std::string dir = scratch.path() + "/";
  write_whole_file(dir + "f.ged", person("ASCII", "J\xFCrgen", "Muller", "Cafe"));
  ShellRun r = run_in_folder(dir, kGnimport + " f.ged db");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("gnimport: line 6: byte 0xFC is not a character of ASCII; read as U+FFFD\n"),
            std::string::npos)
      << r.err;
  DecodedDatabase db;
  std::string error;
  ASSERT_TRUE(read_database(dir + "db", &db, &error));
  EXPECT_EQ(db.person(1).name, "J?rgen /Muller/");
}

// "" when the two texts are the same, else where they first differ.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  size_t from = at < 80 ? 0 : at - 80;
  return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ":\n" + a.substr(from, 160) + "\n---\n" + b.substr(from, 160);
}

// GN_TREES on two databases, from each starting family with every
// generation: the page file the console run keeps and the printer's stream
// the same byte for byte.
void expect_same_reports(const std::string& built, const std::string& back, const std::vector<int>& mrins) {
  TreesFolder a, b;
  a.data_dir = built;
  b.data_dir = back;
  for (bool printer : {false, true}) {
    a.write_config(false, printer);
    b.write_config(false, printer);
    for (int mrin : mrins) {
      SCOPED_TRACE((printer ? "printer, Mrin " : "page file, Mrin ") + std::to_string(mrin));
      const std::string input = "M" + std::to_string(mrin) + "\n32767\n";
      ProcessRun ra = a.run(input), rb = b.run(input);
      ASSERT_EQ(ra.status, 0) << ra.err;
      ASSERT_EQ(rb.status, 0) << rb.err;
      const std::string pa = printer ? ra.prn : a.file("GN_TREE1.TMP");
      const std::string pb = printer ? rb.prn : b.file("GN_TREE1.TMP");
      ASSERT_NE(pa.find("Descendants of"), std::string::npos);
      ASSERT_EQ(first_difference(pa, pb), "");
    }
  }
}

// The builder's sound databases (gncheck finds no error and no warning),
// exported by gnged and brought back: gnged of what gnimport wrote gives the
// same file, byte for byte, so every field gnged writes (names, sexes,
// events, dates, places, links in their order, notes) came back; the
// records themselves hold the same fields; GN_TREES prints the same pages.
TEST(GnimportRoundTrip, TheBuildersSoundDatabasesComeBackWhole) {
  struct Case {
    std::string name;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({"sample", read_whole_file(GN_SAMPLE_TEXT)});
  for (const char* preset : {"max", "wide", "deep"}) {
    GeneratorParams params;
    ASSERT_TRUE(generator_preset(preset, &params));
    cases.push_back({preset, generate_database_text(params)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch("gnimport_rt");
    const std::string dir = scratch.path() + "/";
    ASSERT_EQ(build_database_from_text(c.text, dir + "built"), "");
    ASSERT_NE(run_in_folder(dir, kGncheck + " built").out.find("Findings: 0 errors, 0 warnings."), std::string::npos);
    ASSERT_EQ(run_in_folder(dir, kGnged + " built -o a.ged").status, 0);
    DecodedDatabase back = import_file(dir, dir + "a.ged");
    ShellRun again = run_in_folder(dir, kGnged + " db -o b.ged");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_TRUE(read_whole_file(dir + "a.ged") == read_whole_file(dir + "b.ged"));
    DecodedDatabase built;
    std::string error;
    ASSERT_TRUE(read_database(dir + "built", &built, &error));
    ASSERT_EQ(record_differences(built, back), std::vector<std::string>());
    // The report from the first family, and from the last, on the console
    // and on the printer (the sample from every family).
    std::vector<int> starts = {1, static_cast<int>(built.marr_records) - 1};
    if (c.name == "sample") {
      starts.clear();
      for (int m = 1; m < static_cast<int>(built.marr_records); ++m) starts.push_back(m);
    }
    expect_same_reports(dir + "built", dir + "db", starts);
  }
}

// The role conflicts gnged writes in a form every importer takes (a man
// recorded as a wife, a woman as husband of two families, one person both
// husband and wife, a wife of one family and husband of another, the same
// where the other place is taken, two people each in the other's role, a
// wife who is her family's child) and text that looks like a pointer or
// holds a '/' inside a name part, a divorce: exported and brought back, the
// individual and family records are the database's byte for byte, the
// report prints the same pages from every family.
TEST(GnimportRoundTrip, RoleConflictsAndSpecialTextComeBackExactly) {
  const char kConflicts[] =
      "person 1 sex=M name=\"Aldo /Bern/\"\n"
      "birth 3 MAR 1871 @ Ostry,Kell,Varn,Dellan\n"
      "person 2 sex=M name=\"Carl /Bern/\"\n"  // a man recorded as wife
      "person 3 sex=F name=\"Ines /Vell/\"\n"  // a woman recorded as husband of two families
      "person 4 sex=F name=\"Orla /Vell/\"\n"
      "person 5 sex=F name=\"Pia /Vell/\"\n"
      "person 6 sex=M name=\"Per /Dunn/\"\n"   // husband and wife of one family
      "person 7 sex=F name=\"Sia /Dunn/\"\n"
      "person 8 sex=M name=\"Ulf /Ness/\"\n"   // husband of one, wife of another whose husband's place is free
      "person 9 sex=F name=\"Vera /Ness/\"\n"
      "person 10 sex=32 name=\"Ro /Lind/\"\n"  // no sex, wife first; the other family's wife place taken
      "person 11 sex=F name=\"Tove /Lind/\"\n"
      "person 12 sex=M name=\"Bo /Lind/\"\n"
      "person 13 sex=F name=\"Ada /Falk/\"\n"  // two people each in the other's role
      "person 14 sex=M name=\"Eik /Falk/\"\n"
      "person 15 sex=F name=\"Gro /Falk/\"\n"
      "person 16 sex=M name=\"Hal /Falk/\"\n"
      "person 17 sex=M name=\"Jon /Rask/\"\n"
      "person 18 sex=F name=\"Kim /Rask/\"\n"  // a wife who is her family's child
      "person 19 sex=M given1=\"Jean/Paul\" surname=\"Smith/Jones\"\n"
      "person 20 sex=F given1=\"@Smith\" surname=\"@Lee@\"\n"
      "birth 1850 @ @Town@,,,@X@\n"
      "note:\n"
      "| @N1@\n"
      "person 21 sex=M name=\"Ulf /Ek/\"\n"
      "note:\n"
      "| @Smith was here\n"
      "| @Line@\n"
      "| a@@b and a@b\n"
      "| @\n"
      "| ab\n"
      "person 22 sex=F given1=\"\\xFF@Ann\" surname=\"Ek\"\n"
      "note:\n"
      "| a\n"
      "| @x@\n"
      "family 1 husband=1 wife=2\n"
      "family 2 husband=3 wife=4 husband_next=3\n"
      "family 3 husband=3 wife=5\n"
      "family 4 husband=6 wife=6 children=7\n"
      "family 5 husband=8 wife=9\n"
      "family 6 wife=8\n"
      "raw marr 5 husband_next u16=6\n"
      "family 7 wife=10 husband=12 wife_next=8\n"
      "family 8 husband=10 wife=11\n"
      "family 9 husband=13 wife=14\n"
      "family 10 husband=14 wife=15\n"
      "family 11 husband=16 wife=13\n"
      "raw indiv 13 own u16=9\n"
      "raw marr 9 husband_next u16=11\n"
      "raw indiv 14 own u16=9\n"
      "raw marr 9 wife_next u16=10\n"
      "family 12 husband=17 wife=18 children=18\n"
      "family 13 husband=19 wife=20 children=21,22 status=Y\n"
      "marr 1875 @ @Kell,,,\n";
  ScratchFolder scratch("gnimport_rt");
  const std::string dir = scratch.path() + "/";
  ASSERT_EQ(build_database_from_text(kConflicts, dir + "built"), "");
  ShellRun out = run_in_folder(dir, kGnged + " built -o a.ged");
  ASSERT_EQ(out.status, 0);
  EXPECT_NE(out.err.find("Mrin 9: wife Rin 14 is a husband in another family"), std::string::npos) << out.err;
  ShellRun in = run_in_folder(dir, kGnimport + " a.ged db");
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_NE(in.err.find("       7  role notes of gnged read back"), std::string::npos) << in.err;
  EXPECT_EQ(in.err.find("into the notes"), std::string::npos) << in.err;
  DecodedDatabase built, back;
  std::string error;
  ASSERT_TRUE(read_database(dir + "built", &built, &error)) << error;
  ASSERT_TRUE(read_database(dir + "db", &back, &error)) << error;
  EXPECT_EQ(record_differences(built, back), std::vector<std::string>());
  ASSERT_EQ(run_in_folder(dir, kGnged + " db -o b.ged").status, 0);
  EXPECT_EQ(first_difference(read_whole_file(dir + "a.ged"), read_whole_file(dir + "b.ged")), "");
  std::vector<int> every;
  for (int m = 1; m < static_cast<int>(built.marr_records); ++m) every.push_back(m);
  expect_same_reports(dir + "built", dir + "db", every);
}

// ---- Gramps' sample.ged, against what the file says ----

const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kReportMonths[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUNE",
                                       "JULY", "AUG.", "SEPT.", "OCT.", "NOV.", "DEC."};

// The report's text of a GEDCOM date of the forms "D MON YYYY", "MON YYYY"
// and "YYYY"; "" for any other form.
std::string report_date(const std::string& gedcom) {
  std::vector<std::string> w;
  for (size_t i = 0; i < gedcom.size();) {
    size_t end = gedcom.find(' ', i);
    if (end == std::string::npos) end = gedcom.size();
    w.push_back(gedcom.substr(i, end - i));
    i = end + 1;
  }
  auto month = [](const std::string& m) {
    for (int k = 0; k < 12; ++k) {
      if (m == kMonths[k]) return k;
    }
    return -1;
  };
  auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
  if (w.size() == 1 && digits(w[0])) return w[0];
  if (w.size() == 2 && month(w[0]) >= 0 && digits(w[1])) return std::string(kReportMonths[month(w[0])]) + " " + w[1];
  if (w.size() == 3 && digits(w[0]) && month(w[1]) >= 0 && digits(w[2])) {
    return w[0] + " " + kReportMonths[month(w[1])] + " " + w[2];
  }
  return "";
}

std::string shown_date(const DecodedEvent& e) {
  // Day, month and year as the report shows them, blanks run together.
  static const char* const kNames[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUNE",
                                         "JULY", "AUG.", "SEPT.", "OCT.", "NOV.", "DEC."};
  uint32_t v = (uint32_t(e.date[0]) << 16) | (e.date[1] << 8) | e.date[2];
  unsigned day = (v >> 2) & 31, month = (v >> 7) & 31, year = (v >> 12) & 4095;
  if (month == 13) return "SEE NOTES";
  std::string text;
  if (day) text += std::to_string(day) + " ";
  if (month >= 1 && month <= 12) text += std::string(kNames[month - 1]) + " ";
  if (year) text += std::to_string(year);
  return text;
}

std::string squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The PC text of a UTF-8 text as the import stores it: ö, ä, å are PC
// letters; ø is o.
std::string pc(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += utf8[i];
      continue;
    }
    std::string two = utf8.substr(i, 2);
    ++i;
    out += two == "\xC3\xB6" ? "\x94" : two == "\xC3\xA4" ? "\x84" : two == "\xC3\xA5" ? "\x86" : two == "\xC3\xB8" ? "o"
                                                                                                                     : "?";
  }
  return out;
}

TEST(GnimportGramps, TheSampleGrampsShipsReadsBackFieldByField) {
  const std::string text = read_whole_file(kGrampsSample);
  ASSERT_FALSE(text.empty()) << kGrampsSample << " is missing (scripts/install-deps installs gramps)";
  ScratchFolder scratch("gnimport_gramps");
  const std::string dir = scratch.path() + "/";
  DecodedDatabase db = import_file(dir, kGrampsSample);
  GedcomFile file = read_gedcom(text);
  // Gramps' @I0@ cannot be a Rin: the records are numbered in file order.
  std::map<std::string, uint16_t> rin, mrin;
  for (const GedcomNode& r : file.records) {
    if (r.tag == "INDI") rin[r.xref] = static_cast<uint16_t>(rin.size() + 1);
    if (r.tag == "FAM") mrin[r.xref] = static_cast<uint16_t>(mrin.size() + 1);
  }
  ASSERT_EQ(rin.size(), 42u);
  ASSERT_EQ(db.indiv_records, 43u);
  ASSERT_EQ(mrin.size(), 15u);
  int see_notes = 0, notes_checked = 0;
  for (const GedcomNode& r : file.records) {
    if (r.tag != "INDI") continue;
    SCOPED_TRACE(r.xref);
    DecodedPerson p = db.person(rin[r.xref]);
    const GedcomNode* name = r.child("NAME");
    std::string given = squeezed(name->at("GIVN")), surname = squeezed(name->at("SURN"));
    EXPECT_EQ(p.name, pc(given) + (given.empty() ? "" : " ") + "/" + pc(surname) + "/");
    std::string sex = r.at("SEX");
    EXPECT_EQ(p.sex, sex == "M" || sex == "F" ? sex[0] : ' ');
    std::string all_notes;
    auto it = db.notes_of.find(rin[r.xref]);
    if (it != db.notes_of.end()) {
      for (const std::string& l : it->second.lines) all_notes += l + " ";
    }
    struct Event {
      const char* tag;
      const DecodedEvent* stored;
      const char* label;
    } events[] = {{"BIRT", &p.birth, "Birth"}, {"DEAT", &p.death, "Death"}, {"BURI", &p.burial, "Burial"},
                  {r.child("CHR") ? "CHR" : "BAPM", &p.christening, r.child("CHR") ? "Christening" : "Baptism"}};
    for (const Event& e : events) {
      const GedcomNode* ev = r.child(e.tag);
      if (ev == nullptr) {
        EXPECT_EQ(shown_date(*e.stored), "") << e.tag;
        continue;
      }
      std::string date = ev->at("DATE"), expected = report_date(date);
      if (!date.empty() && expected.empty()) {
        EXPECT_EQ(shown_date(*e.stored), "SEE NOTES") << e.tag << " " << date;
        EXPECT_NE(all_notes.find(std::string(e.label) + ": "), std::string::npos) << e.tag << " " << date;
        ++see_notes;
      } else {
        EXPECT_EQ(shown_date(*e.stored), expected) << e.tag;
      }
      // A place of at most four levels of at most 19 characters is stored
      // level by level; a longer one is in the notes whole.
      std::string place = pc(ev->at("PLAC"));
      std::string levels;
      bool fits = true;
      int n = 0;
      for (size_t i = 0; i <= place.size();) {
        size_t comma = place.find(',', i);
        if (comma == std::string::npos) comma = place.size();
        std::string level = squeezed(place.substr(i, comma - i));
        fits = fits && level.size() <= 19;
        levels += (n++ ? "," : "") + level;
        i = comma + 1;
      }
      while (n++ < 4) levels += ",";
      if (place.empty()) {
        EXPECT_EQ(e.stored->place_text(), ",,,");
      } else if (fits) {
        EXPECT_EQ(e.stored->place_text(), levels) << e.tag;
      } else {
        EXPECT_NE(all_notes.find(squeezed(place)), std::string::npos) << e.tag << " " << place;
      }
    }
    // The person's notes, by their text; the occupations and other events.
    for (const GedcomNode& c : r.children) {
      if (c.tag == "NOTE") {
        const GedcomNode* n = file.record(c.value);
        ASSERT_NE(n, nullptr);
        for (const std::string& word : {squeezed(n->text()).substr(0, 30)}) {
          EXPECT_NE(squeezed(all_notes).find(word), std::string::npos) << word;
        }
        ++notes_checked;
      }
      if (c.tag == "OCCU") {
        EXPECT_NE(all_notes.find("Occupation: " + c.value), std::string::npos);
      }
      if (c.tag == "EVEN") {
        EXPECT_NE(all_notes.find("Event (" + c.at("TYPE") + "): "), std::string::npos);
      }
    }
    // Parents: the first FAMC.
    std::string famc = r.at("FAMC");
    EXPECT_EQ(p.parents_mrin, famc.empty() ? 0 : mrin[famc]);
  }
  EXPECT_EQ(see_notes, 10);  // ABT, BEF, AFT and BET dates
  EXPECT_EQ(notes_checked, 2);
  // Every field once more by the rules written out on their own.
  FieldCheck check = check_imported_fields(file, db);
  EXPECT_EQ(check.differences, std::vector<std::string>());
  EXPECT_EQ(check.names_exact, 42u);
  EXPECT_GT(check.dates_exact, 50u);
  for (const GedcomNode& r : file.records) {
    if (r.tag != "FAM") continue;
    SCOPED_TRACE(r.xref);
    DecodedFamily f = db.family(mrin[r.xref]);
    EXPECT_EQ(f.husband, r.at("HUSB").empty() ? 0 : rin[r.at("HUSB")]);
    EXPECT_EQ(f.wife, r.at("WIFE").empty() ? 0 : rin[r.at("WIFE")]);
    std::vector<uint16_t> children;
    for (const std::string& c : r.values("CHIL")) children.push_back(rin[c]);
    EXPECT_EQ(f.children, children);
    std::string date = r.at("MARR", "DATE"), expected = report_date(date);
    EXPECT_EQ(shown_date(f.marriage), date.empty() ? "" : expected.empty() ? "SEE NOTES" : expected);
  }
}

// Both programs read what gnimport wrote: the report of the sample's first
// family prints its people, the SEE NOTES of their dates and the notes that
// hold what the four files cannot; the editor's own pointer check (which
// gncheck runs) finds the notes file sound.
TEST(GnimportGramps, TheReportPrintsTheImportedSample) {
  TreesFolder f;
  f.data_dir = f.dir + "/db";
  ShellRun r = run_in_folder(f.dir, kGnimport + " '" + kGrampsSample + "' db");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(check_errors(f.data_dir), "");
  f.write_config(false, false);
  ProcessRun report = f.run("M1\n99\n");
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string pages = f.file("GN_TREE1.TMP");
  EXPECT_NE(pages.find("Martin SMITH-"), std::string::npos);
  EXPECT_NE(pages.find("SEE NOTES"), std::string::npos);
  EXPECT_NE(pages.find("More from the GEDCOM file:"), std::string::npos);
  EXPECT_NE(pages.find("  Marriage: about 1816"), std::string::npos);
}

}  // namespace
