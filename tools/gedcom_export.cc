// The GEDCOM file: header, submitter, individuals, families, trailer.
#include "tools/gedcom_export.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "tools/gedcom_dates.h"
#include "tools/gedcom_lines.h"
#include "tools/gedcom_links.h"
#include "tools/gedcom_roles.h"

// The records written, in this order (CR LF after every line):
//
//   0 HEAD / 1 SOUR GNGED / 2 VERS <version> / 2 NAME gnged / 1 SUBM @U1@ /
//   1 GEDC / 2 VERS 5.5.1 / 2 FORM LINEAGE-LINKED / 1 CHAR UTF-8
//   0 @U1@ SUBM / 1 NAME Unknown      (required; the database names no one)
//   0 @I<Rin>@ INDI                   Rin order, every whole record
//     1 NAME Given1 Given2 Given3 /Surname/   (parts present; none: no NAME;
//                                             a '/' inside a part as U+2044)
//       2 GIVN given names / 2 SURN surname   (exactly as stored)
//     1 SEX M | F | U                 (U: another byte, or a role conflict)
//     1 BIRT | CHR | DEAT | BURI      when the event holds a date or a place
//       2 DATE (gedcom_dates.h) / 2 PLAC level1, level2, level3, level4
//     1 FAMC @F<Mrin>@ ...  1 FAMS @F<Mrin>@ ...   (gedcom_links.h)
//     1 NOTE first line / 2 CONT ... / 2 CONC ...
//       or 1 NOTE @N<Rin>@ and the record 0 @N<Rin>@ NOTE after the INDI
//     1 NOTE [gnged] As stored ...    the role note (gedcom_roles.h)
//   0 @F<Mrin>@ FAM                   Mrin order
//     1 HUSB / 1 WIFE / 1 CHIL ...    (gedcom_links.h, gedcom_roles.h)
//     1 MARR / 2 DATE / 2 PLAC        when the event holds a date or a place
//     1 DIV                           status 'Y'
//   0 TRLR
namespace {

// The file goes to the sink in pieces of about this size.
const size_t kPiece = 256 * 1024;

const char* const kNameFields[] = {"given1", "given2", "given3", "surname"};


// The PC byte of a no-break space, a blank to Gramps.
const unsigned char kPcNoBreakSpace = 0xFF;
bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == kPcNoBreakSpace; }

struct Writer {
  GedcomSink sink = nullptr;
  void* context = nullptr;
  bool failed = false;
  std::string out;
  GedcomWarnings warn;
  GedcomLinks links;
  std::vector<GedcomRoleNote> role_notes;  // Rin order
  size_t next_role_note = 0;
  uint32_t name_records = 0, note_records = 0;  // whole records, header included
  // The record being written, for warnings ('I' Rin, 'F' Mrin).
  char kind = 'I';
  uint32_t number = 0;
  // The note being written: its lines, kept between persons.
  std::vector<std::string> note_lines;
  size_t line_count = 0;
  bool streaming = false;      // the lines written as they come (collect)
  size_t stream_replaced = 0;  // then: the first line with a control character, from 1

  // A record's first line; the warnings name this record until the next.
  void start_record(char record_kind, uint32_t record_number, const char* tag) {
    kind = record_kind;
    number = record_number;
    gedcom_record(&out, record_kind, record_number, tag);
  }

  std::string whose() const {
    return (kind == 'I' ? "Rin " : "Mrin ") + std::to_string(number);
  }

  void flush(bool at_end) {
    if (failed || (!at_end && out.size() < kPiece)) return;
    if (!sink(out.data(), out.size(), context)) failed = true;
    out.clear();
  }

  // "given2", "birth place level 3": the field a warning names.
  static std::string field_text(const char* field, int place_level) {
    return place_level == 0 ? field : std::string(field) + " place level " + std::to_string(place_level);
  }

  // The text of name record `n` for `field` (of an event's place: with its
  // level), blanks at its ends dropped, appended to `to` at `len`; returns
  // the new length. A record beyond the file gives nothing, with a warning.
  size_t name_part(uint16_t n, const char* field, int place_level, char* to, size_t len) {
    if (n == 0) return len;
    if (n >= name_records) {
      warn(kWarnNameRecordMissing, whose() + ": " + field_text(field, place_level) + " is name record " +
                                       std::to_string(n) + ", beyond NAME2.DAT (" + records_text(name_records) +
                                       "); left out");
      return len;
    }
    char* text = to + len;
    size_t end = name_record_text(n, text), begin = 0;
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    if (begin > 0) std::memmove(text, text + begin, end - begin);
    return len + end - begin;
  }

  // After a line that replaced a control character: which of its name
  // records held it, each named once.
  void name_replaced(uint16_t n, const char* field, int place_level) {
    char text[kNameTextSize];
    if (n == 0 || n >= name_records || !pc_text_has_control(text, name_record_text(n, text))) return;
    warn(kWarnControlCharacter, whose() + ": " + field_text(field, place_level) + " (name record " +
                                    std::to_string(n) + ") holds a control character, written as U+FFFD");
  }

  static std::string records_text(uint32_t records) {
    return records > 1 ? "records 1 to " + std::to_string(records - 1) : "no records";
  }

  // The four levels joined by ", ", empty levels kept empty; blanks at the
  // end dropped (readers drop them), so "Boston, , , " is "Boston, , ,".
  // Levels that hold no text at all give no PLAC.
  void place(const char* event_name, const uint8_t* event) {
    char text[4 * kNameTextSize + 3 * 2];
    size_t len = 0;
    bool any = false;
    for (int level = 1; level <= 4; ++level) {
      if (level > 1) {
        text[len++] = ',';
        text[len++] = ' ';
      }
      size_t before = len;
      len = name_part(event_place(event, level), event_name, level, text, len);
      any = any || len > before;
    }
    if (!any) return;
    while (len > 0 && text[len - 1] == ' ') --len;
    if (!gedcom_pc_line(&out, 2, "PLAC", text, len)) return;
    for (int level = 1; level <= 4; ++level) name_replaced(event_place(event, level), event_name, level);
  }

  void event(const char* tag, const char* event_name, const uint8_t* event) {
    GedcomDate date = gedcom_date(event + kEvtDate);
    bool has_place = event_has_place(event);
    if (date.text.empty() && !has_place) return;
    // The event line goes out with its first detail: a place that holds no
    // text makes no event of its own.
    size_t at = out.size();
    gedcom_line(&out, 1, tag, "", 0);
    size_t bare = out.size();
    if (!date.text.empty()) {
      gedcom_line(&out, 2, "DATE", date.text);
      if (!date.problem.empty()) {
        warn(kWarnDatePhrase, whose() + " " + tag + ": " + date.problem + "; DATE written as the phrase " + date.text);
      }
    }
    if (has_place) place(event_name, event);
    if (out.size() == bare) out.resize(at);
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

  // The line sink of the note decoder: the lines kept for the writing. The
  // paragraph mark that opens every stored text makes no empty line at the
  // top; the others stay empty lines between paragraphs.
  //
  // Most notes are written as they are decoded: those whose first line has
  // four characters or more and does not begin with '@' (blanks aside),
  // which can neither read as a pointer nor have a CONC piece after four
  // characters. The others are kept whole until the form is known.
  static void collect(const std::string& line, void* context) {
    Writer* w = static_cast<Writer*>(context);
    if (w->line_count == 0) {
      if (line.empty()) return;
      size_t head = 0;
      while (head < line.size() && blank(static_cast<unsigned char>(line[head]))) ++head;
      w->streaming = line.size() >= 4 && head < line.size() && line[head] != '@';
      w->stream_replaced = 0;
    }
    if (w->streaming) {
      if (gedcom_text_line(&w->out, 1, w->line_count == 0, "NOTE", line.data(), line.size()) &&
          w->stream_replaced == 0) {
        w->stream_replaced = w->line_count + 1;
      }
      ++w->line_count;
      return;
    }
    if (w->line_count == w->note_lines.size()) w->note_lines.emplace_back();
    w->note_lines[w->line_count++].assign(line);
  }

  // Whether Gramps takes the note for a pointer to a note record: the whole
  // text, blanks at its ends aside, begins and ends with '@' (and holds more
  // than two characters). Such a note is written as a NOTE record.
  bool note_reads_as_pointer() const {
    size_t first = 0, last = line_count;
    size_t head = 0;
    while (first < line_count) {  // the first line with more than blanks
      const std::string& l = note_lines[first];
      head = 0;
      while (head < l.size() && blank(static_cast<unsigned char>(l[head]))) ++head;
      if (head < l.size()) break;
      ++first;
    }
    if (first == line_count || note_lines[first][head] != '@') return false;
    size_t tail = 0;
    while (last > first) {  // the last such line
      const std::string& l = note_lines[last - 1];
      tail = l.size();
      while (tail > 0 && blank(static_cast<unsigned char>(l[tail - 1]))) --tail;
      if (tail > 0) break;
      --last;
    }
    if (note_lines[last - 1][tail - 1] != '@') return false;
    return last - 1 > first || tail - head > 2;
  }

  // The note's lines at `level` (1 under the INDI, 0 as a NOTE record);
  // false when a CONC piece would follow four characters (see
  // GedcomNoteState).
  // The first control character is named once, by the form written last.
  bool note_text(int level, bool as_record) {
    GedcomNoteState state;
    size_t replaced_line = line_count;
    for (size_t i = 0; i < line_count; ++i) {
      const std::string& line = note_lines[i];
      if (gedcom_text_line(&out, level, i == 0, "NOTE", line.data(), line.size(), as_record ? nullptr : &state,
                           as_record) &&
          replaced_line == line_count) {
        replaced_line = i;
      }
    }
    if (state.conc_after_four) return false;
    if (replaced_line < line_count) note_replaced(replaced_line);
    return true;
  }

  // The person's note; true when it must follow the INDI as a NOTE record.
  bool note(uint16_t first_note) {
    if (first_note == 0) return false;
    if (first_note >= note_records) {
      warn(kWarnNoteChain, whose() + ": first_note is note record " + std::to_string(first_note) +
                               ", beyond NOTES2.DAT (" + records_text(note_records) + "); no NOTE");
      return false;
    }
    if (first_note == 1) {
      warn(kWarnNoteAtReuseHead, whose() + ": the note starts at record 1, the head of the free note records; "
                                           "written as GN_TREES and GNMEMOS read it (the text of freed records)");
    }
    line_count = 0;
    NoteChainEnd end;
    read_note_chain(first_note, collect, this, &end);
    if (end.how == NoteChainEnd::kBeyondFile) {
      warn(kWarnNoteChain, whose() + ": the note chain leaves NOTES2.DAT at record " + std::to_string(end.at) +
                               " (" + records_text(note_records) + "); the note ends there");
    } else if (end.how == NoteChainEnd::kRepeats) {
      warn(kWarnNoteChain, whose() + ": the note chain comes back to record " + std::to_string(end.at) +
                               "; the note ends there");
    } else if (end.how == NoteChainEnd::kFileCount) {
      warn(kWarnNoteChain, whose() + ": the note chain runs through as many records as NOTES2.DAT holds; "
                                     "the note ends there");
    }
    if (line_count == 0) return false;
    if (streaming) {
      if (stream_replaced != 0) note_replaced(stream_replaced - 1);
      return false;
    }
    bool inline_note = !note_reads_as_pointer();
    if (inline_note) {
      size_t at = out.size();
      inline_note = note_text(1, false);
      if (!inline_note) out.resize(at);
    }
    if (!inline_note) gedcom_pointer(&out, 1, "NOTE", 'N', number);
    return !inline_note;
  }

  void note_record() {
    gedcom_record(&out, 'N', number, "NOTE");
    note_text(0, true);
  }

  void note_replaced(size_t line) {
    warn(kWarnControlCharacter, whose() + ": the note holds a control character (line " + std::to_string(line + 1) +
                                    "), written as U+FFFD");
  }

  void name(const IndividualRecord& r) {
    // The parts, blanks at their ends dropped: three given names of 19 and
    // the surname.
    char given[3 * kNameTextSize + 2];
    size_t given_len = 0;
    const uint16_t parts[] = {ind_given1(r), ind_given2(r), ind_given3(r)};
    for (int i = 0; i < 3; ++i) {
      size_t before = given_len;
      if (given_len > 0) given[given_len++] = ' ';
      size_t after = name_part(parts[i], kNameFields[i], 0, given, given_len);
      given_len = after > given_len ? after : before;  // an empty part adds no blank
    }
    char surname[kNameTextSize];
    size_t surname_len = name_part(ind_surname(r), kNameFields[3], 0, surname, 0);
    if (given_len == 0 && surname_len == 0) return;
    // "Given1 Given2 Given3 /Surname/": a '/' inside a part would make the
    // slashes more than two, so in NAME it is U+2044 (FRACTION SLASH);
    // GIVN and SURN give the parts exactly.
    char value[3 * sizeof given + 3 * sizeof surname + 8];
    char* to = value;
    bool replaced = false;
    const unsigned char lead = static_cast<unsigned char>(given[0]);
    if (given_len > 0 && (lead == '@' || lead == kPcNoBreakSpace)) {  // as in a short value
      *to++ = '\xC2';
      *to++ = '\xA0';
    }
    if (given_len > 0) {
      to = put_gedcom_value(to, given, given_len, &replaced, kGedcomInnerText);
      *to++ = ' ';
    }
    const size_t open_at = static_cast<size_t>(to - value);
    *to++ = '/';
    to = put_gedcom_value(to, surname, surname_len, &replaced, kGedcomInnerText);
    *to++ = '/';
    std::string slashed;  // the rare name with a '/' inside a part
    size_t value_len = static_cast<size_t>(to - value);
    if (std::memchr(given, '/', given_len) != nullptr || std::memchr(surname, '/', surname_len) != nullptr) {
      for (size_t i = 0; i < value_len; ++i) {
        const bool delimiter = i == open_at || i + 1 == value_len;
        if (value[i] == '/' && !delimiter) {
          slashed += "\xE2\x81\x84";
        } else {
          slashed += value[i];
        }
      }
    }
    if (slashed.empty()) {
      gedcom_line(&out, 1, "NAME", value, value_len);
    } else {
      gedcom_line(&out, 1, "NAME", slashed);
    }
    replaced = given_len > 0 && gedcom_pc_line(&out, 2, "GIVN", given, given_len);
    replaced = (surname_len > 0 && gedcom_pc_line(&out, 2, "SURN", surname, surname_len)) || replaced;
    if (!replaced) return;
    for (int i = 0; i < 3; ++i) name_replaced(parts[i], kNameFields[i], 0);
    name_replaced(ind_surname(r), kNameFields[3], 0);
  }

  void sex(const IndividualRecord& r, bool role_conflict) {
    const uint8_t sex = ind_sex(r);
    if (role_conflict || (sex != 'M' && sex != 'F')) {
      if (!role_conflict) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", sex);
        std::string byte = sex >= 0x20 && sex < 0x7F ? std::string("'") + static_cast<char>(sex) + "' (" + hex + ")" : hex;
        warn(kWarnUnknownSex, whose() + ": the sex byte " + byte + " is neither M nor F; SEX U written");
      }
      gedcom_line(&out, 1, "SEX", "U", 1);
      return;
    }
    gedcom_line(&out, 1, "SEX", sex == 'M' ? "M" : "F", 1);
  }

  void person(uint32_t rin) {
    IndividualRecord r;
    read_record(&database.indiv, rin, r.bytes, kIndividualSize);
    start_record('I', rin, "INDI");
    const GedcomRoleNote* role = nullptr;
    while (next_role_note < role_notes.size() && role_notes[next_role_note].rin < rin) ++next_role_note;
    if (next_role_note < role_notes.size() && role_notes[next_role_note].rin == rin) role = &role_notes[next_role_note];
    name(r);
    sex(r, role != nullptr && role->stored_sex != 0);
    event("BIRT", "birth", ind_event(r, kIndBirth));
    event("CHR", "christening", ind_event(r, kIndChristening));
    event("DEAT", "death", ind_event(r, kIndDeath));
    event("BURI", "burial", ind_event(r, kIndBurial));
    for (uint32_t m : links.famc[rin]) gedcom_pointer(&out, 1, "FAMC", 'F', m);
    for (uint32_t m : links.fams[rin]) gedcom_pointer(&out, 1, "FAMS", 'F', m);
    const bool as_record = note(ind_first_note(r));
    if (role != nullptr) {
      std::string text = gedcom_role_note_text(*role);
      gedcom_text_line(&out, 1, true, "NOTE", text.data(), text.size());
    }
    if (as_record) note_record();
    flush(false);
  }

  void family(uint32_t mrin) {
    MarriageRecord f;
    read_record(&database.marr, mrin, f.bytes, kMarriageSize);
    start_record('F', mrin, "FAM");
    if (links.husband[mrin] != 0) gedcom_pointer(&out, 1, "HUSB", 'I', links.husband[mrin]);
    if (links.wife[mrin] != 0) gedcom_pointer(&out, 1, "WIFE", 'I', links.wife[mrin]);
    for (uint32_t c : links.children[mrin]) gedcom_pointer(&out, 1, "CHIL", 'I', c);
    event("MARR", "marriage", mar_marriage(f));
    // The divorce as the event alone: the Perl reader's 5.5.1 grammar gives
    // DIV no value.
    if (marriage_divorced(f)) gedcom_line(&out, 1, "DIV", "");
    flush(false);
  }

  // One line for the records no link can name, written like the others.
  void count_unlinkable(const std::vector<bool>& written, const char* file, const char* what, char prefix) {
    uint32_t count = 0, first = 0, last = 0;
    for (uint32_t n = kHighestLinkedRecord + 1; n < written.size(); ++n) {
      if (!written[n]) continue;
      if (count++ == 0) first = n;
      last = n;
    }
    if (count == 0) return;
    warn(kWarnRecordsPastLinks, std::string(file) + " holds " + std::to_string(count) + " " + what +
                                    " above 32767, which no link can name; written like the others, @" + prefix +
                                    std::to_string(first) + "@" +
                                    (count > 1 ? std::string(" to @") + prefix + std::to_string(last) + "@" : ""));
  }
};

bool append_to_string(const char* bytes, size_t n, void* context) {
  static_cast<std::string*>(context)->append(bytes, n);
  return true;
}

}  // namespace

bool export_gedcom(const char* version, GedcomSink sink, void* context, const GedcomWarnings& warn) {
  Writer w;
  w.sink = sink;
  w.context = context;
  w.warn = warn;
  w.out.reserve(kPiece + 64 * 1024);
  w.name_records = whole_record_count(&database.name);
  w.note_records = whole_record_count(&database.notes);
  resolve_gedcom_links(&w.links, warn);
  w.role_notes = resolve_gedcom_roles(&w.links, warn);
  w.count_unlinkable(w.links.person_written, "INDIV2.DAT", "individuals", 'I');
  w.count_unlinkable(w.links.family_written, "MARR2.DAT", "families", 'F');
  w.header(version);
  for (uint32_t rin = 1; rin < w.links.person_records && !w.failed; ++rin) {
    if (w.links.person_written[rin]) w.person(rin);
  }
  for (uint32_t mrin = 1; mrin < w.links.family_records && !w.failed; ++mrin) {
    if (w.links.family_written[mrin]) w.family(mrin);
  }
  gedcom_line(&w.out, 0, "TRLR", "");
  w.flush(true);
  return !w.failed;
}

std::string export_gedcom(const char* version, const GedcomWarnings& warn) {
  std::string out;
  export_gedcom(version, append_to_string, &out, warn);
  return out;
}
