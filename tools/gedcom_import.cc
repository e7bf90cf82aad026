// The import's stages over one GEDCOM file (gedcom_import.h), and the
// mapping of each family and person onto its record.
#include "tools/gedcom_import.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "dbase/notes_image.h"
#include "dbase/record_layout.h"
#include "dbase/record_writer.h"
#include "platform/code_page.h"
#include "tools/gedcom_charsets.h"
#include "tools/gedcom_reader.h"
#include "tools/import_dates.h"
#include "tools/import_facts.h"
#include "tools/import_links.h"
#include "tools/import_names.h"
#include "tools/import_places.h"
#include "tools/import_text.h"

// Turns the bytes of one GEDCOM file into the images of the four database files, held in memory,
// or into a message saying why it could not. The text is decoded, read into a tree, its records
// are indexed, chosen and linked, and then an Importer maps families before persons, since the
// notes of a person take up what the families left over. What the fixed records cannot hold
// becomes lines of notes, with an entry in the log. Name and place texts share one table that
// gives them their record numbers. Only after the totals pass the limits are the records composed
// and placed by number.
const char* const kImportFileNames[kImportFileCount] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};

namespace {

// The notes editor's limit: no stored line is longer.
const size_t kNoteWidth = 79;
// The line of its own between a person's own notes and the rest.
const char kFactsHeading[] = "More from the GEDCOM file:";
// U+2044 in UTF-8.
const char kFractionSlash[] = "\xE2\x81\x84";

// The name and place texts as NAME2.DAT records, numbered as the mapping
// meets them.
struct TextTable {
  // Gives a text its record number, counted from 1. The same text gets the same number wherever it
  // occurs, whether as a name or as a place.
  std::unordered_map<std::string, uint32_t> number;
  // texts[i] is the text of name record i + 1. The pointers lead to the keys of the map above,
  // which stay in place when an unordered_map grows; a copy of the table would still point into
  // the original.
  std::vector<const std::string*> texts;
  uint32_t of(const std::string& text) {
    // Number 0 stands for "no text" in the records, so an empty text takes no record.
    if (text.empty()) return 0;
    // emplace leaves an existing entry alone, and then the number offered here is not used. For
    // "Lee", "Ann", "Lee" the answers are 1, 2 and 1, and the table holds two texts.
    auto it = number.emplace(text, static_cast<uint32_t>(texts.size() + 1));
    if (it.second) texts.push_back(&it.first->first);
    return it.first->second;
  }
};

// An event of a record: its date and its place levels' name records.
struct EventOut {
  // Four zero bytes are an event without a date.
  uint8_t date[4] = {0, 0, 0, 0};
  // Wider than the 16 bits of the file, so that numbering can run past the limit and the total can
  // be checked afterwards.
  uint32_t place[4] = {0, 0, 0, 0};
};

struct FamilyOut {
  EventOut marriage;
  // Stays 0 unless a divorce is found, which sets it to 'Y'.
  uint8_t status = 0;
  std::vector<std::string> facts;  // UTF-8 lines, for both spouses' notes
  // The spellings of the marriage place's letters beyond the PC set.
  std::vector<std::pair<std::string, std::string>> spellings;
};

struct PersonOut {
  uint32_t given[3] = {0, 0, 0}, surname = 0;  // name records
  uint8_t sex = ' ';
  // The order is fixed: map_person fills the events by index and import_gedcom reads them back by
  // the same index.
  EventOut events[4];  // birth, christening, death, burial
  std::vector<std::string> notes;  // PC lines, as stored
};

// One person's notes as they are made: PC lines, the spellings of the words
// with letters beyond the PC set, and the signs written plain.
struct NotesBuilder {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> spellings;
  int signs = 0;

  // Besides converting, this gathers the spellings and counts the signs, so text meant for the
  // notes or the record must pass through the builder of the person it belongs to. A direct call
  // of to_pc_text would lose what could not be stored.
  std::string pc(std::string_view utf8) {
    PcText t = to_pc_text(utf8);
    for (auto& s : t.spellings) {
      // The same word may occur in several facts; it is listed once, in the order of first
      // appearance. Signs are added up for each occurrence instead.
      if (std::find(spellings.begin(), spellings.end(), s) == spellings.end()) spellings.push_back(s);
    }
    signs += t.signs;
    return t.pc;
  }
  // A text of the person's own notes: each of its lines wrapped.
  void own_text(std::string_view utf8) {
    std::string text = pc(utf8);
    size_t start = 0;
    // With `<=` an empty text still makes one round, and a text that ends in a newline makes one
    // more for the empty piece after it.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      for (std::string& l : wrap_line(text.substr(start, end - start), kNoteWidth, 0)) lines.push_back(l);
      start = end + 1;
    }
  }
  // A fact: its first line at `indent`, what wraps and its further lines two
  // blanks further in.
  void fact(const std::string& utf8, size_t indent) {
    std::string text = pc(utf8);
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string piece = text.substr(start, end - start);
      // With indent 2, the fact "a\nb" gives "a" behind 2 blanks and "b" behind 4, so a further
      // line cannot be taken for a new fact.
      size_t lead = first ? indent : indent + 2;
      // The leading blanks are part of the line handed over, so they count towards the 79
      // characters.
      for (std::string& l : wrap_line(std::string(lead, ' ') + piece, kNoteWidth, indent + 2)) {
        lines.push_back(l);
      }
      first = false;
      start = end + 1;
    }
  }
};

// Carries the state of one import through the mapping. It is filled by position in import_gedcom,
// so the order of the members below must match that list. The tree, the records and the links are
// only referred to and must outlive it.
struct Importer {
  const GedcomTree& tree;
  const ImportRecords& records;
  // Not const: map_family adds facts to the persons held in here, and map_person reads them later.
  ImportLinks& links;
  ImportLog* log;
  // Shared by all contexts through a pointer and complete only when all families and persons are
  // mapped. log_other_records then uses it to tell which records went unused.
  std::set<uint32_t> cited;
  // Same index as links.families, and `persons` below the same index as links.persons.
  std::vector<FamilyOut> families;
  std::vector<PersonOut> persons;
  TextTable texts;

  // A new context for each record, with its label for the log. The callers add the names
  // themselves, as a family has those of two people.
  FactContext context(uint32_t record) {
    FactContext c;
    c.tree = &tree;
    c.records = &records;
    c.links = &links;
    c.log = log;
    c.record = record_label(tree, record);
    c.cited = &cited;
    return c;
  }

  // Logs each line of facts that a structure gave.
  void moved(const FactContext& c, uint32_t node, ImportKind kind, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      // A copy, so that the log entry fits on one line while the fact keeps its line breaks for
      // the notes.
      std::string shown = l;
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      // 97 characters and three dots make exactly 100, the most that is shown.
      if (shown.size() > 100) shown = shown.substr(0, 97) + "...";
      log_datum(log, kind, tree[node].line, c.record, "into the notes: " + shown);
    }
  }

  // The date and place of a mapped event, and its further details as facts.
  void map_event(FactContext* c, uint32_t node, const std::string& label, EventOut* out,
                 std::vector<std::string>* facts, ImportKind kind, NotesBuilder* notes) {
    // Collects what the record holds in full. fact_lines gets the flags at the end, and what is
    // not marked as stored can go into the notes.
    unsigned stored = kFactMapped;
    uint32_t date = gedcom_child(tree, node, "DATE");
    if (date != 0) {
      ImportedDate d = import_date(tree[date].value);
      // Copied even if the date could not be kept whole: the bytes then say SEE NOTES, and the
      // missing flag sends the written date to the notes.
      std::copy(d.packed, d.packed + 4, out->date);
      if (d.whole) {
        stored |= kFactDateStored;
      } else {
        log_datum(log, kLogDate, tree[date].line, c->record,
                  label + " date " + squeeze_blanks(tree[date].value) + ": stored as SEE NOTES, the date in the notes");
      }
      // Independent of the test above. The date is stored as it was written, and the entry in the
      // log only draws attention to it.
      if (d.day_beyond_month) {
        log_datum(log, kLogDayBeyondMonth, tree[date].line, c->record,
                  label + " date " + squeeze_blanks(tree[date].value) + " has a day its month does not have; stored as written");
      }
    } else {
      // Without a DATE there is nothing that could be lost, so it counts as stored. The same holds
      // for PLAC below.
      stored |= kFactDateStored;
    }
    uint32_t plac = gedcom_child(tree, node, "PLAC");
    if (plac != 0) {
      // Converted before it is split, so the levels are cut to size as they will be stored. The
      // builder passed in receives the spellings: that of the person, or for a marriage a separate
      // one whose spellings go to the family.
      PlaceLevels p = place_levels(notes->pc(tree[plac].value));
      for (int i = 0; i < 4; ++i) out->place[i] = texts.of(p.level[i]);
      if (p.whole) {
        stored |= kFactPlaceStored;
      } else {
        log_datum(log, kLogPlace, tree[plac].line, c->record,
                  label + " place " + squeeze_blanks(tree[plac].value) + ": shortened, the whole place in the notes");
      }
    } else {
      stored |= kFactPlaceStored;
    }
    std::vector<std::string> lines = fact_lines(c, node, label, stored);
    // The context's label names the record, and `kind` tells a person's fact from a family's, so
    // the same code serves both.
    moved(*c, node, kind, lines);
    facts->insert(facts->end(), lines.begin(), lines.end());
  }

  void map_family(uint32_t fi) {
    const ImportFamily& f = links.families[fi];
    FamilyOut& out = families[fi];
    FactContext c = context(f.node);
    std::vector<std::string> husband, wife;
    if (f.husband != kNoRecord) husband = name_forms(tree, links.persons[f.husband].node);
    if (f.wife != kNoRecord) wife = name_forms(tree, links.persons[f.wife].node);
    c.names = husband;
    c.names.insert(c.names.end(), wife.begin(), wife.end());
    // Both spouses' forms stand alone and also joined in pairs: with 2 forms for the husband and 3
    // for the wife the list has 2 + 3 + 6 = 11 entries. If one spouse is missing, no pairs arise.
    for (const std::string& h : husband) {
      for (const std::string& w : wife) c.names.push_back(h + " and " + w);
    }
    // Only the first MARR and the first DIV go into the record; these flags send later ones to the
    // notes.
    bool married = false, divorced = false;
    NotesBuilder place_text;  // the marriage place's PC text and its spellings
    // Node 0 stands for "no node", so it ends the list of children.
    for (uint32_t n = tree[f.node].first_child; n != 0; n = tree[n].next) {
      std::string_view tag = tree[n].tag;
      if (tag == "HUSB" || tag == "WIFE" || tag == "CHIL") {
        // What stands under a link (a child's relation to each parent, as
        // some programs write it: _FREL, _MREL) is a fact of that person.
        auto target = records.by_xref.find(tree[n].value);
        // A link with nothing under it has no fact to give, and one to no record has nobody to
        // give it to.
        if (tree[n].first_child == 0 || target == records.by_xref.end()) continue;
        auto person = links.person_at.find(target->second);
        // The record may exist without being imported, for instance when only a branch was chosen.
        if (person == links.person_at.end()) continue;
        for (const std::string& l :
             fact_lines(&c, n, "In family Mrin " + std::to_string(f.mrin), kFactMapped | kFactValueStored)) {
          // Kept with the person and not with the family, and logged only in map_person. That is
          // why families have to be mapped first.
          links.persons[person->second].facts.push_back({tree[n].line, l, kLogFact});
        }
        continue;
      }
      if (left_out_tag(&c, n)) continue;
      if (tag == "SUBM") {
        log_count(log, kLogSubmitter);
        continue;
      }
      if (tag == "MARR" && !married) {
        married = true;
        map_event(&c, n, "Marriage", &out.marriage, &out.facts, kLogFamilyFact, &place_text);
        // Taken along now because the builder is local to this function; map_person adds the
        // spellings to the notes of the people who carry the family's facts.
        out.spellings = place_text.spellings;
        continue;
      }
      std::vector<std::string> lines;
      ImportKind kind = kLogFamilyFact;
      if (tag == "MARR") {
        lines = fact_lines(&c, n, "Marriage");
        // The 8 characters cut off are the label "Marriage" at the start of the first line, so the
        // rest of that line follows "Married again" unchanged. The label passed above and this
        // number must change together.
        if (!lines.empty()) lines[0] = "Married again" + lines[0].substr(8);
        kind = kLogRemarriage;
      } else if (tag == "DIV" && !divorced) {
        divorced = true;
        std::string_view v = tree[n].value;
        // "DIV N" says that there was no divorce: the status stays 0 and the whole statement goes
        // to the notes. Any other value, an empty one too, sets 'Y', and then only details such as
        // a date are left for the notes.
        bool not_divorced = v == "N" || v == "n";
        if (!not_divorced) out.status = 'Y';
        lines = fact_lines(&c, n, "Divorce", not_divorced ? 0 : kFactMapped | kFactValueStored);
      } else if (tag == "NOTE" || tag == "SNOTE") {
        lines.push_back("Family note: " + note_text(&c, n));
      } else {
        lines = fact_lines(&c, n, tag_label(tag));
      }
      moved(c, n, kind, lines);
      // Left as UTF-8. They are converted later in the builder of each spouse, so that each of the
      // two notes gets its own list of spellings.
      out.facts.insert(out.facts.end(), lines.begin(), lines.end());
    }
  }

  void map_name(FactContext* c, uint32_t person, NotesBuilder* notes, std::vector<std::string>* facts,
                PersonOut* out) {
    // The first NAME only; further ones are handled as facts in map_person. Without one, the name
    // numbers stay 0.
    uint32_t nn = gedcom_child(tree, person, "NAME");
    if (nn == 0) return;
    std::string value(tree[nn].value);
    NameValue nv = split_name_value(value);
    uint32_t givn = gedcom_child(tree, nn, "GIVN"), surn = gedcom_child(tree, nn, "SURN");
    uint32_t spfx = gedcom_child(tree, nn, "SPFX");
    // GIVN goes before what the NAME value shows in front of the surname, and SURN likewise before
    // the text between the slashes.
    std::string given = givn != 0 ? squeeze_blanks(tree[givn].value) : nv.before;
    std::string surname = nv.surname;
    if (surn != 0) {
      surname = squeeze_blanks(tree[surn].value);
      if (spfx != 0 && !squeeze_blanks(tree[spfx].value).empty()) {
        // A prefix is put in front of the surname since the record has no field for it: SPFX "van"
        // and SURN "Dyk" are stored as "van Dyk". Without a SURN the surname from NAME is used as
        // it is, and SPFX is not looked at.
        surname = squeeze_blanks(tree[spfx].value) + " " + surname;
      }
    }
    // Converted first, so that the length of a part is measured in the characters that will be
    // stored.
    NameParts parts = name_parts(notes->pc(given), notes->pc(surname));
    for (int i = 0; i < 3; ++i) out->given[i] = texts.of(parts.given[i]);
    out->surname = texts.of(parts.surname);
    // The name as written, against what the parts hold. (gnged writes a '/'
    // inside a part as U+2044 FRACTION SLASH in NAME, so that NAME keeps its
    // two slashes, and the parts exactly in GIVN and SURN: it is a '/' here.)
    std::string shown = value;
    // Only with GIVN or SURN beside it is the sign taken for a replaced '/'. In a NAME alone it is
    // the user's own character and is left.
    if (givn != 0 || surn != 0) {
      for (size_t at = shown.find(kFractionSlash); at != std::string::npos; at = shown.find(kFractionSlash, at)) {
        // sizeof counts the closing zero of the array, so one less gives the 3 bytes of the sign.
        // The search goes on from the same place, where a '/' now stands.
        shown.replace(at, sizeof kFractionSlash - 1, "/");
      }
    }
    std::string written = notes->pc(shown);
    // Slashes are removed on both sides, since in the written name they mark the surname and in
    // the parts they can only be text.
    written.erase(std::remove(written.begin(), written.end(), '/'), written.end());
    std::string held = name_parts_text(parts);
    held.erase(std::remove(held.begin(), held.end(), '/'), held.end());
    // Blanks are evened out so that spacing alone makes no difference. For "Ann /Lee/ Jr." with
    // the parts Ann and Lee, "Jr." is left over and the whole name goes to the notes.
    const bool more = squeeze_blanks(written) != squeeze_blanks(held);
    std::vector<uint32_t> skip = name_pieces_shown(nn, true);
    // A name can be both cut and longer than its parts; one log entry is enough, and the cut is
    // the one reported.
    if (parts.cut) {
      log_datum(log, kLogNameCut, tree[nn].line, c->record,
                "NAME " + squeeze_blanks(value) + ": a part longer than 19 characters cut; the whole name in the notes");
    } else if (more) {
      log_datum(log, kLogNameMore, tree[nn].line, c->record,
                "NAME " + squeeze_blanks(value) + " holds more than the four parts; the whole name in the notes");
    }
    std::vector<std::string> lines =
        fact_lines(c, nn, "Name", kFactMapped | (parts.cut || more ? 0u : static_cast<unsigned>(kFactValueStored)), skip);
    // For a cut or longer name the entry above has already told the log, so only details under a
    // fully stored name are logged here.
    if (!lines.empty() && !parts.cut && !more) moved(*c, nn, kLogFact, lines);
    facts->insert(facts->end(), lines.begin(), lines.end());
  }

  // The pieces of a NAME (GIVN, SURN, SPFX, NPFX, NSFX, NICK) that its
  // value already shows, and of the first name those its parts hold: not
  // repeated in the notes.
  std::vector<uint32_t> name_pieces_shown(uint32_t nn, bool first_name) const {
    std::vector<uint32_t> shown;
    const std::string_view value = tree[nn].value;
    for (uint32_t d = tree[nn].first_child; d != 0; d = tree[d].next) {
      std::string_view tag = tree[d].tag;
      if (tag != "GIVN" && tag != "SURN" && tag != "SPFX" && tag != "NPFX" && tag != "NSFX" && tag != "NICK") continue;
      // The record holds these three only for the first name. For a further name they are left out
      // just when its value contains them.
      const bool held = first_name && (tag == "GIVN" || tag == "SURN" || tag == "SPFX");
      // A search within the value: NSFX "Jr." is found in "Ann /Lee/ Jr." and not repeated, while
      // a NICK "Nan" is not found and stays to be reported. An empty piece is found in any value
      // and so is left out too.
      if (held || value.find(squeeze_blanks(tree[d].value)) != std::string_view::npos) shown.push_back(d);
    }
    return shown;
  }

  // The label of a further name, by its TYPE.
  std::string other_name_label(uint32_t node, uint32_t* type_node) {
    *type_node = gedcom_child(tree, node, "TYPE");
    // Lower case and single blanks, so "AKA" and "aka" get the same label. Without a TYPE the text
    // is empty and matches no entry.
    std::string type = *type_node != 0 ? ascii_lower(squeeze_blanks(tree[*type_node].value)) : "";
    struct Type {
      const char* type;
      const char* label;
    } const kTypes[] = {{"aka", "Also known as"},     {"birth", "Birth name"},
                        {"maiden", "Maiden name"},    {"married", "Married name"},
                        {"immigrant", "Immigrant name"}, {"religious", "Religious name"},
                        {"professional", "Professional name"}, {"nickname", "Nickname"}};
    for (const Type& t : kTypes) {
      // The type node is left set, which tells the caller to skip it because the label already
      // says the same.
      if (type == t.type) return t.label;
    }
    *type_node = 0;  // the TYPE is shown beside the label
    return "Also named";
  }

  // Builds the record fields and the notes of one person. The order matters: own notes first, then
  // name, events and other facts, then the facts of the links and families, and the spellings
  // last, when no more text can add to them. All families must have been mapped before.
  void map_person(uint32_t pi) {
    const ImportPerson& p = links.persons[pi];
    PersonOut& out = persons[pi];
    out.sex = p.sex;
    FactContext c = context(p.node);
    c.names = name_forms(tree, p.node);
    NotesBuilder notes;
    // Collected as UTF-8 and converted together near the end, after the person's own notes have
    // been set aside.
    std::vector<std::string> facts;
    // The person's own notes first.
    bool any_note = false;
    for (uint32_t n = tree[p.node].first_child; n != 0; n = tree[n].next) {
      if (tree[n].tag != "NOTE" && tree[n].tag != "SNOTE") continue;
      if (n == p.role_note) {  // the stored facts, restored by the links (import_roles.h)
        note_text(&c, n);      // (a NOTE record it points to is read)
        continue;
      }
      // One blank line between two notes, none before the first.
      if (any_note) notes.lines.push_back("");
      notes.own_text(note_text(&c, n));
      any_note = true;
      for (uint32_t d = tree[n].first_child; d != 0; d = tree[d].next) {
        // (A 7.0 note's media type and language say how it is written.)
        if (left_out_tag(&c, d) || tree[d].tag == "MIME" || tree[d].tag == "LANG") continue;
        std::string what = tag_label(tree[d].tag);
        // Setting bit 0x20 turns an ASCII capital into a small letter, "Source" into "source". A
        // tag without a label of its own comes back unchanged and keeps its capitals.
        if (what != tree[d].tag && !what.empty()) what[0] = static_cast<char>(what[0] | 0x20);  // "Note, source"
        std::vector<std::string> lines = fact_lines(&c, d, "Note, " + what);
        moved(c, d, kLogNote, lines);
        facts.insert(facts.end(), lines.begin(), lines.end());
      }
    }

    map_name(&c, p.node, &notes, &facts, &out);
    // The events the record holds: the first of each, christening else
    // baptism, burial else cremation.
    const char* const kEventTags[4][2] = {{"BIRT", nullptr}, {"CHR", "BAPM"}, {"DEAT", nullptr}, {"BURI", "CREM"}};
    uint32_t event_nodes[4] = {0, 0, 0, 0};
    for (int e = 0; e < 4; ++e) {
      // The index is that of PersonOut::events. If a person has both CHR and BAPM, only CHR gets
      // the field, and BAPM is treated as a fact further down.
      event_nodes[e] = gedcom_child(tree, p.node, kEventTags[e][0]);
      if (event_nodes[e] == 0 && kEventTags[e][1] != nullptr) event_nodes[e] = gedcom_child(tree, p.node, kEventTags[e][1]);
    }
    uint32_t first_name = gedcom_child(tree, p.node, "NAME");
    for (uint32_t n = tree[p.node].first_child; n != 0; n = tree[n].next) {
      std::string_view tag = tree[n].tag;
      if (n == first_name || tag == "NOTE" || tag == "SNOTE" || left_out_tag(&c, n)) continue;
      if (tag == "FAMC" || tag == "FAMS") {
        // The links are the chains; what stands under them (a pedigree, a
        // note) is a fact, but for the pedigree of a further family of
        // parents, which its own line says, and the pedigree "birth" of the
        // parents' family, which is what the parents' link says (GEDCOM's
        // own meaning of a FAMC without one; Gramps writes it for every child).
        std::vector<uint32_t> skip;
        auto target = records.by_xref.find(tree[n].value);
        // True for a family in the file that is not the one stored as the person's parents, or
        // where no parents' family was stored at all. For these the pedigree is skipped whatever
        // it says.
        const bool further_parents = tag == "FAMC" && target != records.by_xref.end() &&
                                     (p.parents == kNoRecord || links.families[p.parents].node != target->second);
        for (uint32_t d = tree[n].first_child; d != 0; d = tree[d].next) {
          if (tag != "FAMC" || tree[d].tag != "PEDI") continue;
          std::string pedigree = ascii_lower(squeeze_blanks(tree[d].value));
          if (further_parents || pedigree == "birth") skip.push_back(d);
        }
        // Nothing is left to tell if all children of the link are skipped. A pedigree such as
        // "adopted" under the stored parents stays and makes a "Child of" line.
        if (tree[n].first_child == 0 || skip.size() == child_count(n)) continue;
        std::vector<std::string> lines = fact_lines(&c, n, tag == "FAMC" ? "Child of" : "Spouse in", 0, skip);
        moved(c, n, kLogFact, lines);
        facts.insert(facts.end(), lines.begin(), lines.end());
        continue;
      }
      if (tag == "SUBM" || tag == "ANCI" || tag == "DESI") {
        log_count(log, kLogSubmitter);
        continue;
      }
      int mapped = -1;
      for (int e = 0; e < 4; ++e) {
        // Compared by node, not by tag, so a second BIRT does not match and becomes a fact like
        // any other event.
        if (event_nodes[e] == n) mapped = e;
      }
      if (mapped >= 0) {
        // The label comes from the tag, so a baptism in the christening's place is still called
        // what it is in the notes and the log.
        map_event(&c, n, tag_label(tag), &out.events[mapped], &facts, kLogFact, &notes);
        continue;
      }
      std::vector<std::string> lines;
      ImportKind kind = kLogFact;
      if (tag == "NAME") {
        uint32_t type = 0;
        std::string label = other_name_label(n, &type);
        std::vector<uint32_t> skip = name_pieces_shown(n, false);
        if (type != 0) skip.push_back(type);
        lines = fact_lines(&c, n, label, 0, skip);
        kind = kLogOtherName;
      } else if (tag == "SEX") {
        std::string v = squeeze_blanks(tree[n].value);
        // These values are covered by the sex already taken from the links, so only details under
        // the line are of interest. Any other value is written to the notes as it stands and
        // logged under its own kind.
        if (v.empty() || v == "M" || v == "F" || v == "U" || v == "m" || v == "f" || v == "u") {
          if (tree[n].first_child == 0) continue;
          lines = fact_lines(&c, n, "Sex", kFactMapped | kFactValueStored);
        } else {
          lines = fact_lines(&c, n, "Sex");
          kind = kLogSex;
        }
      } else {
        lines = fact_lines(&c, n, tag_label(tag));
        kind = tag == "SOUR" ? kLogSource : tag == "OBJE" ? kLogMedia : kLogFact;
      }
      moved(c, n, kind, lines);
      facts.insert(facts.end(), lines.begin(), lines.end());
    }
    // Gathered while the links were resolved and the families mapped. Each brings its own line and
    // kind, so the log points to where the fact stood and not to the person.
    for (const LinkFact& l : p.facts) {
      log_datum(log, l.kind, l.line, c.record, "into the notes: " + l.text);
      facts.push_back(l.text);
    }

    // The notes: the person's own, then, after a line of its own, the rest.
    std::vector<std::string> own = notes.lines;
    notes.lines.clear();
    for (const std::string& f : facts) notes.fact(f, 0);
    // Each family's facts, under a line naming it.
    for (uint32_t fi : family_blocks(pi)) {
      const FamilyOut& fo = families[fi];
      // Before the test for empty facts: a marriage place may need its spelling noted even if the
      // family has nothing else to tell.
      for (const auto& sp : fo.spellings) {
        if (std::find(notes.spellings.begin(), notes.spellings.end(), sp) == notes.spellings.end()) {
          notes.spellings.push_back(sp);
        }
      }
      if (fo.facts.empty()) continue;
      const ImportFamily& f = links.families[fi];
      // The spouse who is not this person. A family listed because the person is its first child
      // has neither, and its heading then names no one.
      uint32_t other = f.husband == pi ? f.wife : f.wife == pi ? f.husband : kNoRecord;
      std::string heading = "Family Mrin " + std::to_string(f.mrin);
      if (other != kNoRecord) {
        std::string name = display_name(tree, links.persons[other].node);
        // A spouse without a name is given by number, as in "Family Mrin 4, with Rin 7:".
        heading += ", with " + (name.empty() ? "Rin " + std::to_string(links.persons[other].rin) : name);
      }
      notes.fact(heading + ":", 0);
      // Two blanks in, under the heading, and what wraps goes in by four.
      for (const std::string& line : fo.facts) notes.fact(line, 2);
    }
    // Only now is the list complete, since any conversion above can add to it. `first` is the
    // stored form and `second` the one with its letters spelled out.
    if (!notes.spellings.empty()) {
      std::string words;
      for (const auto& s : notes.spellings) {
        words += (words.empty() ? "" : ", ") + s.first + " = " + s.second;
        log_datum(log, kLogSpelling, tree[p.node].line, c.record,
                  cp437_to_utf8(s.first) + " stored for " + cp437_to_utf8(s.second) + "; the spelling in the notes");
      }
      // Already PC text: wrapped as it is.
      for (std::string& l : wrap_line("Spelling: " + words, kNoteWidth, 2)) notes.lines.push_back(l);
    }
    log_count(log, kLogSign, static_cast<uint64_t>(notes.signs));
    out.notes = own;
    if (!notes.lines.empty()) {
      // The blank line separates the two halves, so it is left out when the person has no notes of
      // their own and the heading comes first.
      if (!out.notes.empty()) out.notes.push_back("");
      out.notes.push_back(kFactsHeading);
      out.notes.insert(out.notes.end(), notes.lines.begin(), notes.lines.end());
    }
  }

  size_t child_count(uint32_t node) const {
    size_t n = 0;
    for (uint32_t d = tree[node].first_child; d != 0; d = tree[d].next) ++n;
    return n;
  }

  // The families whose facts go into a person's notes: those of the
  // person's marriages, and those with neither husband nor wife where the
  // person is the first child.
  std::vector<uint32_t> family_blocks(uint32_t pi) const {
    // A copy, because the parents' family may be added to it and the links must not change.
    std::vector<uint32_t> list = links.persons[pi].marriages;
    uint32_t parents = links.persons[pi].parents;
    if (parents != kNoRecord) {
      const ImportFamily& f = links.families[parents];
      // With a husband or wife the facts already stand in that person's notes. Choosing the first
      // child alone keeps them from being repeated for every brother and sister.
      if (f.husband == kNoRecord && f.wife == kNoRecord && !f.children.empty() && f.children[0] == pi) {
        list.push_back(parents);
      }
    }
    return list;
  }
};

// The records of other kinds than INDI and FAM: counted, or named as left
// out when no one cites them.
void log_other_records(const GedcomTree& tree, const std::set<uint32_t>& cited, ImportLog* log) {
  for (uint32_t r : tree.records) {
    std::string_view tag = tree[r].tag;
    if (tag == "INDI" || tag == "FAM") continue;
    if (tag == "HEAD") {
      log_count(log, kLogHeader);
    } else if (tag == "SUBM" || tag == "SUBN") {
      log_count(log, kLogSubmitter);
    } else if (!cited.count(r)) {
      std::string why = tag == "NOTE" || tag == "SNOTE" || tag == "SOUR" || tag == "OBJE"
                            ? "no one of the import cites it"
                        : tag == "REPO" ? "the citations give their sources' titles, not the repositories"
                                        : "the book has no place for it";
      log_datum(log, kLogLeftOutRecord, tree[r].line, record_label(tree, r),
                "a " + std::string(tag) + " record, left out: " + why);
    }
  }
}

EventFields event_fields(const EventOut& e) {
  EventFields f;
  std::copy(e.date, e.date + 4, f.date);
  // Cuts the number to 16 bits without a test. It is called before the totals are checked, but a
  // result over the limit is given up before any record is composed.
  for (int i = 0; i < 4; ++i) f.place[i] = static_cast<uint16_t>(e.place[i]);
  return f;
}

std::string counted(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

ImportResult import_gedcom(std::string bytes, const std::string& name, const ImportOptions& options) {
  ImportResult result;
  ImportLog* log = &result.log;
  // The bytes are moved through decoding and then into the tree, so a large file is not copied at
  // each stage.
  DecodedGedcom decoded = decode_gedcom(std::move(bytes));
  // Put together before the text is moved out of `decoded` below.
  result.read_as = std::string(gedcom_charset_name(decoded.charset)) + " (" + decoded.how + ")";
  GedcomTree tree;
  if (!read_gedcom_tree(std::move(decoded.text), &tree)) {
    // Returns before `ok` is set, as the other failures do; the name is put in front so that the
    // message can be shown alone.
    result.failure = name + " is not a GEDCOM file (no 0 HEAD line).";
    return result;
  }
  result.version = tree.version;
  if (!tree.records.empty()) {
    uint32_t gedc = gedcom_child(tree, tree.records[0], "GEDC");
    uint32_t vers = gedc != 0 ? gedcom_child(tree, gedc, "VERS") : 0;
    std::string v = vers != 0 ? squeeze_blanks(tree[vers].value) : "";
    // The charset stands in read_as already; the version goes in front, and a header without one
    // is said to have none.
    result.read_as = (v.empty() ? "GEDCOM of no stated version" : "GEDCOM " + v) + ", " + result.read_as;
  }
  for (const std::string& w : decoded.warnings) {
    // Passed on word for word and counted under the reader's kind, before any message of the
    // mapping, so the log follows the stages.
    log->lines.push_back(w);
    log_count(log, kLogReader);
  }
  for (const std::string& w : tree.warnings) {
    log->lines.push_back(w);
    log_count(log, kLogReader);
  }
  ImportRecords records = index_records(tree, log);

  // Node 0 means that no branch was asked for and the whole file is imported.
  uint32_t branch = 0;
  if (!options.branch.empty()) {
    std::string xref = options.branch;
    // Both spellings are accepted: F12 and @F12@ lead to the same record.
    if (xref.front() != '@') xref = "@" + xref + "@";
    auto it = records.by_xref.find(xref);
    if (it == records.by_xref.end()) {
      result.failure = name + " holds no record " + xref + " (--branch names a family or a person).";
      return result;
    }
    branch = it->second;
    std::string_view tag = tree[branch].tag;
    if (tag != "INDI" && tag != "FAM") {
      result.failure = xref + " in " + name + " is a " + std::string(tag) +
                       " record; --branch names a family (FAM) or a person (INDI).";
      return result;
    }
  }
  ImportLinks links;
  // The choice comes before the links, since the links join only the records that are imported.
  select_records(tree, records, branch, &links, log);
  resolve_links(tree, records, &links, log);

  Importer im{tree, records, links, log, {}, {}, {}, {}};
  // Sized before the mapping, because the map functions write by index and hold references to the
  // elements meanwhile.
  im.families.resize(links.families.size());
  im.persons.resize(links.persons.size());
  // Must be finished before the first person is mapped: it fills the facts that map_person reads,
  // both in the families and in the persons of the links.
  for (uint32_t fi = 0; fi < links.families.size(); ++fi) im.map_family(fi);
  for (uint32_t pi = 0; pi < links.persons.size(); ++pi) im.map_person(pi);
  log_other_records(tree, im.cited, log);

  std::vector<uint32_t> by_rin(links.persons.size());
  for (uint32_t i = 0; i < by_rin.size(); ++i) by_rin[i] = i;
  // The list of persons need not be in order of their numbers, so the notes are laid out through
  // this index.
  std::sort(by_rin.begin(), by_rin.end(),
            [&](uint32_t a, uint32_t b) { return links.persons[a].rin < links.persons[b].rin; });
  const TextTable& texts = im.texts;
  std::vector<IndividualFields> person_fields(links.persons.size());
  for (uint32_t pi = 0; pi < links.persons.size(); ++pi) {
    const PersonOut& o = im.persons[pi];
    // Filled here with all that does not depend on links; sex and links follow once the totals
    // have passed.
    IndividualFields& f = person_fields[pi];
    f.given1 = static_cast<uint16_t>(o.given[0]);
    f.given2 = static_cast<uint16_t>(o.given[1]);
    f.given3 = static_cast<uint16_t>(o.given[2]);
    f.surname = static_cast<uint16_t>(o.surname);
    f.birth = event_fields(o.events[0]);
    f.christening = event_fields(o.events[1]);
    f.death = event_fields(o.events[2]);
    f.burial = event_fields(o.events[3]);
  }
  // The notes, in Rin order.
  NotesImage notes;
  start_notes_image(&notes);
  for (uint32_t pi : by_rin) {
    // first_note stays 0, the value for "no note".
    if (im.persons[pi].notes.empty()) continue;
    uint32_t first = append_note_chain(&notes, im.persons[pi].notes);
    person_fields[pi].first_note = static_cast<uint16_t>(first);
    // 0 means that no chain was begun for these lines, so the person is not counted.
    if (first != 0) ++result.people_with_notes;
  }
  result.individuals = static_cast<uint32_t>(links.persons.size());
  result.families = static_cast<uint32_t>(links.families.size());
  result.texts = static_cast<uint32_t>(texts.texts.size());
  // Record 1 is the head of the free records and holds no note, so the last number is one more
  // than the number of note records.
  result.note_records = notes_image_last_record(notes) - 1;

  for (const ImportPerson& p : links.persons) result.person_numbers.emplace_back(tree[p.node].xref, p.rin);
  for (const ImportFamily& f : links.families) result.family_numbers.emplace_back(tree[f.node].xref, f.mrin);
  // The limits: what every link of the four files can number.
  const uint32_t note_last = notes_image_last_record(notes);
  // The files link by number, so a total above the highest linkable one would leave records
  // nothing could point to. For the notes the last record number counts, which is why the message
  // allows one record fewer for them.
  if (result.individuals > kHighestLinkedRecord || result.families > kHighestLinkedRecord ||
      result.texts > kHighestLinkedRecord || note_last > kHighestLinkedRecord) {
    std::string what = name + (branch != 0 ? " (its branch " + options.branch + ")" : "") + " holds " +
                       counted(result.individuals, "individual", "individuals") + " and " +
                       counted(result.families, "family", "families") + ", with " +
                       counted(result.texts, "distinct name and place text", "distinct name and place texts") +
                       " and notes of " + counted(note_last - 1, "note record", "note records") +
                       "; the database holds at most 32767 of each (32766 note records). Nothing written";
    // Advice to take a branch makes sense only if none was taken yet.
    result.failure = what + (branch == 0 ? "; import a part of it with --branch XREF." : ".");
    // Lets the caller tell a file that is too large from one that could not be read or a wrong
    // branch.
    result.over_limits = true;
    return result;
  }

  // The four files.
  uint32_t last_rin = 0, last_mrin = 0;
  // The highest number decides the size of the file, not how many there are, as a gap in the
  // numbering still takes up a record.
  for (const ImportPerson& p : links.persons) last_rin = std::max(last_rin, p.rin);
  for (const ImportFamily& f : links.families) last_mrin = std::max(last_mrin, f.mrin);
  std::vector<uint8_t>& indiv = result.files[kImportIndiv];
  std::vector<uint8_t>& marr = result.files[kImportMarr];
  std::vector<uint8_t>& name_file = result.files[kImportName];
  // One more than the highest number, since records are counted from 0 and record 0 is not a
  // person, family or text.
  indiv = record_file_image(kIndividualSize, last_rin + 1);
  marr = record_file_image(kMarriageSize, last_mrin + 1);
  name_file = record_file_image(kNameSize, result.texts + 1);
  // Inside the import, links are indexes and kNoRecord means none; in the files they are record
  // numbers and 0 means none. These two do the change for persons and families.
  const auto rin_of = [&](uint32_t pi) { return static_cast<uint16_t>(pi == kNoRecord ? 0 : links.persons[pi].rin); };
  const auto mrin_of = [&](uint32_t fi) { return static_cast<uint16_t>(fi == kNoRecord ? 0 : links.families[fi].mrin); };
  for (uint32_t pi = 0; pi < links.persons.size(); ++pi) {
    const ImportPerson& p = links.persons[pi];
    IndividualFields& f = person_fields[pi];
    f.sex = im.persons[pi].sex;
    f.next_sibling = rin_of(p.next_sibling);
    // Only the first marriage stands in the person's record. The others are reached from there
    // through husband_next and wife_next in the marriage records.
    f.own_mrin = mrin_of(p.marriages.empty() ? kNoRecord : p.marriages[0]);
    f.parents_mrin = mrin_of(p.parents);
    IndividualRecord r;
    compose_individual(f, &r);
    // Placed by Rin and not by index; a number no one has keeps the empty record of the image.
    std::copy(r.bytes, r.bytes + kIndividualSize, record_at(&indiv, kIndividualSize, p.rin));
  }
  for (uint32_t fi = 0; fi < links.families.size(); ++fi) {
    const ImportFamily& f = links.families[fi];
    MarriageFields m;
    m.husband = rin_of(f.husband);
    m.wife = rin_of(f.wife);
    // The head of the child list. The rest hangs on the next_sibling fields written above, so both
    // must come from the same order of children.
    m.first_child = rin_of(f.children.empty() ? kNoRecord : f.children[0]);
    m.marriage = event_fields(im.families[fi].marriage);
    m.husband_next_mrin = mrin_of(f.husband_next);
    m.wife_next_mrin = mrin_of(f.wife_next);
    m.status = im.families[fi].status;
    MarriageRecord r;
    compose_marriage(m, &r);
    std::copy(r.bytes, r.bytes + kMarriageSize, record_at(&marr, kMarriageSize, f.mrin));
  }
  for (uint32_t i = 0; i < texts.texts.size(); ++i) {
    const std::string& t = *texts.texts[i];
    // i + 1, as TextTable numbered them, so that the numbers already in the person and marriage
    // fields find their texts.
    compose_name(t.data(), t.size(), record_at(&name_file, kNameSize, i + 1));
  }
  // Moved last, when nothing needs the notes image any more.
  result.files[kImportNotes] = std::move(notes.bytes);
  // Set only here, so a result that is not ok may hold counts and a log but no files.
  result.ok = true;
  return result;
}

std::string import_summary(const ImportResult& r) {
  // The counts are those of the result, so the same sentence can also describe an import that was
  // refused for its size.
  return counted(r.individuals, "individual", "individuals") + ", " + counted(r.families, "family", "families") +
         ", " + counted(r.texts, "name or place text", "name and place texts") + " and " +
         counted(r.note_records, "note record", "note records") + " (notes for " +
         counted(r.people_with_notes, "person", "people") + ")";
}
