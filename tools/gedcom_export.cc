// The GEDCOM file: header, submitter, individuals, families, trailer.
#include "tools/gedcom_export.h"

#include <cstring>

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

// The file goes to the sink in pieces of about this size.
const size_t kPiece = 256 * 1024;

// A name part or place level, blanks at its ends dropped, appended to `to`
// at `len`; returns the new length.
size_t put_name_part(uint16_t n, char* to, size_t len) {
  char* text = to + len;
  size_t end = name_record_text(n, text), begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin > 0) std::memmove(text, text + begin, end - begin);
  return len + end - begin;
}

struct Writer {
  GedcomSink sink = nullptr;
  void* context = nullptr;
  bool failed = false;
  std::string out;
  std::vector<std::string>* warnings = nullptr;
  GedcomLinks links;
  // The record being written, for warnings ('I' Rin, 'F' Mrin).
  char kind = 'I';
  uint16_t number = 0;
  // The note being written: lines so far, a character replaced.
  size_t line_count = 0;
  bool note_replaced = false;

  // A record's first line; the warnings name this record until the next.
  void start_record(char record_kind, uint16_t record_number, const char* tag) {
    kind = record_kind;
    number = record_number;
    gedcom_record(&out, record_kind, record_number, tag);
  }

  std::string whose() const {
    return (kind == 'I' ? "Rin " : "Mrin ") + std::to_string(number);
  }
  void replaced(bool any) {
    if (any) warnings->push_back(whose() + ": a control character written as U+FFFD");
  }

  void flush(bool at_end) {
    if (failed || (!at_end && out.size() < kPiece)) return;
    if (!sink(out.data(), out.size(), context)) failed = true;
    out.clear();
  }

  // The four levels joined by ", ", empty levels kept empty; blanks at the
  // end dropped (readers drop them), so "Boston, , , " is "Boston, , ,".
  void place(const uint8_t* event) {
    char text[4 * kNameTextSize + 3 * 2];
    size_t len = 0;
    for (int level = 1; level <= 4; ++level) {
      if (level > 1) {
        text[len++] = ',';
        text[len++] = ' ';
      }
      len = put_name_part(event_place(event, level), text, len);
    }
    while (len > 0 && text[len - 1] == ' ') --len;
    replaced(gedcom_pc_line(&out, 2, "PLAC", text, len));
  }

  void event(const char* tag, const uint8_t* event) {
    GedcomDate date = gedcom_date(event + kEvtDate);
    bool has_place = event_has_place(event);
    if (date.text.empty() && !has_place) return;
    gedcom_line(&out, 1, tag, "", 0);
    if (!date.text.empty()) {
      gedcom_line(&out, 2, "DATE", date.text);
      if (!date.problem.empty()) {
        warnings->push_back(whose() + " " + tag + ": " + date.problem +
                            "; DATE written as the phrase " + date.text);
      }
    }
    if (has_place) place(event);
  }

  void header(const char* version) {
    gedcom_line(&out, 0, "HEAD", "");
    gedcom_line(&out, 1, "SOUR", "GNGED");
    gedcom_line(&out, 2, "VERS", version);
    gedcom_line(&out, 2, "NAME", "gnged");
    gedcom_pointer(&out, 1, "SUBM", 'U', 1);
    gedcom_line(&out, 1, "GEDC", "");
    gedcom_line(&out, 2, "VERS", "5.5.1");
    gedcom_line(&out, 2, "FORM", "LINEAGE-LINKED");
    gedcom_line(&out, 1, "CHAR", "UTF-8");
    gedcom_record(&out, 'U', 1, "SUBM");
    gedcom_line(&out, 1, "NAME", "Unknown");
  }

  // The line sink of the note decoder: each line written at once. The
  // paragraph mark that opens every stored text makes no empty line at the
  // top; the others stay empty lines between paragraphs.
  static void collect(const std::string& line, void* context) {
    Writer* w = static_cast<Writer*>(context);
    if (w->line_count == 0 && line.empty()) return;
    if (gedcom_text_line(&w->out, 1, w->line_count == 0, "NOTE", line.data(), line.size())) {
      w->note_replaced = true;
    }
    ++w->line_count;
  }

  void note(uint16_t first_note) {
    if (first_note == 0) return;
    line_count = 0;
    note_replaced = false;
    read_note_chain(first_note, collect, this);
    replaced(note_replaced);
  }

  void name(const IndividualRecord& r) {
    // "Given1 Given2 Given3 /Surname/": at most three parts of 19 and the
    // surname, blanks and slashes.
    char text[4 * kNameTextSize + 5];
    size_t len = 0;
    for (uint16_t part : {ind_given1(r), ind_given2(r), ind_given3(r)}) {
      size_t before = len;
      if (len > 0) text[len++] = ' ';
      size_t after = put_name_part(part, text, len);
      len = after > len ? after : before;  // an empty part adds no blank
    }
    size_t given = len;
    char surname[kNameTextSize];
    size_t surname_len = put_name_part(ind_surname(r), surname, 0);
    if (given == 0 && surname_len == 0) return;
    if (given > 0) text[len++] = ' ';
    text[len++] = '/';
    for (size_t i = 0; i < surname_len; ++i) text[len++] = surname[i];
    text[len++] = '/';
    bool any = gedcom_pc_line(&out, 1, "NAME", text, len);
    if (given > 0) any = gedcom_pc_line(&out, 2, "GIVN", text, given) || any;
    if (surname_len > 0) any = gedcom_pc_line(&out, 2, "SURN", surname, surname_len) || any;
    replaced(any);
  }

  void person(uint16_t rin) {
    IndividualRecord r;
    read_record(&database.indiv, rin, r.bytes, kIndividualSize);
    start_record('I', rin, "INDI");
    name(r);
    uint8_t sex = ind_sex(r);
    gedcom_line(&out, 1, "SEX", sex == 'M' ? "M" : sex == 'F' ? "F" : "U", 1);
    event("BIRT", ind_event(r, kIndBirth));
    event("CHR", ind_event(r, kIndChristening));
    event("DEAT", ind_event(r, kIndDeath));
    event("BURI", ind_event(r, kIndBurial));
    for (uint16_t m : links.famc[rin]) gedcom_pointer(&out, 1, "FAMC", 'F', m);
    for (uint16_t m : links.fams[rin]) gedcom_pointer(&out, 1, "FAMS", 'F', m);
    note(ind_first_note(r));
    flush(false);
  }

  void family(uint16_t mrin) {
    MarriageRecord f;
    read_record(&database.marr, mrin, f.bytes, kMarriageSize);
    start_record('F', mrin, "FAM");
    if (links.husband[mrin] != 0) gedcom_pointer(&out, 1, "HUSB", 'I', links.husband[mrin]);
    if (links.wife[mrin] != 0) gedcom_pointer(&out, 1, "WIFE", 'I', links.wife[mrin]);
    for (uint16_t c : links.children[mrin]) gedcom_pointer(&out, 1, "CHIL", 'I', c);
    event("MARR", mar_marriage(f));
    if (marriage_divorced(f)) gedcom_line(&out, 1, "DIV", "Y", 1);
    flush(false);
  }
};

bool append_to_string(const char* bytes, size_t n, void* context) {
  static_cast<std::string*>(context)->append(bytes, n);
  return true;
}

}  // namespace

bool export_gedcom(const char* version, GedcomSink sink, void* context,
                   std::vector<std::string>* warnings) {
  Writer w;
  w.sink = sink;
  w.context = context;
  w.warnings = warnings;
  w.out.reserve(kPiece + 64 * 1024);
  resolve_gedcom_links(&w.links, warnings);
  w.header(version);
  for (size_t rin = 1; rin < w.links.person_written.size() && !w.failed; ++rin) {
    if (w.links.person_written[rin]) w.person(static_cast<uint16_t>(rin));
  }
  for (size_t mrin = 1; mrin < w.links.family_written.size() && !w.failed; ++mrin) {
    if (w.links.family_written[mrin]) w.family(static_cast<uint16_t>(mrin));
  }
  gedcom_line(&w.out, 0, "TRLR", "");
  w.flush(true);
  return !w.failed;
}

std::string export_gedcom(const char* version, std::vector<std::string>* warnings) {
  std::string out;
  export_gedcom(version, append_to_string, &out, warnings);
  return out;
}
