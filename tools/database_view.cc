// gnshow's views of a database (database_view.h), read from disk through the
// programs' own record access and decoders.
#include "tools/database_view.h"

#include <vector>

#include "dbase/date_format.h"
#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "platform/code_page.h"
#include "platform/host.h"

namespace {

IndividualRecord individual(uint16_t rin) {
  IndividualRecord r;
  read_record(&database.indiv, rin, r.bytes, kIndividualSize);
  return r;
}

MarriageRecord family(uint16_t mrin) {
  MarriageRecord m;
  read_record(&database.marr, mrin, m.bytes, kMarriageSize);
  return m;
}

// The whole records after the header: the highest record number.
uint16_t records_of(DatabaseFile* db) {
  uint32_t total = whole_record_count(db);
  uint32_t n = total > 1 ? total - 1 : 0;
  return static_cast<uint16_t>(n > 65535 ? 65535 : n);
}

// The highest record number of each file, taken once when the files are
// opened under the data lock: gnshow writes nothing, and a store waits for
// the lock, so a length asked again would only cost a file-status call at
// every record of a walk (the find over 32767 names asked 32767 times).
struct ViewRecords {
  uint16_t individuals = 0, families = 0, notes = 0;
};
ViewRecords view_records;

// "Rin N, NAME" for a link; "none" for 0; a Rin outside the file says so.
std::string person_text(uint16_t rin) {
  if (rin == 0) return "none";
  std::string text = "Rin " + std::to_string(rin);
  if (rin > individual_records()) return text + " (beyond the end of INDIV2.DAT)";
  IndividualRecord r = individual(rin);
  text += ", " + full_name(r, rin);
  if (individual_deleted(r)) text += " (deleted)";
  return text;
}

std::string family_text(uint16_t mrin) {
  if (mrin == 0) return "none";
  std::string text = "Mrin " + std::to_string(mrin);
  if (mrin > family_records()) return text + " (beyond the end of MARR2.DAT)";
  return text;
}

// An event as the description form writes it: the date, then " @ " and the
// four place levels when any is set; nothing for an event that is not there.
std::string event_text(const uint8_t* event) {
  if (!event_present(event)) return "";
  std::string date = date_present(event + kEvtDate) ? trimmed_date_text(event + kEvtDate) : "";
  if (!event_has_place(event)) return date;
  return date + (date.empty() ? "@ " : " @ ") + event_place_text(event);
}

void print_field(const char* label, const std::string& value) {
  host_printf(kStdout, "%s:%s%s\n", label, value.empty() ? "" : " ", value.c_str());
}

// A chain of links (children by next_sibling, marriages by next Mrin, note
// records by next_record), followed as the programs follow it: to a 0, a
// link beyond the records the file holds, a number met before, or as many
// steps as the file has records. `end` says why it stopped when not at 0.
struct Chain {
  std::vector<uint16_t> links;
  std::string end;
};

template <typename Next>
Chain follow(uint16_t first, uint16_t records, Next next) {
  Chain chain;
  VisitedRecords visited;
  for (uint16_t n = first; n != 0;) {
    if (n > records) {
      chain.end = "then " + std::to_string(n) + ", beyond the end of the file";
      break;
    }
    if (!visited.mark(n)) {
      chain.end = "then " + std::to_string(n) + " again: the chain loops";
      break;
    }
    chain.links.push_back(n);
    n = next(n);
  }
  return chain;
}

uint16_t note_records() { return view_records.notes; }

uint16_t next_note_record(uint16_t r) {
  NoteRecord record;
  read_record(&database.notes, r, record.bytes, kNoteSize);
  return note_next(record);
}

// Note record numbers: record 1 holds the reuse chain's head, so a chain
// lies in records 2 up to the last whole record.
Chain note_chain(uint16_t first) {
  if (first == 1) return Chain{{}, "record 1, which is no note record"};
  return follow(first, note_records(), next_note_record);
}

std::string chain_text(const Chain& chain) {
  std::string text;
  for (uint16_t n : chain.links) text += (text.empty() ? "" : " ") + std::to_string(n);
  if (!chain.end.empty()) text += (text.empty() ? "" : " ") + std::string("(") + chain.end + ")";
  return text;
}

void print_note_line(const std::string& line, void*) {
  host_printf(kStdout, "|%s%s\n", line.empty() ? "" : " ", line.c_str());
}

// The marriages of an individual: own_mrin, then in each family the next
// Mrin of the side this person is on.
Chain marriages_of(uint16_t rin, const IndividualRecord& r) {
  return follow(ind_own_mrin(r), family_records(), [rin](uint16_t mrin) {
    MarriageRecord m = family(mrin);
    if (mar_husband(m) == rin) return mar_husband_next_mrin(m);
    if (mar_wife(m) == rin) return mar_wife_next_mrin(m);
    return uint16_t{0};  // a family that does not name this person ends it
  });
}

// The text case-blind: a to z and the accented letters whose two forms
// the PC set holds, as their capitals ("M\x81LLER" and "M\x9ALLER" alike);
// no accent is dropped.
std::string capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(cp437_capital(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool open_view_database(const std::string& dir, std::string* error) {
  std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (DatabaseFile* db : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    db->file = host.open((folder + db->name).c_str(), kOpenRead, kBinary);
    if (db->file == nullptr) {
      *error = "cannot open " + folder + db->name + ": " + host.error_text();
      close_view_database();
      return false;
    }
  }
  // Read under the notes file's data lock, as the report reads: a store of
  // GNMEMOS in the middle of its writes is waited for, never shown half made.
  if (!host_take_data_lock(database.notes.file, folder, false, kDataLockWaitMs, [] {
        host_puts(kStderr, (std::string(kDataLockWaitText) + "\n").c_str());
      })) {
    *error = "the notes file stayed busy; nothing was read";
    close_database_files();
    return false;
  }
  view_records = ViewRecords{records_of(&database.indiv), records_of(&database.marr), records_of(&database.notes)};
  return true;
}

bool close_view_database() {
  // Where lock files stand in for the data lock, a store may have come
  // while the files were shown: what was shown may mix old and new.
  bool whole = host_release_data_lock(database.notes.file);
  close_database_files();
  view_records = ViewRecords();
  return whole;
}

uint16_t individual_records() { return view_records.individuals; }
uint16_t family_records() { return view_records.families; }

void show_summary(const std::string& dir) {
  // The folder as the host spells it, never taken for PC bytes.
  host_printf_host_text(kStdout, "folder: %s\n", dir.c_str());
  host_printf(kStdout, "%-10s %6s %8s %10s\n", "file", "header", "records", "bytes");
  for (DatabaseFile* db : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    int64_t bytes = host.length(db->file);
    host_printf(kStdout, "%-10s %6u %8u %10lld\n", db->name, read_record_count(db),
                whole_record_count(db), static_cast<long long>(bytes));
  }
  uint32_t people = 0, deleted_people = 0, with_notes = 0, families = 0, deleted_families = 0;
  for (uint32_t rin = 1; rin <= individual_records(); ++rin) {
    IndividualRecord r = individual(static_cast<uint16_t>(rin));
    if (individual_deleted(r)) {
      ++deleted_people;
      continue;
    }
    ++people;
    with_notes += ind_first_note(r) != 0;
  }
  for (uint32_t mrin = 1; mrin <= family_records(); ++mrin) {
    if (marriage_deleted(family(static_cast<uint16_t>(mrin))))
      ++deleted_families;
    else
      ++families;
  }
  NoteRecord head;
  read_record(&database.notes, 1, head.bytes, kNoteSize);
  Chain reuse = note_chain(note_next(head));
  host_printf(kStdout, "people: %u (and %u deleted)\n", people, deleted_people);
  host_printf(kStdout, "families: %u (and %u deleted)\n", families, deleted_families);
  host_printf(kStdout, "people with notes: %u\n", with_notes);
  host_printf(kStdout, "reuse chain: %zu records%s%s\n", reuse.links.size(),
              reuse.links.empty() && reuse.end.empty() ? "" : ": ", chain_text(reuse).c_str());
}

void show_individual(uint16_t rin) {
  IndividualRecord r = individual(rin);
  print_field("rin", std::to_string(rin));
  print_field("name", full_name(r, rin));
  std::string sex(1, static_cast<char>(ind_sex(r) ? ind_sex(r) : ' '));
  print_field("sex", individual_deleted(r) ? "D (deleted)" : sex == " " ? "" : sex);
  print_field("birth", event_text(ind_event(r, kIndBirth)));
  print_field("christening", event_text(ind_event(r, kIndChristening)));
  print_field("death", event_text(ind_event(r, kIndDeath)));
  print_field("burial", event_text(ind_event(r, kIndBurial)));
  uint16_t parents = ind_parents_mrin(r);
  std::string parents_text = family_text(parents);
  if (parents != 0 && parents <= family_records()) {
    MarriageRecord m = family(parents);
    parents_text += ": " + person_text(mar_husband(m)) + " and " + person_text(mar_wife(m));
  }
  print_field("parents", parents_text);
  print_field("next sibling", person_text(ind_next_sibling(r)));
  Chain marriages = marriages_of(rin, r);
  if (marriages.links.empty()) print_field("family", marriages.end.empty() ? "none" : "(" + marriages.end + ")");
  for (size_t i = 0; i < marriages.links.size(); ++i) {
    uint16_t mrin = marriages.links[i];
    MarriageRecord m = family(mrin);
    uint16_t spouse = mar_husband(m) == rin ? mar_wife(m) : mar_husband(m);
    std::string text = family_text(mrin) + ", spouse " + person_text(spouse);
    if (i + 1 == marriages.links.size() && !marriages.end.empty()) text += " (" + marriages.end + ")";
    print_field("family", text);
  }
  Chain notes = note_chain(ind_first_note(r));
  print_field("note records", notes.links.empty() && notes.end.empty() ? "none" : chain_text(notes));
  host_puts(kStdout, "notes:\n");
  read_note_chain(ind_first_note(r), print_note_line, nullptr);
}

void show_family(uint16_t mrin) {
  MarriageRecord m = family(mrin);
  print_field("mrin", std::to_string(mrin));
  print_field("husband", person_text(mar_husband(m)));
  print_field("wife", person_text(mar_wife(m)));
  print_field("marriage", event_text(mar_marriage(m)));
  print_field("status", marriage_deleted(m) ? "deleted" : marriage_divorced(m) ? "divorced" : "");
  print_field("husband's next family", family_text(mar_husband_next_mrin(m)));
  print_field("wife's next family", family_text(mar_wife_next_mrin(m)));
  Chain children = follow(mar_first_child(m), individual_records(),
                          [](uint16_t rin) { return ind_next_sibling(individual(rin)); });
  for (uint16_t child : children.links) print_field("child", person_text(child));
  if (!children.end.empty()) print_field("child", "(" + children.end + ")");
}

void show_note_records(uint16_t rin) {
  IndividualRecord r = individual(rin);
  print_field("rin", std::to_string(rin));
  print_field("name", full_name(r, rin));
  Chain chain = note_chain(ind_first_note(r));
  print_field("note records", chain.links.empty() && chain.end.empty() ? "none" : chain_text(chain));
  // Each record with the lines that end in it (a line may begin in the
  // record before), decoded as read_note_chain decodes the chain.
  NoteDecoder decoder;
  for (size_t i = 0; i < chain.links.size(); ++i) {
    NoteRecord record;
    size_t stored = read_record(&database.notes, chain.links[i], record.bytes, kNoteSize);
    bool last = i + 1 == chain.links.size();
    host_printf(kStdout, "record %u: next %u%s\n", chain.links[i], note_next(record),
                stored < kNoteSize ? " (beyond the end of NOTES2.DAT: read as zeros)" : "");
    decode_note_record(&decoder, note_body(record), last, print_note_line, nullptr);
  }
}

int show_names_holding(const std::string& text) {
  std::string wanted = capitals(text);
  int found = 0;
  for (uint32_t rin = 1; rin <= individual_records(); ++rin) {
    IndividualRecord r = individual(static_cast<uint16_t>(rin));
    std::string name = full_name(r, static_cast<uint16_t>(rin));
    // The name without the "-Rin" the name form ends with, so a number
    // searched for is not found in every Rin that holds its digits.
    std::string words = name.substr(0, name.size() - 1 - std::to_string(rin).size());
    if (capitals(words).find(wanted) == std::string::npos) continue;
    host_printf(kStdout, "Rin %u, %s%s\n", rin, name.c_str(), individual_deleted(r) ? " (deleted)" : "");
    ++found;
  }
  return found;
}
