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
#include "tools/gedcom_name_texts.h"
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
  GedcomOut out;  // the piece being written
  GedcomWarnings warn;
  GedcomLinks links;
  std::vector<GedcomRoleNote> role_notes;  // Rin order
  size_t next_role_note = 0;
  uint32_t name_records = 0, note_records = 0;  // whole records, header included
  GedcomNameTexts name_texts;
  // The record being written, for warnings ('I' Rin, 'F' Mrin).
  char kind = 'I';
  uint32_t number = 0;
  // The note being written: its lines, kept between persons.
  std::vector<std::string> note_lines;
  NoteChainReader note_reader;  // kept from note to note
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
    if (failed || (!at_end && out.used < kPiece)) return;
    if (!sink(out.bytes.data(), out.used, context)) failed = true;
    out.used = 0;
  }

  // "given2", "birth place level 3": the field a warning names.
  static std::string field_text(const char* field, int place_level) {
    return place_level == 0 ? field : std::string(field) + " place level " + std::to_string(place_level);
  }

  // The text of name record `n` for `field` (of an event's place: with its
  // level), blanks at its ends dropped; nullptr for none. A record beyond
  // the file gives none, with a warning.
  const GedcomNameText* name_part(uint16_t n, const char* field, int place_level) {
    if (n == 0) return nullptr;
    if (n >= name_records) return name_beyond_file(n, field, place_level);
    const GedcomNameText& text = gedcom_name_text(&name_texts, n);
    return text.pc_len > 0 ? &text : nullptr;
  }
  // The warning of a name record beyond the file (kept out of name_part,
  // which 180,000 uses of a large database pass through).
  const GedcomNameText* name_beyond_file(uint16_t n, const char* field, int place_level) {
    warn(kWarnNameRecordMissing, whose() + ": " + field_text(field, place_level) + " is name record " +
                                     std::to_string(n) + ", beyond NAME2.DAT (" + records_text(name_records) +
                                     "); left out");
    return nullptr;
  }

  // After a line that replaced a control character: which of its name
  // records held it, each named once.
  void name_replaced(const GedcomNameText* text, uint16_t n, const char* field, int place_level) {
    if (text == nullptr || !text->has_control) return;
    warn(kWarnControlCharacter, whose() + ": " + field_text(field, place_level) + " (name record " +
                                    std::to_string(n) + ") holds a control character, written as U+FFFD");
  }

  static std::string records_text(uint32_t records) {
    return records > 1 ? "records 1 to " + std::to_string(records - 1) : "no records";
  }

  // The four levels joined by ", ", empty levels kept empty; blanks at the
  // end dropped (readers drop them), so "Boston, , , " is "Boston, , ,".
  // Levels that hold no text at all give no PLAC. The line is the levels'
  // values joined: a value needs a no-break space before it only when its
  // first level begins with '@' or one (kGedcomShortValue).
  void place(const char* event_name, const uint8_t* event) {
    const GedcomNameText* levels[4];
    bool any = false;
    for (int level = 1; level <= 4; ++level) {
      levels[level - 1] = name_part(event_place(event, level), event_name, level);
      any = any || levels[level - 1] != nullptr;
    }
    if (!any) return;
    char* to = put_line_start(gedcom_room(&out, 16 + 4 * sizeof levels[0]->value + 3 * 2), "2 PLAC ");
    if (levels[0] != nullptr) to = put_short_value_lead(to, levels[0]->pc[0]);
    bool replaced = false;
    for (int i = 0; i < 4; ++i) {
      if (i > 0) {
        *to++ = ',';
        *to++ = ' ';
      }
      if (levels[i] == nullptr) continue;
      std::memcpy(to, levels[i]->value, levels[i]->value_len);
      to += levels[i]->value_len;
      replaced = replaced || levels[i]->has_control;
    }
    if (to[-1] == ' ') --to;  // the blank of an empty last level's ", "
    end_line(to);
    if (!replaced) return;
    for (int level = 1; level <= 4; ++level) {
      name_replaced(levels[level - 1], event_place(event, level), event_name, level);
    }
  }

  // The start of a line, "L TAG ", at `to`.
  static char* put_line_start(char* to, const char* start) {
    size_t n = std::strlen(start);
    std::memcpy(to, start, n);
    return to + n;
  }
  // The no-break space a short value begins with when its first PC byte is
  // '@' or the PC no-break space (gedcom_lines.h, kGedcomShortValue).
  static char* put_short_value_lead(char* to, char first) {
    const unsigned char lead = static_cast<unsigned char>(first);
    if (lead == '@' || lead == kPcNoBreakSpace) {
      *to++ = '\xC2';
      *to++ = '\xA0';
    }
    return to;
  }
  // CR LF after the line being put at the end of `out`.
  void end_line(char* to) {
    *to++ = '\r';
    *to++ = '\n';
    gedcom_put_end(&out, to);
  }

  // The event line goes out with its first detail: a place that holds no
  // text makes no event of its own. A plain date is put straight into its
  // line; any other goes through gedcom_date for its phrase and warning.
  void event(const char* tag, const char* event_name, const uint8_t* event) {
    const uint8_t* stored_date = event + kEvtDate;
    char plain[kGedcomDateMax];
    const char* plain_end = put_plain_gedcom_date(plain, stored_date);
    const bool has_place = event_has_place(event);
    if (plain_end == plain && !has_place) return;
    size_t at = out.used;
    gedcom_line(&out, 1, tag, "", 0);
    size_t bare = out.used;
    if (plain_end != nullptr) {
      if (plain_end != plain) gedcom_line(&out, 2, "DATE", plain, static_cast<size_t>(plain_end - plain));
    } else {
      GedcomDate date = gedcom_date(stored_date);
      if (!date.text.empty()) {
        gedcom_line(&out, 2, "DATE", date.text);
        if (!date.problem.empty()) {
          warn(kWarnDatePhrase, whose() + " " + tag + ": " + date.problem + "; DATE written as the phrase " + date.text);
        }
      }
    }
    if (has_place) place(event_name, event);
    if (out.used == bare) out.used = at;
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
  static void collect(const char* text, size_t n, void* context) {
    Writer* w = static_cast<Writer*>(context);
    if (w->line_count == 0) {
      if (n == 0) return;
      size_t head = 0;
      while (head < n && blank(static_cast<unsigned char>(text[head]))) ++head;
      w->streaming = n >= 4 && head < n && text[head] != '@';
      w->stream_replaced = 0;
    }
    if (w->streaming) {
      if (gedcom_text_line(&w->out, 1, w->line_count == 0, "NOTE", text, n) && w->stream_replaced == 0) {
        w->stream_replaced = w->line_count + 1;
      }
      ++w->line_count;
      return;
    }
    if (w->line_count == w->note_lines.size()) w->note_lines.emplace_back();
    w->note_lines[w->line_count++].assign(text, n);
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
    read_note_chain_text(first_note, collect, this, &end, &note_reader);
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
      size_t at = out.used;
      inline_note = note_text(1, false);
      if (!inline_note) out.used = at;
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

  // Appends a part's value at `to`; in NAME (`in_name`) a '/' inside it is
  // U+2044 (FRACTION SLASH), as the slashes around the surname must stay two.
  static char* put_part(char* to, const GedcomNameText& part, bool in_name) {
    if (!in_name || !part.has_slash) {
      std::memcpy(to, part.value, part.value_len);
      return to + part.value_len;
    }
    for (size_t i = 0; i < part.value_len; ++i) {
      if (part.value[i] == '/') {
        to = put_line_start(to, "\xE2\x81\x84");
      } else {
        *to++ = part.value[i];
      }
    }
    return to;
  }

  // "Given1 Given2 Given3", the given names that hold text joined by a
  // blank, at `to`.
  static char* put_given(char* to, const GedcomNameText* const given[3], bool in_name) {
    bool first = true;
    for (int i = 0; i < 3; ++i) {
      if (given[i] == nullptr) continue;  // an empty part adds no blank
      if (!first) *to++ = ' ';
      to = put_part(to, *given[i], in_name);
      first = false;
    }
    return to;
  }

  void name(const IndividualRecord& r) {
    // The parts, blanks at their ends dropped: three given names of 19 and
    // the surname.
    const uint16_t parts[] = {ind_given1(r), ind_given2(r), ind_given3(r), ind_surname(r)};
    const GedcomNameText* text[4];
    for (int i = 0; i < 4; ++i) text[i] = name_part(parts[i], kNameFields[i], 0);
    const GedcomNameText* first_given = text[0] ? text[0] : text[1] ? text[1] : text[2];
    const GedcomNameText* surname = text[3];
    if (first_given == nullptr && surname == nullptr) return;
    // "Given1 Given2 Given3 /Surname/"; GIVN and SURN give the parts exactly.
    const size_t kPartRoom = 3 * sizeof text[0]->value;
    const size_t kLineRoom = 16 + 3 * kPartRoom + 2 + 3 + kPartRoom + 2;
    char* to = put_line_start(gedcom_room(&out, kLineRoom), "1 NAME ");
    if (first_given != nullptr) {
      to = put_short_value_lead(to, first_given->pc[0]);
      to = put_given(to, text, true);
      *to++ = ' ';
    }
    *to++ = '/';
    if (surname != nullptr) to = put_part(to, *surname, true);
    *to++ = '/';
    end_line(to);
    bool replaced = false;
    if (first_given != nullptr) {
      to = put_line_start(gedcom_room(&out, kLineRoom), "2 GIVN ");
      to = put_short_value_lead(to, first_given->pc[0]);
      to = put_given(to, text, false);
      end_line(to);
      replaced = (text[0] && text[0]->has_control) || (text[1] && text[1]->has_control) ||
                 (text[2] && text[2]->has_control);
    }
    if (surname != nullptr) {
      to = put_line_start(gedcom_room(&out, kLineRoom), "2 SURN ");
      to = put_short_value_lead(to, surname->pc[0]);
      to = put_part(to, *surname, false);
      end_line(to);
      replaced = replaced || surname->has_control;
    }
    if (!replaced) return;
    for (int i = 0; i < 4; ++i) name_replaced(text[i], parts[i], kNameFields[i], 0);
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
  w.out.bytes.resize(kPiece + 64 * 1024);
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
