// The builder's layout: links resolved, note chains placed, the files' bytes.
#include "tools/db_layout.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "dbase/note_writer.h"
#include "dbase/record_writer.h"

namespace {

// Links that the description leaves implicit: children chains and their
// parents, and each spouse's first marriage.
std::string resolve_links(Description* d) {
  std::set<uint16_t> parents_given;
  for (FamilyEntry& f : d->families) {
    if (f.children.empty()) continue;
    put_u16(f.rec.data(), kMarFirstChild, f.children[0]);
    for (size_t i = 0; i < f.children.size(); ++i) {
      auto it = d->person_at.find(f.children[i]);
      if (it == d->person_at.end()) {
        return at_line(f.line, "child " + std::to_string(f.children[i]) + " of family " +
                                   std::to_string(f.mrin) + " is not a person of the description");
      }
      PersonEntry& c = d->persons[it->second];
      put_u16(c.rec.data(), kIndNextSibling, i + 1 < f.children.size() ? f.children[i + 1] : 0);
      // The first family that lists a child is its parents' family.
      if (!c.parents_set && !parents_given.count(c.rin)) {
        put_u16(c.rec.data(), kIndParentsMrin, f.mrin);
        parents_given.insert(c.rin);
      }
    }
  }
  std::set<uint16_t> own_given;
  for (const FamilyEntry& f : d->families) {
    for (size_t off : {size_t(kMarHusband), size_t(kMarWife)}) {
      uint16_t rin = get_u16(f.rec.data(), off);
      auto it = d->person_at.find(rin);
      if (rin == 0 || it == d->person_at.end()) continue;
      PersonEntry& p = d->persons[it->second];
      if (!p.own_set && !own_given.count(rin)) {
        put_u16(p.rec.data(), kIndOwnMrin, f.mrin);
        own_given.insert(rin);
      }
    }
  }
  return "";
}

struct PlacedChain {
  uint16_t rin;
  std::vector<uint16_t> records;
  std::vector<std::array<uint8_t, kNoteBodySize>> bodies;
};

// Chooses the records of every note text: those named by `notes chain`, else
// fresh ones from record 2 up, skipping every record the description names.
std::string place_note_chains(Description* d, std::vector<PlacedChain>* placed) {
  std::set<uint16_t> named;
  std::map<uint16_t, const ChainEntry*> chain_of;
  for (const ChainEntry& c : d->chains) {
    if (!d->person_at.count(c.rin)) {
      return at_line(c.line, "notes chain for Rin " + std::to_string(c.rin) +
                                 ", which is not a person of the description");
    }
    chain_of[c.rin] = &c;
    named.insert(c.records.begin(), c.records.end());
  }
  named.insert(d->reuse.begin(), d->reuse.end());
  for (const NoteRecordEntry& r : d->note_records) named.insert(r.record);
  uint32_t next_free = 2;
  for (PersonEntry& p : d->persons) {
    PlacedChain chain;
    chain.rin = p.rin;
    chain.bodies = split_note_stream(encode_note_stream(p.note_lines));
    auto given = chain_of.find(p.rin);
    if (given != chain_of.end()) {
      const ChainEntry& c = *given->second;
      if (chain.bodies.size() > c.records.size()) {
        return at_line(c.line, "the note text of Rin " + std::to_string(p.rin) + " needs " +
                                   std::to_string(chain.bodies.size()) + " records, the chain lists " +
                                   std::to_string(c.records.size()));
      }
      chain.records = c.records;
      // Listed records beyond the text are part of the chain with empty bodies.
      chain.bodies.resize(c.records.size(), std::array<uint8_t, kNoteBodySize>{});
    } else {
      for (size_t i = 0; i < chain.bodies.size(); ++i) {
        while (named.count(static_cast<uint16_t>(next_free))) ++next_free;
        if (next_free > kMaxRecord) return at_line(p.note_line, "the notes file is full");
        chain.records.push_back(static_cast<uint16_t>(next_free++));
      }
    }
    if (chain.records.empty()) continue;
    // An explicit first_note= wins: the text is still stored, but the
    // person points where the description says.
    if (!p.first_note_set) put_u16(p.rec.data(), kIndFirstNote, chain.records[0]);
    placed->push_back(chain);
  }
  return "";
}

// The header as given, or the owning program's count (record_writer.h).
void write_header(std::vector<uint8_t>* file, FileId f, const HeaderEntry& h, uint32_t records) {
  if (!h.set) {
    compose_header(header_count_for(kRecordSizes[f], records), file->data(), kRecordSizes[f]);
    return;
  }
  for (size_t i = 0; i < h.bytes.size() && i < file->size(); ++i) (*file)[i] = h.bytes[i];
}

}  // namespace

std::string lay_out_database(Description* d, DatabaseImages* img) {
  std::string err = resolve_links(d);
  if (!err.empty()) return err;
  std::vector<PlacedChain> chains;
  err = place_note_chains(d, &chains);
  if (!err.empty()) return err;

  // How many records each file holds: header, every record named, `records`.
  uint32_t total[kFileCount] = {1, 1, 1, 2};
  auto need = [&](FileId f, uint32_t n) {
    if (n + 1 > total[f]) total[f] = n + 1;
  };
  for (const PersonEntry& p : d->persons) need(kIndiv, p.rin);
  for (const FamilyEntry& f : d->families) need(kMarr, f.mrin);
  need(kName, static_cast<uint32_t>(d->names.size()));
  for (const PlacedChain& c : chains) {
    for (uint16_t r : c.records) need(kNotes, r);
  }
  for (uint16_t r : d->reuse) need(kNotes, r);
  for (const NoteRecordEntry& r : d->note_records) need(kNotes, r.record);
  for (const RawEntry& r : d->raws) need(r.file, r.record);
  for (int f = 0; f < kFileCount; ++f) {
    if (d->min_records[f] > total[f]) total[f] = d->min_records[f];
    img->file[f].assign(size_t(total[f]) * kRecordSizes[f], 0);
  }

  for (int f = 0; f < kFileCount; ++f) {
    write_header(&img->file[f], static_cast<FileId>(f), d->headers[f], total[f]);
  }
  for (const PersonEntry& p : d->persons) {
    std::copy(p.rec.begin(), p.rec.end(), img->record(kIndiv, p.rin));
  }
  for (const FamilyEntry& f : d->families) {
    std::copy(f.rec.begin(), f.rec.end(), img->record(kMarr, f.mrin));
  }
  for (size_t i = 0; i < d->names.size(); ++i) {
    compose_name(d->names[i].data(), d->names[i].size(), img->record(kName, static_cast<uint32_t>(i + 1)));
  }
  // The reuse chain first, so that a record also named by a note chain keeps
  // that chain's text (a record on two chains).
  put_u16(img->record(kNotes, 1), kNoteNext, d->reuse.empty() ? 0 : d->reuse[0]);
  for (size_t i = 0; i < d->reuse.size(); ++i) {
    uint8_t* r = img->record(kNotes, d->reuse[i]);
    std::fill(r + kNoteBody, r + kNoteSize, 0);
    put_u16(r, kNoteNext, i + 1 < d->reuse.size() ? d->reuse[i + 1] : 0);
  }
  for (const PlacedChain& c : chains) {
    for (size_t i = 0; i < c.records.size(); ++i) {
      uint8_t* r = img->record(kNotes, c.records[i]);
      std::copy(c.bodies[i].begin(), c.bodies[i].end(), r + kNoteBody);
      put_u16(r, kNoteNext, i + 1 < c.records.size() ? c.records[i + 1] : 0);
    }
  }
  for (const NoteRecordEntry& n : d->note_records) {
    uint8_t* r = img->record(kNotes, n.record);
    if (n.has_next) put_u16(r, kNoteNext, n.next);
    if (n.has_body) {
      std::fill(r + kNoteBody, r + kNoteSize, 0);
      std::copy(n.body.begin(), n.body.end(), r + kNoteBody);
    }
  }
  for (const RawEntry& raw : d->raws) {
    std::copy(raw.bytes.begin(), raw.bytes.end(), img->record(raw.file, raw.record) + raw.offset);
  }
  for (int f = 0; f < kFileCount; ++f) {
    if (d->sizes[f].set) img->file[f].resize(d->sizes[f].bytes, 0);
  }
  return "";
}
