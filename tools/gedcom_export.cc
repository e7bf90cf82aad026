// The GEDCOM file: header, submitter, individuals, families, trailer.
#include "tools/gedcom_export.h"

#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "tools/gedcom_dates.h"
#include "tools/gedcom_lines.h"
#include "tools/gedcom_links.h"

// The records written, in this order (CR LF after every line):
//
//   0 HEAD / 1 SOUR GNGED / 2 VERS <version> / 2 NAME gnged / 1 SUBM @U1@ /
//   1 GEDC / 2 VERS 5.5.1 / 2 FORM LINEAGE-LINKED / 1 CHAR UTF-8
//   0 @U1@ SUBM / 1 NAME Unknown      (required; the database names no one)
//   0 @I<Rin>@ INDI                   Rin order
//     1 NAME Given1 Given2 Given3 /Surname/   (parts present; none: no NAME)
//       2 GIVN given names / 2 SURN surname
//     1 SEX M | F | U
//     1 BIRT | CHR | DEAT | BURI      when the event holds a date or a place
//       2 DATE (gedcom_dates.h) / 2 PLAC level1, level2, level3, level4
//     1 FAMC @F<Mrin>@ ...  1 FAMS @F<Mrin>@ ...   (gedcom_links.h)
//     1 NOTE first line / 2 CONT ... / 2 CONC ...
//   0 @F<Mrin>@ FAM                   Mrin order
//     1 HUSB / 1 WIFE / 1 CHIL ...    (gedcom_links.h)
//     1 MARR / 2 DATE / 2 PLAC        when the event holds a date or a place
//     1 DIV Y                         status 'Y'
//   0 TRLR
namespace {

struct Writer {
  std::string* out;
  std::vector<std::string>* warnings;
  GedcomLinks links;

  std::string value(const std::string& pc_text, const std::string& whose) {
    bool replaced = false;
    std::string v = gedcom_value(pc_text, &replaced);
    if (replaced) {
      warnings->push_back(whose + ": a control character written as U+FFFD");
    }
    return v;
  }

  // One name part, blanks at its ends dropped.
  std::string name_part(uint16_t n) {
    std::string text = name_record_text(n);
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
  }

  // The four levels joined by ", ", empty levels kept empty; blanks at the
  // end dropped (readers drop them), so "Boston, , , " is "Boston, , ,".
  std::string place(const uint8_t* event) {
    std::string text;
    for (int level = 1; level <= 4; ++level) {
      if (level > 1) text += ", ";
      text += name_part(event_place(event, level));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  void event(const char* tag, const uint8_t* event, const std::string& whose) {
    GedcomDate date = gedcom_date(event + kEvtDate);
    bool has_place = event_place(event, 1) || event_place(event, 2) || event_place(event, 3) ||
                     event_place(event, 4);
    if (date.text.empty() && !has_place) return;
    gedcom_line(out, 1, tag, "");
    if (!date.text.empty()) {
      gedcom_line(out, 2, "DATE", value(date.text, whose));
      if (!date.problem.empty()) {
        warnings->push_back(whose + " " + tag + ": " + date.problem + "; DATE written as the phrase " +
                            date.text);
      }
    }
    if (has_place) gedcom_line(out, 2, "PLAC", value(place(event), whose));
  }

  void header(const char* version) {
    gedcom_line(out, 0, "HEAD", "");
    gedcom_line(out, 1, "SOUR", "GNGED");
    gedcom_line(out, 2, "VERS", version);
    gedcom_line(out, 2, "NAME", "gnged");
    gedcom_pointer(out, 1, "SUBM", 'U', 1);
    gedcom_line(out, 1, "GEDC", "");
    gedcom_line(out, 2, "VERS", "5.5.1");
    gedcom_line(out, 2, "FORM", "LINEAGE-LINKED");
    gedcom_line(out, 1, "CHAR", "UTF-8");
    gedcom_record(out, 'U', 1, "SUBM");
    gedcom_line(out, 1, "NAME", "Unknown");
  }

  static void collect(const std::string& line, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(line);
  }

  void note(uint16_t first_note, const std::string& whose) {
    if (first_note == 0) return;
    std::vector<std::string> lines;
    read_note_chain(first_note, collect, &lines);
    // The paragraph mark that opens every stored text makes no empty line
    // at the top; the others stay empty lines between paragraphs.
    size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    if (first == lines.size()) return;
    std::vector<std::string> values;
    values.reserve(lines.size() - first);
    for (size_t i = first; i < lines.size(); ++i) values.push_back(value(lines[i], whose + " NOTE"));
    gedcom_text(out, 1, "NOTE", values);
  }

  void person(uint16_t rin) {
    IndividualRecord r;
    read_record(&database.indiv, rin, r.bytes, kIndividualSize);
    std::string whose = "Rin " + std::to_string(rin);
    gedcom_record(out, 'I', rin, "INDI");
    std::string given;
    for (uint16_t part : {ind_given1(r), ind_given2(r), ind_given3(r)}) {
      std::string text = name_part(part);
      if (text.empty()) continue;
      if (!given.empty()) given += ' ';
      given += text;
    }
    std::string surname = name_part(ind_surname(r));
    if (!given.empty() || !surname.empty()) {
      std::string name = given.empty() ? "/" + surname + "/" : given + " /" + surname + "/";
      gedcom_line(out, 1, "NAME", value(name, whose));
      if (!given.empty()) gedcom_line(out, 2, "GIVN", value(given, whose));
      if (!surname.empty()) gedcom_line(out, 2, "SURN", value(surname, whose));
    }
    uint8_t sex = ind_sex(r);
    gedcom_line(out, 1, "SEX", sex == 'M' ? "M" : sex == 'F' ? "F" : "U");
    event("BIRT", ind_event(r, kIndBirth), whose);
    event("CHR", ind_event(r, kIndChristening), whose);
    event("DEAT", ind_event(r, kIndDeath), whose);
    event("BURI", ind_event(r, kIndBurial), whose);
    for (uint16_t m : links.famc[rin]) gedcom_pointer(out, 1, "FAMC", 'F', m);
    for (uint16_t m : links.fams[rin]) gedcom_pointer(out, 1, "FAMS", 'F', m);
    note(ind_first_note(r), whose);
  }

  void family(uint16_t mrin) {
    MarriageRecord f;
    read_record(&database.marr, mrin, f.bytes, kMarriageSize);
    gedcom_record(out, 'F', mrin, "FAM");
    if (links.husband[mrin] != 0) gedcom_pointer(out, 1, "HUSB", 'I', links.husband[mrin]);
    if (links.wife[mrin] != 0) gedcom_pointer(out, 1, "WIFE", 'I', links.wife[mrin]);
    for (uint16_t c : links.children[mrin]) gedcom_pointer(out, 1, "CHIL", 'I', c);
    event("MARR", mar_marriage(f), "Mrin " + std::to_string(mrin));
    if (marriage_divorced(f)) gedcom_line(out, 1, "DIV", "Y");
  }
};

}  // namespace

void export_gedcom(const char* version, std::string* out, std::vector<std::string>* warnings) {
  Writer w{out, warnings, {}};
  resolve_gedcom_links(&w.links, warnings);
  w.header(version);
  for (size_t rin = 1; rin < w.links.person_written.size(); ++rin) {
    if (w.links.person_written[rin]) w.person(static_cast<uint16_t>(rin));
  }
  for (size_t mrin = 1; mrin < w.links.family_written.size(); ++mrin) {
    if (w.links.family_written[mrin]) w.family(static_cast<uint16_t>(mrin));
  }
  gedcom_line(out, 0, "TRLR", "");
}
