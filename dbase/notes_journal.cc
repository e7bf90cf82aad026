// The notes import's rollback journal: its format, writing it before the
// import's first write, and repairing the database from it at the next start.
//
// NOTES2.JNL (all numbers little-endian), version 2:
//   off  width  field
//   0    8      magic "GNNOTJNL"
//   8    u16    version, 2
//   10   u16    kind: 1 a notes import (GNMEMOS), 2 a notes repair
//               (gncheck --fix-notes); another kind is refused like another
//               version
//   12   u16    Rin whose notes the import stores (0 for a repair)
//   14   u64    length of INDIV2.DAT before the writes
//   22   u64    length of NOTES2.DAT before the writes
//   30   u32    number of regions
//   34   u32    length of the whole journal, checksum included
//   38   ...    the regions, in the order of the writes:
//          off    width  field
//          0      u8     file: 1 INDIV2.DAT, 2 NOTES2.DAT
//          1      u64    offset in that file
//          9      u32    L, bytes written there
//          13     u32    P (<= L), bytes of the before-image; the last L - P
//                        bytes of the region lay beyond the file's original
//                        end (absent)
//          17     P      before-image: what the file held just before this
//                        write (earlier writes of the import included)
//          17+P   L      after-image: the bytes the import writes
//   n-4  u32    CRC-32 (IEEE 802.3) of bytes 0 .. n-5
// Version 1, written before the kind was stored, is the same without the
// kind field (everything from the Rin on lies 2 bytes earlier) and is always
// an import's; it is still read, so that a journal left by an earlier build
// is repaired.
// A journal that is short, lacks the magic, or fails its checksum was torn
// while it was written; it is written and synced before the first database
// write, so the database was not touched then.
//
// The after-images are kept whole (not only a checksum of them), so that the
// repair can tell, byte by byte, the old bytes, the new ones and a torn mix
// of the two from anything another program may have written since.
//
// Repair at the next start: when every write had been made, the new notes are
// kept (only the journal's removal was missing); otherwise every before-image
// is put back, last write first, both files are cut back to their original
// lengths, and both are synced. Stopped again while it repairs, the repair
// finds the same mix and simply runs again.
#include "dbase/notes_journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"

const char kNotesJournalName[] = "NOTES2.JNL";

namespace {

const char kMagic[8] = {'G', 'N', 'N', 'O', 'T', 'J', 'N', 'L'};
const uint16_t kVersion = 2;
const uint16_t kVersionWithoutKind = 1;
const size_t kHeaderSize = 38;  // version 1: 36
const size_t kRegionHead = 17;
const size_t kChecksumSize = 4;

// A little-endian field (record_layout.h's coder) at the end of `out`.
void append_le(std::vector<uint8_t>* out, uint64_t value, size_t width) {
  out->resize(out->size() + width);
  put_le(out->data(), out->size() - width, value, width);
}

// CRC-32 (the polynomial of zip and PNG, reflected), sixteen bytes a step:
// row k of the table is the CRC of a byte followed by k zero bytes, so the
// sixteen rows together take four words at once (16 KiB of table; measured
// fewer instructions than eight rows). Made when the program is compiled.
using CrcTable = std::array<std::array<uint32_t, 256>, 16>;
constexpr CrcTable kCrcTable = [] {
  CrcTable t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (size_t k = 1; k < 16; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}();

// Four bytes as a little-endian number: one load where the machine is
// little-endian, as the hosts we build for are.
uint32_t get_u32_le(const uint8_t* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
#else
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
#endif
}

}  // namespace

uint32_t journal_crc32(const uint8_t* data, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const uint8_t* p = data + i;
    // The CRC so far meets the first word; the other twelve bytes are looked
    // up as they are (a byte load each, fewer instructions than a shift).
    const uint32_t low = c ^ get_u32_le(p);
    c = kCrcTable[15][low & 0xFF] ^ kCrcTable[14][(low >> 8) & 0xFF] ^ kCrcTable[13][(low >> 16) & 0xFF] ^
        kCrcTable[12][low >> 24] ^ kCrcTable[11][p[4]] ^ kCrcTable[10][p[5]] ^ kCrcTable[9][p[6]] ^
        kCrcTable[8][p[7]] ^ kCrcTable[7][p[8]] ^ kCrcTable[6][p[9]] ^ kCrcTable[5][p[10]] ^
        kCrcTable[4][p[11]] ^ kCrcTable[3][p[12]] ^ kCrcTable[2][p[13]] ^ kCrcTable[1][p[14]] ^
        kCrcTable[0][p[15]];
  }
  for (; i < n; ++i) c = kCrcTable[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

// ---- the database files ----

DatabaseFile* target_file(JournalTarget t) {
  return t == kJournalIndiv ? &database.indiv : &database.notes;
}

int64_t original_length(const NotesJournal& j, JournalTarget t) {
  return t == kJournalIndiv ? j.indiv_length : j.notes_length;
}

bool write_span(HostFile* f, int64_t offset, const uint8_t* bytes, size_t n) {
  return f != nullptr && host.seek(f, offset) && (n == 0 || host.write(f, bytes, n)) &&
         host.flush(f);
}

}  // namespace

bool sync_database_files() {
  bool ok = host.sync(database.notes.file);
  return host.sync(database.indiv.file) && ok;
}

int64_t length_after_writes(const std::vector<JournalRegion>& regions, JournalTarget file, int64_t length) {
  for (const JournalRegion& r : regions) {
    if (r.file == file) length = std::max<int64_t>(length, r.offset + static_cast<int64_t>(r.after.size()));
  }
  return length;
}

std::string notes_journal_path(const std::string& data_dir) { return data_dir + kNotesJournalName; }

namespace {

// The bytes of one file that earlier writes of the import cover, as spans
// that do not overlap, each with the write that is the last to cover it:
// start -> (end, index of the region). Painting a region over it and reading
// what lies under a region cost a look-up and the spans met, so the
// before-images of n regions take n log n, not n * n.
struct PaintedSpan {
  int64_t end;
  size_t region;
};
using PaintedSpans = std::map<int64_t, PaintedSpan>;

// Copies into `before` (the region's bytes from `offset`) every byte that an
// earlier write covers, from that write's after-image.
void copy_painted(const PaintedSpans& spans, const std::vector<JournalRegion>& regions, int64_t offset,
                  std::vector<uint8_t>* before) {
  const int64_t end = offset + static_cast<int64_t>(before->size());
  auto it = spans.upper_bound(offset);
  if (it != spans.begin() && std::prev(it)->second.end > offset) --it;
  for (; it != spans.end() && it->first < end; ++it) {
    const JournalRegion& w = regions[it->second.region];
    const int64_t from = std::max(it->first, offset), to = std::min(it->second.end, end);
    std::copy(w.after.begin() + (from - w.offset), w.after.begin() + (to - w.offset),
              before->begin() + (from - offset));
  }
}

// Region `index` covers [start, end) from now on.
void paint(PaintedSpans* spans, int64_t start, int64_t end, size_t index) {
  if (start >= end) return;
  auto it = spans->lower_bound(start);
  if (it != spans->begin() && std::prev(it)->second.end > start) {
    // A span that begins before this one keeps its head, and its tail when
    // it reaches past this one's end (no span then begins in between).
    PaintedSpan& head = std::prev(it)->second;
    const PaintedSpan whole = head;
    head.end = start;
    if (whole.end > end) it = spans->emplace_hint(it, end, whole);
  }
  while (it != spans->end() && it->first < end) {
    if (it->second.end > end) spans->emplace(end, it->second);
    it = spans->erase(it);
  }
  spans->emplace(start, PaintedSpan{end, index});
}

// True when two regions of one file share a byte: their spans sorted, each
// checked against the furthest end before it. A file's spans lie in their
// own band of numbers (offsets stay below 2^40), so one sort of plain pairs
// serves both files.
bool any_regions_overlap(const std::vector<JournalRegion>& regions) {
  std::vector<std::pair<int64_t, int64_t>> spans;
  spans.reserve(regions.size());
  for (const JournalRegion& r : regions) {
    if (r.after.empty()) continue;
    const int64_t band = r.file == kJournalIndiv ? 0 : int64_t{1} << 50;
    spans.emplace_back(band + r.offset, band + r.offset + static_cast<int64_t>(r.after.size()));
  }
  // The plan writes the records in file order and the file's header and
  // reuse anchor last: the sorted run it begins with is kept, the rest sorted
  // and merged into it. (A plain quicksort took the worst pivots on such a
  // list and fell back to its heap sort, 1.2 M at 3,732 writes.)
  const auto run_end = std::is_sorted_until(spans.begin(), spans.end());
  std::sort(run_end, spans.end());
  std::inplace_merge(spans.begin(), run_end, spans.end());
  for (size_t k = 1; k < spans.size(); ++k) {
    if (spans[k].first < spans[k - 1].second) return true;
    spans[k].second = std::max(spans[k].second, spans[k - 1].second);
  }
  return false;
}

}  // namespace

void take_before_images(NotesJournal* j) {
  j->indiv_length = std::max<int64_t>(0, host.length(database.indiv.file));
  j->notes_length = std::max<int64_t>(0, host.length(database.notes.file));
  // Most imports write each byte once: then every before-image is the
  // file's own bytes, and no spans need painting.
  const bool overlapping = any_regions_overlap(j->regions);
  PaintedSpans painted[2];  // INDIV2.DAT, NOTES2.DAT
  for (size_t i = 0; i < j->regions.size(); ++i) {
    JournalRegion& r = j->regions[i];
    int64_t original = original_length(*j, r.file);
    size_t present = r.offset >= original
                         ? 0
                         : static_cast<size_t>(std::min<int64_t>(original - r.offset, r.after.size()));
    r.before.resize(present);  // a short read (not expected) reads as zeros
    read_at(target_file(r.file)->file, r.offset, r.before.data(), present);
    if (!overlapping) continue;
    // An earlier write of the same import to the same bytes is what this
    // write overwrites, so undoing the writes last-first restores the file.
    PaintedSpans& spans = painted[r.file == kJournalIndiv ? 0 : 1];
    copy_painted(spans, j->regions, r.offset, &r.before);
    paint(&spans, r.offset, r.offset + static_cast<int64_t>(r.after.size()), i);
  }
}

std::vector<uint8_t> encode_notes_journal(const NotesJournal& j) {
  size_t whole = kHeaderSize + kChecksumSize;
  for (const JournalRegion& r : j.regions) whole += kRegionHead + r.before.size() + r.after.size();
  std::vector<uint8_t> out;
  out.reserve(whole);  // made once: the journal may hold megabytes
  out.assign(kMagic, kMagic + sizeof kMagic);
  append_le(&out, kVersion, 2);
  append_le(&out, j.kind, 2);
  append_le(&out, j.rin, 2);
  append_le(&out, static_cast<uint64_t>(j.indiv_length), 8);
  append_le(&out, static_cast<uint64_t>(j.notes_length), 8);
  append_le(&out, j.regions.size(), 4);
  append_le(&out, 0, 4);  // the whole length, set below
  for (const JournalRegion& r : j.regions) {
    out.push_back(r.file);
    append_le(&out, static_cast<uint64_t>(r.offset), 8);
    append_le(&out, r.after.size(), 4);
    append_le(&out, r.before.size(), 4);
    out.insert(out.end(), r.before.begin(), r.before.end());
    out.insert(out.end(), r.after.begin(), r.after.end());
  }
  put_le(out.data(), 34, out.size() + kChecksumSize, 4);
  append_le(&out, journal_crc32(out.data(), out.size()), 4);
  return out;
}

JournalDecode decode_notes_journal(const std::vector<uint8_t>& bytes, NotesJournal* j) {
  *j = NotesJournal{};
  const size_t n = bytes.size();
  if (n < 10 || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin())) return kJournalTorn;
  // The version is read before the checksum: a later format may check itself
  // differently, and must then be left alone rather than taken as torn.
  const uint64_t version = get_le(bytes.data(), 8, 2);
  if (version != kVersion && version != kVersionWithoutKind) return kJournalVersion;
  // From the Rin on, version 1 lies 2 bytes earlier (it has no kind field).
  const size_t shift = version == kVersion ? 0 : 2;
  const size_t header = kHeaderSize - shift;
  if (n < header + kChecksumSize) return kJournalTorn;
  if (get_le(bytes.data(), 34 - shift, 4) != n || get_le(bytes.data(), n - 4, 4) != journal_crc32(bytes.data(), n - 4)) {
    return kJournalTorn;
  }
  // A kind this program does not know, whole and checked: left alone.
  const uint64_t kind = shift ? uint64_t{kJournalImport} : get_le(bytes.data(), 10, 2);
  if (kind != kJournalImport && kind != kJournalRepair) return kJournalVersion;
  j->kind = static_cast<JournalKind>(kind);
  j->rin = static_cast<uint16_t>(get_le(bytes.data(), 12 - shift, 2));
  j->indiv_length = static_cast<int64_t>(get_le(bytes.data(), 14 - shift, 8));
  j->notes_length = static_cast<int64_t>(get_le(bytes.data(), 22 - shift, 8));
  uint64_t count = get_le(bytes.data(), 30 - shift, 4);
  size_t at = header;
  const size_t end = n - kChecksumSize;
  for (uint64_t i = 0; i < count; ++i) {
    if (end - at < kRegionHead) return kJournalVersion;
    JournalRegion r;
    uint8_t file = bytes[at];
    uint64_t offset = get_le(bytes.data(), at + 1, 8);
    uint64_t length = get_le(bytes.data(), at + 9, 4);
    uint64_t present = get_le(bytes.data(), at + 13, 4);
    at += kRegionHead;
    // A journal whose checksum holds but whose fields do not fit was not
    // written by this program: it is left alone like an unknown format.
    if ((file != kJournalIndiv && file != kJournalNotes) || offset > (1ull << 40) || present > length ||
        end - at < present + length) {
      return kJournalVersion;
    }
    r.file = static_cast<JournalTarget>(file);
    r.offset = static_cast<int64_t>(offset);
    r.before.assign(bytes.begin() + at, bytes.begin() + at + present);
    at += present;
    r.after.assign(bytes.begin() + at, bytes.begin() + at + length);
    at += length;
    j->regions.push_back(std::move(r));
  }
  if (at != end || j->indiv_length < 0 || j->notes_length < 0) return kJournalVersion;
  return kJournalGood;
}

JournalWrite write_notes_journal(const std::string& data_dir, const NotesJournal& j) {
  std::string path = notes_journal_path(data_dir);
  std::vector<uint8_t> bytes = encode_notes_journal(j);
  // The journal's own name, made exactly as spelled in the data folder, never
  // through a link (one there is replaced, its target untouched); it is
  // written in place by the journal's own rules.
  HostFile* f = host_open_own(path, kOpenCreate, kBinary);
  if (f == nullptr) return kJournalNotWritten;
  // One write, so that a stop can tear the journal only in one place.
  if (!host.write(f, bytes.data(), bytes.size())) {
    host.close(f);
    host.remove(path.c_str());
    return kJournalNotWritten;
  }
  // A sync that fails says nothing sure of what is on disk: the journal is
  // left for the next start to judge, as after a crash (it then finds the
  // database untouched), never removed on a guess.
  bool synced = host.sync(f);
  synced = host.close(f) && synced;
  synced = synced && host.sync_dir_of(path.c_str());
  return synced ? kJournalWritten : kJournalNotConfirmed;
}

JournalRemoval remove_notes_journal(const std::string& data_dir) {
  std::string path = notes_journal_path(data_dir);
  if (!host.remove(path.c_str())) return kJournalNotRemoved;
  return host.sync_dir_of(path.c_str()) ? kJournalRemoved : kJournalRemovalNotConfirmed;
}

bool apply_journal_writes(const NotesJournal& j) {
  for (const JournalRegion& r : j.regions) {
    if (!write_span(target_file(r.file)->file, r.offset, r.after.data(), r.after.size())) return false;
  }
  return true;
}

JournalSequence write_through_journal(const std::string& data_dir, NotesJournal* journal) {
  take_before_images(journal);
  HostSignalHold hold;
  JournalWrite journal_written = write_notes_journal(data_dir, *journal);
  if (journal_written == kJournalNotWritten) return kSequenceNoJournal;
  if (journal_written == kJournalNotConfirmed) return kSequenceNotConfirmed;
  if (!apply_journal_writes(*journal)) return kSequenceWriteFailed;
  if (!sync_database_files()) return kSequenceNotConfirmed;
  switch (remove_notes_journal(data_dir)) {
    case kJournalRemoved:
      return kSequenceDone;
    case kJournalNotRemoved:
      return kSequenceJournalKept;
    case kJournalRemovalNotConfirmed:
      break;
  }
  return kSequenceRemovalNotConfirmed;
}

namespace {

// What the import may have left in one byte of a database file.
struct ByteStates {
  std::vector<uint8_t> values;  // the original byte and every planned one
  bool absent = false;          // beyond the original end: may still be
                                // missing, or a 0 where a later write left a gap
  uint8_t original = 0;         // valid when !absent
  uint8_t final = 0;            // what the last write puts there
};

enum FilesState { kUntouchedOrPartly, kAllWritten, kChangedSince };

// Checks, byte by byte, that every region of the journal holds its
// before-image, its after-image or a mix of them (a torn write), that the
// file lengths lie between the original and the planned ones, and that what
// lies beyond the original end outside the regions is still a gap of zeros.
FilesState check_files(const NotesJournal& j, std::string* why) {
  bool all_written = true;
  for (JournalTarget t : {kJournalIndiv, kJournalNotes}) {
    std::map<int64_t, ByteStates> bytes;
    const int64_t planned_end = length_after_writes(j.regions, t, original_length(j, t));
    for (const JournalRegion& r : j.regions) {
      if (r.file != t) continue;
      for (size_t k = 0; k < r.after.size(); ++k) {
        auto found = bytes.find(r.offset + static_cast<int64_t>(k));
        ByteStates& b = bytes[r.offset + static_cast<int64_t>(k)];
        if (found == bytes.end()) {  // the first write here saw the original
          b.absent = k >= r.before.size();
          if (!b.absent) b.original = r.before[k];
          if (!b.absent) b.values.push_back(r.before[k]);
        }
        b.values.push_back(r.after[k]);
        b.final = r.after[k];
      }
    }
    DatabaseFile* db = target_file(t);
    int64_t length = host.length(db->file);
    const int64_t original = original_length(j, t);
    if (length < original || length > planned_end) {
      *why = std::string(db->name) + " has another length";
      return kChangedSince;
    }
    if (length != planned_end) all_written = false;
    std::vector<uint8_t> grown(static_cast<size_t>(length - original));
    grown.resize(read_at(db->file, original, grown.data(), grown.size()));
    for (size_t k = 0; k < grown.size(); ++k) {
      if (grown[k] != 0 && bytes.count(original + static_cast<int64_t>(k)) == 0) {
        *why = std::string(db->name) + " has grown";
        return kChangedSince;
      }
    }
    for (const JournalRegion& r : j.regions) {
      if (r.file != t) continue;
      std::vector<uint8_t> now(r.after.size());  // as much as the file holds
      now.resize(read_at(db->file, r.offset, now.data(), now.size()));
      for (size_t k = 0; k < r.after.size(); ++k) {
        const ByteStates& b = bytes[r.offset + static_cast<int64_t>(k)];
        bool ok;
        if (k >= now.size()) {
          ok = b.absent;
          all_written = false;
        } else {
          ok = std::find(b.values.begin(), b.values.end(), now[k]) != b.values.end() ||
               (b.absent && now[k] == 0);
          if (now[k] != b.final) all_written = false;
        }
        if (!ok) {
          *why = std::string(db->name) + " has changed since";
          return kChangedSince;
        }
      }
    }
  }
  return all_written ? kAllWritten : kUntouchedOrPartly;
}

// Puts every before-image back, last write first, and cuts both files back
// to their original lengths (what lay beyond them was the import's).
bool roll_back(const NotesJournal& j) {
  for (size_t i = j.regions.size(); i-- > 0;) {
    const JournalRegion& r = j.regions[i];
    if (!write_span(target_file(r.file)->file, r.offset, r.before.data(), r.before.size())) return false;
  }
  for (JournalTarget t : {kJournalIndiv, kJournalNotes}) {
    HostFile* f = target_file(t)->file;
    if (f == nullptr) return false;
    if (host.length(f) != original_length(j, t) && !host.truncate(f, original_length(j, t))) return false;
  }
  return sync_database_files();
}

std::string rin_text(const NotesJournal& j) { return "Rin " + std::to_string(j.rin); }

// "notes import" or "notes repair", as the messages name what was stopped.
const char* kind_text(JournalKind kind) {
  return kind == kJournalRepair ? "notes repair" : "notes import";
}

// What a journal's first 12 bytes name, without its checksum (a torn
// journal's too): incomplete when they are fewer or lack the magic; a
// repair's when they say so; else an import's (version 1 has no kind, and
// only an import wrote it; one of a later form is taken as an import's,
// which only GNMEMOS touches).
PendingJournal pending_of_head(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 12 || !std::equal(kMagic, kMagic + sizeof kMagic, bytes.begin())) return kPendingIncomplete;
  const bool repair = get_le(bytes.data(), 8, 2) == kVersion && get_le(bytes.data(), 10, 2) == kJournalRepair;
  return repair ? kPendingRepair : kPendingImport;
}

// The end of a line about a journal that was removed: "." or, when the
// folder's sync failed, that it may come back.
std::string removal_end(JournalRemoval removal) {
  if (removal == kJournalRemoved) return ".\n";
  return std::string(", but its removal could not be confirmed on disk (") + host.error_text() +
         "); if it is back after a crash, the next start judges it again.\n";
}

}  // namespace

JournalRecovery recover_notes_journal(const std::string& data_dir, std::string* line) {
  line->clear();
  std::string path = notes_journal_path(data_dir);
  if (!host.exists(path.c_str())) return kRecoveryNone;
  const std::string left = "NOTES2.JNL of an unfinished notes import left in place: ";

  HostFile* f = host.open(path.c_str(), kOpenRead, kBinary);
  if (f == nullptr) {
    *line = left + "it cannot be read (" + host.error_text() + "); nothing was changed.\n";
    return kRecoveryRefused;
  }
  int64_t size = host.length(f);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, size)));
  bytes.resize(read_at(f, 0, bytes.data(), bytes.size()));
  host.close(f);

  NotesJournal j;
  switch (decode_notes_journal(bytes, &j)) {
    case kJournalTorn: {
      // Cut while it was written, so before the first database write: its
      // writer had written nothing. One too short to name its kind is
      // named as what it is.
      const PendingJournal head = pending_of_head(bytes);
      const std::string what = head == kPendingIncomplete ? std::string("the writer that began it")
                               : std::string("its ") + kind_text(head == kPendingRepair ? kJournalRepair
                                                                                        : kJournalImport);
      JournalRemoval removal = remove_notes_journal(data_dir);
      if (removal == kJournalNotRemoved) {
        *line = "An incomplete NOTES2.JNL (" + what + " had written nothing) was left in place: it cannot be "
                "removed (" + host.error_text() + ").\n";
        return kRecoveryFailed;
      }
      *line = "An incomplete NOTES2.JNL was removed: " + what + " had written nothing" + removal_end(removal);
      return kRecoveryDiscarded;
    }
    case kJournalVersion:
      *line = left + "it is not of a form this GNMEMOS knows; nothing was changed.\n";
      return kRecoveryRefused;
    case kJournalGood:
      break;
  }

  const bool repair = j.kind == kJournalRepair;
  const std::string left_by = std::string("NOTES2.JNL of an unfinished ") + kind_text(j.kind) +
                              " left in place: ";
  std::string why;
  FilesState state = check_files(j, &why);
  if (state == kChangedSince) {
    // Another program has written there since: restoring old bytes now could
    // cross notes, so the files stay as they are for the user to decide.
    *line = left_by + why + (repair ? "" : " (" + rin_text(j) + ")") + "; nothing was changed.\n";
    return kRecoveryRefused;
  }

  HostSignalHold hold;
  JournalRecovery done;
  bool ok;
  if (state == kAllWritten) {
    // Only the removal of the journal was missing: the new notes are whole.
    ok = sync_database_files();
    done = kRecoveryFinished;
  } else {
    ok = roll_back(j);
    done = kRecoveryRolledBack;
  }
  if (!ok) {
    *line = left_by + "restoring the notes failed (" + host.error_text() + "); run " +
            (repair ? "gncheck --fix-notes or GNMEMOS" : "GNMEMOS") + " again.\n";
    return kRecoveryFailed;
  }
  JournalRemoval removal = remove_notes_journal(data_dir);
  if (removal == kJournalNotRemoved) {
    *line = left_by + "the notes were repaired, but it cannot be removed (" + host.error_text() + ").\n";
    return kRecoveryFailed;
  }
  if (repair) {
    *line = done == kRecoveryFinished
                ? "The notes repair had finished; NOTES2.JNL was removed"
                : "An unfinished notes repair was rolled back from NOTES2.JNL: the notes file is as it "
                  "was before the repair";
  } else if (done == kRecoveryFinished) {
    *line = "The notes import of " + rin_text(j) + " had finished; NOTES2.JNL was removed";
  } else {
    *line = "An unfinished notes import of " + rin_text(j) +
            " was rolled back from NOTES2.JNL: the old notes are kept";
  }
  // A rolled-back line says the removal only when it was not confirmed.
  if (done == kRecoveryRolledBack && removal != kJournalRemoved) *line += "; NOTES2.JNL was removed";
  *line += removal_end(removal);
  return done;
}

PendingJournal pending_journal(const std::string& data_dir) {
  std::string path = notes_journal_path(data_dir);
  if (!host.exists(path.c_str())) return kNoPendingJournal;
  // One that cannot be read is left to GNMEMOS, which says why.
  HostFile* f = host.open(path.c_str(), kOpenRead, kBinary);
  if (f == nullptr) return kPendingImport;
  std::vector<uint8_t> head(12);
  head.resize(read_at(f, 0, head.data(), head.size()));
  host.close(f);
  return pending_of_head(head);
}

std::string pending_journal_text(const std::string& data_dir) {
  switch (pending_journal(data_dir)) {
    case kNoPendingJournal:
      return "";
    case kPendingRepair:
      return "NOTES2.JNL shows an unfinished notes repair; run gncheck --fix-notes or GNMEMOS to repair the "
             "notes file.";
    case kPendingIncomplete:
      return "NOTES2.JNL is an incomplete journal, cut before anything was written; GNMEMOS or gncheck "
             "--fix-notes removes it.";
    case kPendingImport:
      break;
  }
  return "NOTES2.JNL shows an unfinished notes import; run GNMEMOS to repair the notes file.";
}

std::string notes_journal_warning(const std::string& data_dir) {
  std::string text = pending_journal_text(data_dir);
  return text.empty() ? text : "Warning: " + text;
}
