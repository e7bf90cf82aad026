// Decodes the four database files of a folder into plain values for tests:
// counts, raw records, names, families, note chains and the reuse chain.
#include "testing/database_reader.h"

#include <algorithm>
#include <filesystem>

#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "testing/whole_file.h"

namespace {

// Record n of a file image; the part beyond the end of the file is zeros.
std::vector<uint8_t> record_of(const std::vector<uint8_t>& file, size_t size, uint32_t n) {
  std::vector<uint8_t> rec(size, 0);
  size_t start = size_t(n) * size;
  for (size_t i = 0; i < size && start + i < file.size(); ++i) rec[i] = file[start + i];
  return rec;
}

std::vector<std::vector<uint8_t>> whole_records(const std::vector<uint8_t>& file, size_t size) {
  std::vector<std::vector<uint8_t>> out;
  for (size_t at = 0; at + size <= file.size(); at += size) {
    out.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + size));
  }
  return out;
}

void collect_line(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}


DecodedEvent decode_event(const DecodedDatabase& db, const uint8_t* event) {
  DecodedEvent e;
  for (int i = 0; i < 4; ++i) e.date[i] = event[kEvtDate + i];
  for (int level = 1; level <= 4; ++level) {
    e.place_records[level - 1] = event_place(event, level);
    e.places[level - 1] = db.name_text(e.place_records[level - 1]);
  }
  return e;
}

const std::vector<uint8_t>* record_in(const std::vector<std::vector<uint8_t>>& records, uint32_t n) {
  return n < records.size() ? &records[n] : nullptr;
}

}  // namespace

std::string DecodedEvent::place_text() const {
  return places[0] + "," + places[1] + "," + places[2] + "," + places[3];
}

std::string DecodedDatabase::name_text(uint16_t name_record) const {
  if (name_record == 0 || name_record >= name.size()) return "";
  const std::vector<uint8_t>& r = name[name_record];
  std::string text;
  for (size_t i = kNameText; i < kNameSize && r[i] != 0; ++i) text += static_cast<char>(r[i]);
  return text;
}

DecodedPerson DecodedDatabase::person(uint16_t rin) const {
  DecodedPerson p;
  p.rin = rin;
  const std::vector<uint8_t>* r = rin == 0 ? nullptr : record_in(indiv, rin);
  if (!r) return p;
  const uint8_t* b = r->data();
  p.in_file = true;
  p.surname = get_u16(b, kIndSurname);
  p.given1 = get_u16(b, kIndGiven1);
  p.given2 = get_u16(b, kIndGiven2);
  p.given3 = get_u16(b, kIndGiven3);
  for (uint16_t g : {p.given1, p.given2, p.given3}) {
    if (g == 0) continue;
    if (!p.name.empty()) p.name += " ";
    p.name += name_text(g);
  }
  if (p.surname != 0) p.name += (p.name.empty() ? "/" : " /") + name_text(p.surname) + "/";
  p.sex = b[kIndSex];
  p.birth = decode_event(*this, b + kIndBirth);
  p.christening = decode_event(*this, b + kIndChristening);
  p.death = decode_event(*this, b + kIndDeath);
  p.burial = decode_event(*this, b + kIndBurial);
  p.next_sibling = get_u16(b, kIndNextSibling);
  p.own_mrin = get_u16(b, kIndOwnMrin);
  p.parents_mrin = get_u16(b, kIndParentsMrin);
  p.first_note = get_u16(b, kIndFirstNote);
  return p;
}

DecodedFamily DecodedDatabase::family(uint16_t mrin) const {
  DecodedFamily f;
  f.mrin = mrin;
  const std::vector<uint8_t>* r = mrin == 0 ? nullptr : record_in(marr, mrin);
  if (!r) return f;
  const uint8_t* b = r->data();
  f.in_file = true;
  f.husband = get_u16(b, kMarHusband);
  f.wife = get_u16(b, kMarWife);
  f.first_child = get_u16(b, kMarFirstChild);
  f.marriage = decode_event(*this, b + kMarMarriage);
  f.husband_next = get_u16(b, kMarHusbandNextMrin);
  f.wife_next = get_u16(b, kMarWifeNextMrin);
  f.status = b[kMarStatus];
  VisitedRecords visited;
  for (uint16_t c = f.first_child; c != 0 && visited.mark(c); c = person(c).next_sibling) {
    f.children.push_back(c);
    if (f.children.size() > indiv.size()) break;
  }
  return f;
}

uint16_t header_count(const std::vector<uint8_t>& file) {
  return parse_record_count(file.data(), std::min<size_t>(file.size(), 12));
}

DecodedNotes decode_note_chain(const std::vector<uint8_t>& notes_file, uint16_t first) {
  DecodedNotes out;
  NoteDecoder decoder;
  VisitedRecords visited;
  size_t limit = std::max<size_t>(notes_file.size() / kNoteSize, 1);
  for (uint16_t r = first; r != 0;) {
    if (!visited.mark(r)) {
      out.looped = true;
      break;
    }
    if (out.records.size() >= limit) break;
    out.records.push_back(r);
    std::vector<uint8_t> rec = record_of(notes_file, kNoteSize, r);
    uint16_t next = get_u16(rec.data(), kNoteNext);
    // A walk cut short by a loop still ends the last line it decoded.
    bool last = next == 0 || visited.seen(next) || out.records.size() >= limit;
    decode_note_record(&decoder, rec.data() + kNoteBody, last, collect_line, &out.lines);
    r = next;
  }
  return out;
}

bool read_database(const std::string& dir, DecodedDatabase* out, std::string* error) {
  *out = DecodedDatabase();
  const char* names[4] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};
  std::vector<uint8_t> files[4];
  for (int f = 0; f < 4; ++f) {
    std::string path = (std::filesystem::path(dir) / names[f]).string();
    if (!std::filesystem::exists(path)) {
      *error = "missing " + path;
      return false;
    }
    files[f] = read_file_bytes(path);
  }
  out->indiv_bytes = files[0].size();
  out->marr_bytes = files[1].size();
  out->name_bytes = files[2].size();
  out->notes_bytes = files[3].size();
  out->indiv_count = header_count(files[0]);
  out->marr_count = header_count(files[1]);
  out->notes_count = header_count(files[3]);
  out->indiv = whole_records(files[0], kIndividualSize);
  out->marr = whole_records(files[1], kMarriageSize);
  out->name = whole_records(files[2], kNameSize);
  out->notes = whole_records(files[3], kNoteSize);
  out->indiv_records = static_cast<uint32_t>(out->indiv.size());
  out->marr_records = static_cast<uint32_t>(out->marr.size());
  out->name_records = static_cast<uint32_t>(out->name.size());
  out->notes_records = static_cast<uint32_t>(out->notes.size());

  // The reuse chain: from the first word of record 1, bounded like a notes chain.
  VisitedRecords visited;
  uint16_t r = get_u16(record_of(files[3], kNoteSize, 1).data(), kNoteNext);
  while (r != 0) {
    if (!visited.mark(r)) {
      out->reuse_looped = true;
      break;
    }
    if (out->reuse_chain.size() >= out->notes.size()) break;
    out->reuse_chain.push_back(r);
    r = get_u16(record_of(files[3], kNoteSize, r).data(), kNoteNext);
  }

  for (uint32_t rin = 1; rin < out->indiv.size(); ++rin) {
    uint16_t first = get_u16(out->indiv[rin].data(), kIndFirstNote);
    if (first != 0) out->notes_of[static_cast<uint16_t>(rin)] = decode_note_chain(files[3], first);
  }
  return true;
}
