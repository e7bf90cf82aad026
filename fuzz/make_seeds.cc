// Writes the seed corpus of every harness: databases built by the project's
// builder from the descriptions below (and from the bundled sample and the
// damaged database of the stress runs, when they are there), joined with
// edit files, key scripts and configuration files into each harness's input.
//
//   gn_fuzz_seeds OUTDIR [DESCRIPTION.txt ...]
// makes OUTDIR/<harness>/ for each harness (named as its executable without
// "_fuzz").
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/host.h"
#include "tools/db_builder.h"

namespace {

// A sound database: every note record in exactly one chain or on the reuse
// chain, the header counts right; a family with children and a second
// marriage for the report.
const char kSound[] = R"(
person 1 sex=M name="Aldo Bern /Talmer/"
birth 3 MAR 1871 @ Ostry, Kell, Varn, Dellan
death 20 NOV 1930 @ Ostry, Kell, Varn, Dellan
note:
| Born in Ohio.
| Moved west in eighteen fifty.
|
| Married twice.
person 2 sex=F name="Ines Corra /Mardo/"
birth 1874 @ Pell, Kell, Varn, Dellan
person 3 sex=F name="Mara Ines /Talmer/" own=2
birth 12 FEB 1896/1897
note:
| Mara kept the family papers.
person 4 sex=M name="Casmo /Talmer/"
chr 2 MAR 1898 @ Pell,,Varn,
person 5 sex=M name="Per /Holm/"
note:
| A note long enough to need a second record, so that the writer's split
| and the reader's joining of a line across two records are both met on
| the way. It goes on for a while with nothing in particular to say, only
| to fill the first record of its chain and spill over into the next one.
| The last line of the note.
person 6 sex=F name="Lisa /Holm/"
person 7 sex=F name="Anna /Berg/"
family 1 husband=1 wife=2 children=3,4 husband_next=3
marr 14 JUNE 1895 @ Pell, Kell, Varn, Dellan
family 2 husband=5 wife=3 children=6
marr 1920
family 3 husband=1 wife=7 status=Y
reuse 6,7
)";

// The import's worked example: Rin 12 has the chain 7 -> 9, the reuse chain
// is 20 -> 21, and record_count is 30; Rin 15 has no notes.
const char kWorked[] = R"(
person 1 sex=M name="Aldo /Talmer/"
person 12 sex=M name="Karl /Veder/"
note:
| Karl's notes fill two records: the first line of them is here and says
| nothing much, the second line goes on in the same way, and the third and
| fourth lines are only here to make the text long enough to need the second
| record of the chain, so that the import has an old chain of two to reuse.
notes chain 12 7,9
person 15 sex=F name="Lena /Veder/"
family 1 husband=12 wife=15
reuse 20,21
records notes 31
)";

// Small damage of each kind the pointer check names.
const char kDamaged[] = R"(
person 1 sex=M name="Aldo /Talmer/"
note:
| A chain that loops back.
notes chain 1 2,3
person 2 sex=F name="Ines /Mardo/"
note:
| Shares a record with Rin 3.
notes chain 2 4,5
person 3 sex=F name="Mara /Talmer/" first_note=5
person 4 sex=M name="Casmo /Talmer/" first_note=40
person 5 sex=F name="Signa /Talmer/"
note:
| On the reuse chain as well.
notes chain 5 8
family 1 husband=1 wife=2 children=3,4,5
raw indiv 5 next_sibling u16=3
reuse 8,9
note_record 3 next=2
header notes 12
)";

std::string read_text(const std::string& path) { return read_whole_file(path); }

struct Database {
  std::string name;
  std::string indiv, marr, names, notes;
};

bool build(const std::string& name, const std::string& text, Database* db) {
  std::string dir = scratch_subdir("seed_" + name);
  std::string error = build_database_from_text(text, dir);
  if (!error.empty()) {
    std::fprintf(stderr, "gn_fuzz_seeds: %s: %s\n", name.c_str(), error.c_str());
    return false;
  }
  db->name = name;
  db->indiv = read_whole_file(dir + "INDIV2.DAT");
  db->marr = read_whole_file(dir + "MARR2.DAT");
  db->names = read_whole_file(dir + "NAME2.DAT");
  db->notes = read_whole_file(dir + "NOTES2.DAT");
  return true;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::string out_dir;
int written = 0;

void seed(const std::string& harness, const std::string& name, const std::string& bytes) {
  std::string dir = out_dir + "/" + harness;
  mkdir(dir.c_str(), 0777);
  write_fuzz_file(dir + "/" + name, bytes);
  ++written;
}

// GN_TREES.CFG lines with the given values of lines 10 to 16.
std::string report_config(const std::string& flags, const std::string& data_dir) {
  return crlf({"Printer init 1: ESC E {27}(s0p12h10v0s0b3T", "Printer init 2:",
               "Printer init 3: {300}", "Printer init 4:", "Normal mode: ESC(s12H",
               "Normal mode 2:", "Notes mode: ESC(s16.66H", "Notes mode 2: {0}lost",
               "Printer reset: ESCE", "Form setup: " + flags.substr(0, 1),
               "Two-sided: " + flags.substr(1, 1), "Skip blanks: " + flags.substr(2, 1),
               "Print notes: " + flags.substr(3, 1), "Printer or screen: " + flags.substr(4, 1),
               "Data directory: " + data_dir, "Page directory: C:\\ESCROW\\{1}",
               "End:"});
}

std::string editor_config(const std::string& wp_name, const std::string& check) {
  return crlf({"Word processor: " + wp_name, "Data directory: c:\\family", "Unused:",
               "GNVFY directory: c:\\gn\\", "Unused:", "Edit directory: c:\\notes\\", "Unused:",
               "Options: /m-gnmm", "Check pointers: " + check, "Run GNVFY: " + check,
               "Command: c:\\wp51\\wp.exe notes.txt"});
}

}  // namespace

int main(int argc, char** argv) {
  host_start();
  if (argc < 2) {
    std::fprintf(stderr, "usage: gn_fuzz_seeds OUTDIR [DESCRIPTION.txt ...]\n");
    return 2;
  }
  out_dir = argv[1];
  mkdir(out_dir.c_str(), 0777);

  std::vector<Database> dbs;
  Database db;
  if (build("sound", kSound, &db)) dbs.push_back(db);
  if (build("worked", kWorked, &db)) dbs.push_back(db);
  if (build("damaged", kDamaged, &db)) dbs.push_back(db);
  for (int i = 2; i < argc; ++i) {
    std::string text = read_text(argv[i]);
    std::string name = "extra" + std::to_string(i - 1);
    if (!text.empty() && build(name, text, &db)) dbs.push_back(db);
  }
  if (dbs.size() < 3) return 1;

  const std::vector<std::string> edits = {
      crlf({"Notes of the individual", "", "Born in Ohio.", "Moved west in eighteen fifty.", "",
            "  ", "Married twice.", ""}),
      crlf({"Title", "  ", "   "}),
      crlf({"Title only"}),
      crlf({"\r\n", "Title", std::string(79, 'x'), std::string(40, 'y') + "\x1a" + "z"}) + "\x1a",
      crlf({"Title", std::string(80, 'x')}),
      crlf({"Title", "A paragraph of text that runs on for a while and then stops here.",
            "Another line", "", "And a third paragraph, with a line of its own.",
            "One more line to make the text long enough for two records or three.",
            "One more line to make the text long enough for two records or three.",
            "One more line to make the text long enough for two records or three.",
            "One more line to make the text long enough for two records or three."}),
  };
  const std::vector<std::string> rins = {"1\n", "12\n", "15\n", "3\n", "5\n", "q\n"};

  for (const Database& d : dbs) {
    seed("note_decoder", d.name, d.notes);
    seed("pointer_check", d.name, join_parts({d.indiv, d.notes}));
    seed("database_check", d.name, join_parts({d.indiv, d.marr, d.names, d.notes}));
    seed("gedcom_export", d.name, join_parts({d.indiv, d.marr, d.names, d.notes}));
    for (size_t e = 0; e < edits.size(); ++e) {
      for (size_t r = 0; r < rins.size(); ++r) {
        if ((e + r) % 2 == 0 || d.name == "worked") {
          seed("notes_import", d.name + "_" + std::to_string(e) + "_" + std::to_string(r),
               join_parts({d.indiv, d.notes, edits[e], rins[r]}));
        }
      }
    }
    // Settings byte: bit 0 form_setup, 1 b_s, 2 s_b, 3 p_n, 4 t_p; then the
    // memory budget in 4 KiB steps (0: plenty).
    const std::vector<std::string> settings = {std::string("\x0c\x00", 2), "\x1f\x00",
                                               std::string("\x04\x00", 2), "\x1e\x02",
                                               std::string("\x08\x00", 2)};
    const std::vector<std::string> keys = {"M1\n3\n", "R1\n9\n", "m2\n1\n", "R5\n2\n", "Q",
                                           "M9\nx\n-1\n200\n"};
    for (size_t s = 0; s < settings.size(); ++s) {
      for (size_t k = 0; k < keys.size(); ++k) {
        if ((s + k) % 2 == 0 || d.name == "sound") {
          seed("report_run", d.name + "_" + std::to_string(s) + "_" + std::to_string(k),
               join_parts({settings[s], keys[k], d.indiv, d.marr, d.names, d.notes}));
        }
      }
    }
  }

  // GEDCOM files for the import: one of each character set and version,
  // with what the four files cannot hold.
  const std::string family =
      "0 @I1@ INDI\r\n1 NAME Aldo Bern /Talmer/\r\n2 GIVN Aldo Bern\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 3 MAR 1871\r\n"
      "2 PLAC Ostry, Kell, Varn, Dellan\r\n1 DEAT\r\n2 DATE ABT 1930\r\n1 OCCU Miller\r\n1 NOTE Born in Ohio.\r\n"
      "2 CONT\r\n2 CONC Married twice.\r\n1 FAMS @F1@\r\n1 FAMS @F2@\r\n0 @I2@ INDI\r\n1 NAME Ines /Mardo/\r\n"
      "1 SEX F\r\n1 FAMS @F1@\r\n0 @I3@ INDI\r\n1 NAME Mara /Talmer/\r\n1 FAMC @F1@\r\n1 FAMC @F2@\r\n"
      "2 PEDI adopted\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n2 DATE 1895\r\n"
      "1 DIV\r\n1 MARR\r\n2 DATE 1910\r\n0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I3@\r\n0 @S1@ SOUR\r\n"
      "1 TITL Parish book\r\n0 TRLR\r\n";
  const std::string head = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n";
  seed("gedcom_import", "utf8", head + "1 CHAR UTF-8\r\n" + family);
  seed("gedcom_import", "ansel", head + "1 CHAR ANSEL\r\n0 @I9@ INDI\r\n1 NAME Anton\xE2in /Dvo\xE9r\xE2" "ak/\r\n" + family);
  seed("gedcom_import", "ansi", head + "1 CHAR ANSI\r\n0 @I9@ INDI\r\n1 NAME J\xFCrgen /\x8A" "ebek/\r\n" + family);
  seed("gedcom_import", "gedcom7", "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Ek/\n1 NOTE @@me\n"
                                  "1 SNOTE @N1@\n0 @N1@ SNOTE Shared.\n0 TRLR\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : head + "1 CHAR UNICODE\r\n" + family) utf16 += std::string{c, '\0'};
  seed("gedcom_import", "utf16", utf16);

  // Body sequences for the decoder: the cases at the edges of a body.
  std::string bodies;
  auto add_body = [&bodies](bool last, const std::string& bytes) {
    std::string b(254, '\0');
    b.replace(0, bytes.size() < 254 ? bytes.size() : 254, bytes.substr(0, 254));
    bodies += static_cast<char>(last ? 1 : 0);
    bodies += b;
  };
  add_body(false, std::string("\x01") + std::string(252, 'a'));  // closing 0 in the next one
  add_body(false, std::string("\0rest\0", 6) + std::string(246, '\0') + "\x01");
  add_body(true, std::string("line\0\0\0\x01 one byte\0", 18));
  seed("note_decoder", "bodies", bodies);

  const std::vector<std::string> texts = {
      "\nBorn in Ohio.\nMoved west in eighteen fifty.\n\n  \nMarried twice.\n",
      std::string(252, 'a') + "\nb\n\n" + std::string(300, 'c') + "\n \t \n",
      std::string("  leading and trailing  \n\n\n\x01 smile\n") + std::string("\0\0\n", 3) +
          std::string(253, 'd') + "\n",
  };
  for (size_t i = 0; i < texts.size(); ++i) seed("note_writer", std::to_string(i), texts[i]);

  const std::vector<std::string> report_cfgs = {
      report_config("NNYNS", "c:\\family\\"), report_config("YYYYP", "D:FAMILY"),
      report_config("yYnYp", "\\"),
      crlf({"only: three", "lines:", "here:"}),
      report_config("NNNNS", std::string(84, 'x')),
      "no line end at all",
  };
  const std::vector<std::string> report_args = {"", "b_s=1\nT_P=0\nc:\\data", "D:\\FAMILY\np_n=1",
                                                "1\n2\n3\n4\n5\n6"};
  for (size_t c = 0; c < report_cfgs.size(); ++c) {
    for (size_t a = 0; a < report_args.size(); ++a) {
      seed("report_config", std::to_string(c) + "_" + std::to_string(a),
           join_parts({report_cfgs[c], report_args[a]}));
    }
  }

  const std::vector<std::string> editor_cfgs = {
      editor_config("WP51", "Y"), editor_config("wp50", "n"), editor_config("EDIT", "y"),
      editor_config("WP51 ", "N"), crlf({"Word processor WP51", "no colon"}),
      editor_config(std::string(100, 'W'), "Y") + "extra line\r\n",
  };
  const std::vector<std::string> editor_args = {"", "S\nH", "c\nd:\\data", "x:\\db\nq", "1\n2\n3\n4"};
  for (size_t c = 0; c < editor_cfgs.size(); ++c) {
    for (size_t a = 0; a < editor_args.size(); ++a) {
      seed("editor_config", std::to_string(c) + "_" + std::to_string(a),
           join_parts({editor_cfgs[c], editor_args[a]}));
    }
  }

  std::printf("gn_fuzz_seeds: %d seeds in %s\n", written, out_dir.c_str());
  return 0;
}
