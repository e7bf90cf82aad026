// The builder's parser: a description (tools/db_text_format.md) read line by
// line into what it says. Damage is described with the same lines as sound
// data.
#include "tools/db_description.h"

#include <cctype>
#include <sstream>

#include "platform/code_page.h"
#include "platform/host.h"
#include "tools/description_line.h"

namespace {

const char* const kFileWords[kFileCount] = {"indiv", "marr", "name", "notes"};

struct Parser {
  Description* d;
  int line = 0;
  std::string error;
  // A note text being read: its person (index), or -1.
  long note_person = -1;

  bool fail(const std::string& message) {
    error = message;
    return false;
  }

  // A message quotes a word of the line as written (UTF-8, as the
  // description is), but a value (PC text once read, as the database will
  // hold it) through shown(): in the run's character set, so a utf-8
  // terminal shows a u diaeresis, never the lone byte 0x81.
  static std::string shown(const std::string& pc) { return host_text_from_pc(pc); }

  bool number_shown_as(const std::string& text, const std::string& quoted, int64_t min, int64_t max,
                       const std::string& what, int64_t* v) {
    if (!parse_number(text, min, max, v)) {
      return fail("bad " + what + " '" + quoted + "' (" + std::to_string(min) + ".." +
                  std::to_string(max) + ")");
    }
    return true;
  }
  // A number that is a word of the line, and one that is a key's value.
  bool number(const std::string& word, int64_t min, int64_t max, const std::string& what, int64_t* v) {
    return number_shown_as(word, word, min, max, what, v);
  }
  bool value_number(const std::string& value, int64_t min, int64_t max, const std::string& what,
                    int64_t* v) {
    return number_shown_as(value, shown(value), min, max, what, v);
  }

  // A key=value word of a line; a bare key fails.
  bool valued(const DescriptionWord& word) {
    return word.has_value || fail("'" + word.key + "' needs a value (key=value)");
  }

  // The number that opens a person or family line ("person RIN ..."): 1 to
  // kMaxRecord and not given before (`at` maps the numbers given to their
  // place in `entries`).
  template <typename Entry>
  bool opening_number(const std::vector<DescriptionWord>& w, const std::string& kind, const std::string& what,
                      const std::map<uint16_t, size_t>& at, const std::vector<Entry>& entries,
                      uint16_t* out) {
    if (w.size() < 2 || w[1].has_value) {
      return fail(kind + " needs its " + what + ": " + kind + " " + ascii_upper(what) + " ...");
    }
    int64_t n;
    if (!number(w[1].key, 1, kMaxRecord, what, &n)) return false;
    auto seen = at.find(static_cast<uint16_t>(n));
    if (seen != at.end()) {
      return fail(kind + " " + std::to_string(n) + " given twice (first on line " +
                  std::to_string(entries[seen->second].line) + ")");
    }
    *out = static_cast<uint16_t>(n);
    return true;
  }

  // A person or family entry kept; the event and note lines that follow
  // apply to it.
  template <typename Entry>
  void keep_entry(const Entry& e, uint16_t number, std::map<uint16_t, size_t>* at,
                  std::vector<Entry>* entries, long* last) {
    (*at)[number] = entries->size();
    entries->push_back(e);
    *last = static_cast<long>(entries->size() - 1);
  }

  bool intern(const std::string& text, uint16_t* number_out) {
    if (text.empty()) {
      *number_out = 0;
      return true;
    }
    if (text.size() > kNameTextSize) {
      return fail("name or place text '" + shown(text) + "' is longer than 19 characters");
    }
    auto it = d->name_number.find(text);
    if (it != d->name_number.end()) {
      *number_out = it->second;
      return true;
    }
    if (d->names.size() >= static_cast<size_t>(kMaxRecord)) return fail("too many name texts");
    d->names.push_back(text);
    *number_out = static_cast<uint16_t>(d->names.size());
    d->name_number[text] = *number_out;
    return true;
  }

  bool file_word(const std::string& word, FileId* file) {
    std::string w = lower_case(word);
    for (int f = 0; f < kFileCount; ++f) {
      if (w == kFileWords[f]) {
        *file = static_cast<FileId>(f);
        return true;
      }
    }
    return fail("unknown file '" + word + "' (indiv, marr, name or notes)");
  }

  bool byte_value(const std::string& text, const std::string& what, uint8_t* out) {
    // One character is that character; anything longer is a number.
    if (text.size() == 1) {
      *out = static_cast<uint8_t>(text[0]);
      return true;
    }
    int64_t v;
    if (!value_number(text, 0, 255, what, &v)) return false;
    *out = static_cast<uint8_t>(v);
    return true;
  }

  // `name="Given1 Given2 Given3 /Surname/"`.
  bool full_name(const std::string& text, PersonEntry* p) {
    std::string given = text, surname;
    size_t slash = text.find('/');
    if (slash != std::string::npos) {
      size_t end = text.find('/', slash + 1);
      if (end == std::string::npos) return fail("surname in name=\"...\" lacks its closing /");
      if (!trim_blanks(text.substr(end + 1)).empty()) {
        return fail("text after the surname in name=\"...\"");
      }
      given = text.substr(0, slash);
      surname = trim_blanks(text.substr(slash + 1, end - slash - 1));
    }
    std::vector<std::string> words;
    std::istringstream in(given);
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() > 3) return fail("more than three given names in name=\"...\"");
    const size_t offsets[3] = {kIndGiven1, kIndGiven2, kIndGiven3};
    for (size_t i = 0; i < 3; ++i) {
      uint16_t n = 0;
      if (i < words.size() && !intern(words[i], &n)) return false;
      put_u16(p->rec.data(), offsets[i], n);
    }
    uint16_t s = 0;
    if (!intern(surname, &s)) return false;
    put_u16(p->rec.data(), kIndSurname, s);
    return true;
  }

  bool person_line(const std::vector<DescriptionWord>& w) {
    PersonEntry p;
    if (!opening_number(w, "person", "Rin", d->person_at, d->persons, &p.rin)) return false;
    p.line = line;
    for (size_t i = 2; i < w.size(); ++i) {
      const DescriptionWord& word = w[i];
      const std::string& k = word.key;
      if (!valued(word)) return false;
      int64_t v;
      uint16_t n;
      if (k == "sex") {
        if (!byte_value(word.value, "sex", &p.rec[kIndSex])) return false;
      } else if (k == "name") {
        if (!full_name(word.value, &p)) return false;
      } else if (k == "given1" || k == "given2" || k == "given3" || k == "surname") {
        size_t off = k == "surname" ? kIndSurname
                     : k == "given1" ? kIndGiven1
                     : k == "given2" ? kIndGiven2
                                     : kIndGiven3;
        if (!intern(word.value, &n)) return false;
        put_u16(p.rec.data(), off, n);
      } else if (k == "parents" || k == "own" || k == "sibling" || k == "first_note") {
        if (!value_number(word.value, 0, kMaxRecord, k, &v)) return false;
        size_t off = k == "parents" ? kIndParentsMrin
                     : k == "own"   ? kIndOwnMrin
                     : k == "sibling" ? kIndNextSibling
                                      : kIndFirstNote;
        put_u16(p.rec.data(), off, static_cast<uint16_t>(v));
        (k == "parents" ? p.parents_set
         : k == "own"   ? p.own_set
         : k == "sibling" ? p.sibling_set
                          : p.first_note_set) = true;
      } else {
        return fail("unknown key '" + k + "' for person");
      }
    }
    keep_entry(p, p.rin, &d->person_at, &d->persons, &d->last_person_at);
    return true;
  }

  bool family_line(const std::vector<DescriptionWord>& w) {
    FamilyEntry f;
    if (!opening_number(w, "family", "Mrin", d->family_at, d->families, &f.mrin)) return false;
    f.line = line;
    for (size_t i = 2; i < w.size(); ++i) {
      const DescriptionWord& word = w[i];
      const std::string& k = word.key;
      if (!valued(word)) return false;
      int64_t v;
      if (k == "husband" || k == "wife" || k == "husband_next" || k == "wife_next") {
        if (!value_number(word.value, 0, kMaxRecord, k, &v)) return false;
        size_t off = k == "husband"        ? kMarHusband
                     : k == "wife"         ? kMarWife
                     : k == "husband_next" ? kMarHusbandNextMrin
                                           : kMarWifeNextMrin;
        put_u16(f.rec.data(), off, static_cast<uint16_t>(v));
      } else if (k == "children") {
        std::vector<int64_t> list;
        if (!parse_number_list(word.value, 1, kMaxRecord, &list)) {
          return fail("bad children list '" + shown(word.value) + "' (Rins 1..65535, comma-separated)");
        }
        for (int64_t c : list) f.children.push_back(static_cast<uint16_t>(c));
      } else if (k == "status") {
        if (!byte_value(word.value, "status", &f.rec[kMarStatus])) return false;
      } else {
        return fail("unknown key '" + k + "' for family");
      }
    }
    keep_entry(f, f.mrin, &d->family_at, &d->families, &d->last_family_at);
    return true;
  }

  // birth|chr|death|burial|marr DATE [@ PLACE]; `rest` is the text after the
  // keyword.
  bool event_line(const std::string& keyword, const std::string& rest) {
    uint8_t* event;
    bool* set;
    std::string owner;
    if (keyword == "marr") {
      if (!d->last_family()) return fail("marr before any family");
      event = d->last_family()->rec.data() + kMarMarriage;
      set = &d->last_family()->marriage_set;
      owner = "family " + std::to_string(d->last_family()->mrin);
    } else {
      if (!d->last_person()) return fail(keyword + " before any person");
      int which = keyword == "birth" ? 0 : (keyword == "chr" || keyword == "christening") ? 1
                                       : keyword == "death"                               ? 2
                                                                                          : 3;
      const size_t offsets[4] = {kIndBirth, kIndChristening, kIndDeath, kIndBurial};
      event = d->last_person()->rec.data() + offsets[which];
      set = &d->last_person()->events_set[which];
      owner = "person " + std::to_string(d->last_person()->rin);
    }
    if (*set) return fail(keyword + " given twice for " + owner);
    *set = true;
    size_t at = rest.find('@');
    std::string date_text = trim_blanks(rest.substr(0, at));
    std::string date_error;
    // (The date's message quotes the date, PC text as the event's line is.)
    if (!parse_date_text(date_text, event + kEvtDate, &date_error)) return fail(shown(date_error));
    if (at == std::string::npos) return true;
    std::vector<std::string> levels;
    std::string place = rest.substr(at + 1);
    size_t start = 0;
    while (true) {
      size_t comma = place.find(',', start);
      levels.push_back(trim_blanks(place.substr(start, comma == std::string::npos
                                                           ? std::string::npos
                                                           : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (levels.size() > 4) return fail("a place has at most four levels");
    for (size_t i = 0; i < levels.size(); ++i) {
      uint16_t n;
      if (!intern(levels[i], &n)) return false;
      put_u16(event, kEvtPlace1 + 2 * i, n);
    }
    return true;
  }

  bool record_list(const std::vector<DescriptionWord>& w, size_t from, int64_t min,
                   std::vector<uint16_t>* out) {
    std::string joined;
    for (size_t i = from; i < w.size(); ++i) {
      if (w[i].has_value) return fail("unexpected '" + w[i].key + "=' in a record list");
      joined += w[i].key;
    }
    std::vector<int64_t> list;
    if (joined.empty() || !parse_number_list(joined, min, kMaxRecord, &list)) {
      return fail("bad record list '" + joined + "' (numbers " + std::to_string(min) +
                  "..65535, comma-separated)");
    }
    out->clear();
    for (int64_t v : list) out->push_back(static_cast<uint16_t>(v));
    return true;
  }

  bool notes_line(const std::vector<DescriptionWord>& w) {
    if (w.size() < 4 || w[1].key != "chain" || w[1].has_value) {
      return fail("expected: notes chain RIN RECORD,RECORD,...");
    }
    int64_t rin;
    if (!number(w[2].key, 1, kMaxRecord, "Rin", &rin)) return false;
    for (const ChainEntry& c : d->chains) {
      if (c.rin == rin) {
        return fail("notes chain for Rin " + std::to_string(rin) + " given twice (first on line " +
                    std::to_string(c.line) + ")");
      }
    }
    ChainEntry c;
    c.line = line;
    c.rin = static_cast<uint16_t>(rin);
    if (!record_list(w, 3, 2, &c.records)) return false;
    d->chains.push_back(c);
    return true;
  }

  bool reuse_line(const std::vector<DescriptionWord>& w) {
    if (d->reuse_set) {
      return fail("reuse given twice (first on line " + std::to_string(d->reuse_line) + ")");
    }
    if (w.size() < 2) return fail("expected: reuse RECORD,RECORD,...");
    if (!record_list(w, 1, 2, &d->reuse)) return false;
    d->reuse_set = true;
    d->reuse_line = line;
    return true;
  }

  bool note_record_line(const std::vector<DescriptionWord>& w) {
    if (w.size() < 2 || w[1].has_value) return fail("expected: note_record N next=M [body=...]");
    int64_t n;
    if (!number(w[1].key, 1, kMaxRecord, "note record", &n)) return false;
    NoteRecordEntry r;
    r.line = line;
    r.record = static_cast<uint16_t>(n);
    for (size_t i = 2; i < w.size(); ++i) {
      const DescriptionWord& word = w[i];
      if (!valued(word)) return false;
      if (word.key == "next") {
        int64_t v;
        if (!value_number(word.value, 0, kMaxRecord, "next", &v)) return false;
        r.has_next = true;
        r.next = static_cast<uint16_t>(v);
      } else if (word.key == "body") {
        r.has_body = true;
        if (lower_case(word.value).compare(0, 4, "hex:") == 0) {
          if (!parse_hex_bytes(word.value.substr(4), &r.body)) return fail("bad hex body");
        } else {
          r.body.assign(word.value.begin(), word.value.end());
        }
        if (r.body.size() > kNoteBodySize) return fail("a note body holds at most 254 bytes");
      } else {
        return fail("unknown key '" + word.key + "' for note_record");
      }
    }
    d->note_records.push_back(r);
    return true;
  }

  bool header_line(const std::vector<DescriptionWord>& w) {
    FileId f;
    if (w.size() != 3 || !file_word(w[1].key, &f)) {
      return error.empty() ? fail("expected: header indiv|marr|name|notes COUNT|raw=\"...\"")
                           : false;
    }
    HeaderEntry& h = d->headers[f];
    h.set = true;
    h.bytes.clear();
    if (w[2].has_value) {
      if (w[2].key != "raw") return fail("expected raw=\"...\" or a count");
      h.bytes.assign(w[2].value.begin(), w[2].value.end());
      if (h.bytes.size() > kRecordSizes[f]) return fail("raw header longer than the record");
    } else {
      // The count is written as given (digits only, at most 11 of them), so
      // counts beyond 16 bits can be stored as well.
      const std::string& c = w[2].key;
      if (c.empty() || c.size() > 11 || c.find_first_not_of("0123456789") != std::string::npos) {
        return fail("bad header count '" + c + "' (decimal digits, at most 11)");
      }
      h.bytes.push_back(' ');
      h.bytes.insert(h.bytes.end(), c.begin(), c.end());
    }
    while (h.bytes.size() < 12) h.bytes.push_back(' ');
    return true;
  }

  // A field offset: a number or a field name of that file's records,
  // optionally followed by +N.
  bool field_offset(FileId f, const std::string& text, size_t* offset) {
    struct Field {
      FileId file;
      const char* name;
      size_t offset;
    };
    static const Field kFields[] = {
        {kIndiv, "surname", kIndSurname},        {kIndiv, "given1", kIndGiven1},
        {kIndiv, "given2", kIndGiven2},          {kIndiv, "given3", kIndGiven3},
        {kIndiv, "sex", kIndSex},                {kIndiv, "birth", kIndBirth},
        {kIndiv, "chr", kIndChristening},        {kIndiv, "christening", kIndChristening},
        {kIndiv, "death", kIndDeath},            {kIndiv, "burial", kIndBurial},
        {kIndiv, "next_sibling", kIndNextSibling}, {kIndiv, "sibling", kIndNextSibling},
        {kIndiv, "own", kIndOwnMrin},            {kIndiv, "own_mrin", kIndOwnMrin},
        {kIndiv, "parents", kIndParentsMrin},    {kIndiv, "parents_mrin", kIndParentsMrin},
        {kIndiv, "first_note", kIndFirstNote},   {kMarr, "husband", kMarHusband},
        {kMarr, "wife", kMarWife},               {kMarr, "first_child", kMarFirstChild},
        {kMarr, "marr", kMarMarriage},           {kMarr, "marriage", kMarMarriage},
        {kMarr, "husband_next", kMarHusbandNextMrin},
        {kMarr, "husband_next_mrin", kMarHusbandNextMrin},
        {kMarr, "wife_next", kMarWifeNextMrin},  {kMarr, "wife_next_mrin", kMarWifeNextMrin},
        {kMarr, "status", kMarStatus},           {kName, "text", kNameText},
        {kNotes, "next", kNoteNext},             {kNotes, "next_record", kNoteNext},
        {kNotes, "body", kNoteBody},
    };
    std::string name = lower_case(text), plus;
    size_t p = name.find('+');
    if (p != std::string::npos) {
      plus = name.substr(p + 1);
      name = name.substr(0, p);
    }
    int64_t v;
    if (parse_number(name, 0, static_cast<int64_t>(kRecordSizes[f]) - 1, &v)) {
      *offset = static_cast<size_t>(v);
    } else {
      bool found = false;
      for (const Field& field : kFields) {
        if (field.file == f && name == field.name) {
          *offset = field.offset;
          found = true;
        }
      }
      if (!found) return fail("unknown offset or field '" + text + "' for " + kFileWords[f]);
    }
    if (!plus.empty()) {
      if (!parse_number(plus, 0, static_cast<int64_t>(kRecordSizes[f]) - 1, &v)) {
        return fail("bad offset '" + text + "'");
      }
      *offset += static_cast<size_t>(v);
    }
    return true;
  }

  bool raw_line(const std::vector<DescriptionWord>& w) {
    RawEntry r;
    r.line = line;
    if (w.size() != 5 || w[1].has_value || w[2].has_value || w[3].has_value || !w[4].has_value) {
      return fail("expected: raw indiv|marr|name|notes RECORD OFFSET u16=V|u8=V|bytes=HEX|text=\"..\"");
    }
    if (!file_word(w[1].key, &r.file)) return false;
    int64_t rec;
    if (!number(w[2].key, 0, kMaxRecord, "record", &rec)) return false;
    r.record = static_cast<uint32_t>(rec);
    if (!field_offset(r.file, w[3].key, &r.offset)) return false;
    const std::string& k = w[4].key;
    int64_t v;
    if (k == "u16") {
      if (!value_number(w[4].value, 0, 65535, "u16 value", &v)) return false;
      r.bytes.resize(2);
      put_u16(r.bytes.data(), 0, static_cast<uint16_t>(v));
    } else if (k == "u8") {
      uint8_t b;
      if (!byte_value(w[4].value, "u8 value", &b)) return false;
      r.bytes = {b};
    } else if (k == "bytes") {
      if (!parse_hex_bytes(w[4].value, &r.bytes)) return fail("bad hex bytes '" + shown(w[4].value) + "'");
    } else if (k == "text") {
      r.bytes.assign(w[4].value.begin(), w[4].value.end());
    } else {
      return fail("unknown value kind '" + k + "' (u16, u8, bytes or text)");
    }
    if (r.offset + r.bytes.size() > kRecordSizes[r.file]) {
      return fail("raw bytes run past the end of the " + std::to_string(kRecordSizes[r.file]) +
                  "-byte record");
    }
    d->raws.push_back(r);
    return true;
  }

  bool size_line(const std::vector<DescriptionWord>& w, bool whole_records) {
    FileId f;
    if (w.size() != 3 || w[2].has_value) {
      return fail(whole_records ? "expected: records indiv|marr|name|notes N"
                                : "expected: size indiv|marr|name|notes BYTES");
    }
    if (!file_word(w[1].key, &f)) return false;
    int64_t v;
    if (whole_records) {
      if (!number(w[2].key, 0, kMaxRecord + 1, "record total", &v)) return false;
      if (static_cast<uint32_t>(v) > d->min_records[f]) d->min_records[f] = static_cast<uint32_t>(v);
    } else {
      if (!number(w[2].key, 0, int64_t(1) << 26, "size", &v)) return false;
      d->sizes[f].set = true;
      d->sizes[f].bytes = static_cast<uint64_t>(v);
    }
    return true;
  }

  bool take_line(const std::string& input) {
    std::string text = input;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string lead = trim_blanks(text);
    if (!lead.empty() && lead[0] == '|') {
      if (note_person < 0) return fail("a | line outside a note: text");
      // The bar and one blank after it are not part of the text.
      std::string body = text.substr(text.find('|') + 1);
      if (!body.empty() && body[0] == ' ') body.erase(0, 1);
      std::string pc;
      if (!utf8_text_to_pc(body, &pc, &error)) return false;
      d->persons[static_cast<size_t>(note_person)].note_lines.push_back(pc);
      return true;
    }
    note_person = -1;
    std::string content = strip_comment(text);
    if (trim_blanks(content).empty()) return true;
    std::vector<DescriptionWord> w;
    if (!split_words(content, &w, &error)) return false;
    const std::string& k = w[0].key;
    if (k == "note:" && !w[0].has_value) {
      if (w.size() > 1) return fail("note: stands alone; its lines follow, each starting with |");
      if (!d->last_person()) return fail("note: before any person");
      if (d->last_person()->has_note) {
        return fail("a second note: for person " + std::to_string(d->last_person()->rin));
      }
      d->last_person()->has_note = true;
      d->last_person()->note_line = line;
      note_person = d->last_person_at;
      return true;
    }
    if (w[0].has_value) return fail("a line starts with a keyword, not '" + k + "='");
    if (k == "person") return person_line(w);
    if (k == "family") return family_line(w);
    if (k == "birth" || k == "chr" || k == "christening" || k == "death" || k == "burial" ||
        k == "marr") {
      std::string rest = trim_blanks(content);
      rest = rest.substr(rest.find_first_of(" \t") == std::string::npos
                             ? rest.size()
                             : rest.find_first_of(" \t"));
      std::string pc;
      if (!utf8_text_to_pc(rest, &pc, &error)) return false;
      return event_line(k, pc);
    }
    if (k == "notes") return notes_line(w);
    if (k == "reuse") return reuse_line(w);
    if (k == "note_record") return note_record_line(w);
    if (k == "header") return header_line(w);
    if (k == "raw") return raw_line(w);
    if (k == "size") return size_line(w, false);
    if (k == "records") return size_line(w, true);
    return fail("unknown keyword '" + w[0].key + "'");
  }
};

}  // namespace

std::string at_line(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

std::string parse_description(const std::string& text, Description* d) {
  Parser parser;
  parser.d = d;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++parser.line;
    if (!parser.take_line(text.substr(start, end - start))) {
      return at_line(parser.line, parser.error);
    }
    start = end + 1;
  }
  return "";
}
