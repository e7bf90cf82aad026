// Importing the edited NOTES.TXT into NOTES2.DAT, planned before it is written.
//
// Records for the new text come first from the individual's old chain, then
// from the reuse chain, then from beyond the real end of the file. Old records
// the text no longer needs are cleared and put in front of the reuse chain; an
// empty text gives all of them back and sets first_note to 0. The header's
// record_count (file length / 256 - 1 after the writes) and reuse_head (the
// first word of record 1) are rewritten every time.
//
// Order of writes:
//   1  INDIV2.DAT record Rin with its new first_note   (no notes before)
//   2  the records of the new text, in chain order
//   3  the released records, in chain order
//   4  bytes 0..11 of NOTES2.DAT record 0               (record_count)
//   5  bytes 256..257 of NOTES2.DAT                    (reuse_head)
//   6  INDIV2.DAT record Rin with first_note 0          (empty text only)
// Of an individual record only first_note ever changes.
//
// The writes are made crash-safe by a rollback journal (dbase/notes_journal.h):
// NOTES2.JNL, holding what each write overwrites, is written in one host.write
// and synced (file, then folder) before them, and removed (folder synced)
// after them and a sync of both files. Counted in host.write calls, as the
// tests' fault plan counts, write 1 is the journal and writes 2.. are the
// database writes above, one each. A run stopped in between is repaired at
// the next start (import_recovery.h).
//
// Before the first write the plan is checked: the old chain and the reuse
// chain are followed only as far as they are sound (note_owners.h), must not
// share a record, no planned record may be in another individual's chain, the
// reuse chain left behind must not lead into the new text, and no record above
// 32767 may be needed. A plan that fails writes nothing.
#include "noteedit/notes_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "dbase/note_owners.h"
#include "dbase/note_writer.h"
#include "dbase/notes_journal.h"
#include "dbase/planned_writes.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "noteedit/editor_files.h"
#include "noteedit/editor_settings.h"
#include "noteedit/error_report.h"
#include "noteedit/notes_export.h"
#include "platform/code_page.h"
#include "platform/host.h"

namespace {

const size_t kMaxEditedLine = 79;

void plan_individual(NotesJournal* plan, uint16_t rin, IndividualRecord record, uint16_t first_note) {
  ind_set_first_note(&record, first_note);
  plan_write(&plan->regions, kJournalIndiv, static_cast<int64_t>(rin) * kIndividualSize, record.bytes,
             kIndividualSize);
}

// Planned writes of NOTES2.DAT's record_count and of reuse_head (the first
// word of record 1).
void write_notes_header(uint16_t count, uint16_t reuse_head, NotesJournal* plan) {
  NoteRecord header;
  read_record(&database.notes, 0, &header, kNoteSize);
  format_header_count(header.bytes, count);
  plan_write(&plan->regions, kJournalNotes, 0, header.bytes, 12);
  // A file shorter than two records gets its record 1 whole, so the header's
  // count (which counts record 1) matches the file.
  NoteRecord anchor;
  size_t got = read_record(&database.notes, 1, &anchor, kNoteSize);
  put_u16(anchor.bytes, 0, reuse_head);
  plan_write(&plan->regions, kJournalNotes, kNoteSize, anchor.bytes, got < kNoteSize ? size_t{kNoteSize} : size_t{2});
}

// The reuse chain as it will be after the plan: followed from `head` with the
// planned note records in place of the file's, until 0, a repeat, or a link
// out of the file.
std::vector<uint16_t> reuse_chain_after(const NotesJournal& plan, uint16_t head,
                                        uint32_t first_beyond) {
  // The link each planned write of a whole note record leaves, sorted by
  // record and, for one record, in the order of the writes: the last counts.
  std::vector<std::pair<uint16_t, uint16_t>> planned_next;
  for (const JournalRegion& w : plan.regions) {
    if (w.file == kJournalNotes && w.after.size() == kNoteSize) {
      planned_next.emplace_back(static_cast<uint16_t>(w.offset / kNoteSize), get_u16(w.after.data(), 0));
    }
  }
  // The plan writes its whole records in file order: such a list is only
  // checked (the merge sort cost 0.5 M on it).
  const auto by_record = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(planned_next.begin(), planned_next.end(), by_record))
    std::stable_sort(planned_next.begin(), planned_next.end(), by_record);
  std::vector<uint16_t> chain;
  VisitedRecords visited;
  uint16_t r = head;
  while (note_link_in_file(r, first_beyond) && visited.mark(r)) {
    chain.push_back(r);
    auto p = std::upper_bound(planned_next.begin(), planned_next.end(), r,
                              [](uint16_t record, const auto& w) { return record < w.first; });
    r = p != planned_next.begin() && std::prev(p)->first == r ? std::prev(p)->second : read_note_link(r);
  }
  return chain;
}

}  // namespace

EditedText read_edited_text(EditedFile* file) {
  file->lines.clear();
  file->first_line = 0;
  // Opened for reading only: nothing is written to the edit file. The file
  // the export wrote and the editor was given, exactly as spelled: never a
  // notes.txt of another case.
  HostFile* f = host_open_own("NOTES.TXT", kOpenRead, kText);
  if (!f) return kTextNoFile;
  const bool utf8 = edit_file_in_utf8();
  std::string line;
  int number = 0;
  bool title_found = false;
  HostLineReader reader = host_line_reader(f);
  while (host_read_line(&reader, &line)) {
    ++number;
    if (number == 1 && utf8 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (title_found) {
      file->lines.push_back(line);  // a copy of its length: `line` keeps its room
    } else if (!line.empty()) {
      title_found = true;  // the first line with anything on it is dropped
      file->first_line = number + 1;
    }
  }
  host.close(f);
  if (reader.failed) {
    file->lines.clear();
    return kTextReadFailed;
  }
  return title_found ? kTextRead : kTextNoTitle;
}

namespace {

// "U+20AC (€)"; a C1 control code is named without itself, so a refused
// line never sends a terminal a control sequence.
std::string character_named(uint32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  if (cp >= 0x80 && cp <= 0x9F) return code;
  std::string text = std::string(code) + " (";
  append_utf8(&text, cp);
  return text + ")";
}

// "0xC3 0x28": the byte that is not UTF-8 and the continuation bytes that
// follow it (a sequence's remains), at most four.
std::string bytes_named(const std::string& line, size_t at) {
  std::string text;
  for (size_t i = at; i < line.size() && i < at + 4; ++i) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    if (i > at && (b & 0xC0) != 0x80) break;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", i > at ? " " : "", b);
    text += hex;
  }
  return text;
}

}  // namespace

bool edited_lines_to_pc(EditedFile* file, std::string* message) {
  std::vector<std::string> pc_lines;
  for (size_t i = 0; i < file->lines.size(); ++i) {
    const std::string& line = file->lines[i];
    std::string pc;
    Utf8ToPcResult r = utf8_to_cp437(line.data(), line.size(), &pc);
    if (r.verdict != kPcTextWhole) {
      std::string number = std::to_string(file->first_line + static_cast<int>(i));
      *message = "Line " + number + " of NOTES.TXT holds " +
                 (r.verdict == kNoPcByte
                      ? character_named(r.cp) + ", which the notes file cannot store"
                      : "bytes that are not UTF-8 (" + bytes_named(line, r.at) + ")") +
                 "; nothing was stored.\n";
      return false;
    }
    pc_lines.push_back(std::move(pc));
  }
  file->lines.swap(pc_lines);
  return true;
}

bool has_over_long_line(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (l.size() > kMaxEditedLine) return true;
  }
  return false;
}

namespace {

// What a plan starts from: the new text, one body per record, and the files
// as they are: the individual, its old chain and the reuse chain followed as
// far as they are sound, and the owner of every record in another chain.
struct ImportStart {
  std::vector<std::array<uint8_t, kNoteBodySize>> bodies;
  IndividualRecord individual;
  int64_t notes_length = 0;
  uint32_t first_beyond = 0;           // notes_first_beyond_end()
  std::vector<uint16_t> old_records;   // the individual's chain
  std::vector<uint16_t> free_records;  // the reuse chain
  std::vector<uint16_t> owner;         // scan_note_owners, the individual left out
};

ImportStart read_import_start(uint16_t rin, const std::vector<std::string>& lines) {
  ImportStart s;
  s.bodies = split_note_stream(encode_note_stream(lines));
  s.first_beyond = notes_first_beyond_end();
  read_record(&database.indiv, rin, &s.individual, kIndividualSize);
  s.old_records = follow_note_chain(ind_first_note(s.individual), s.first_beyond).records;
  s.free_records = follow_note_chain(read_note_link(1), s.first_beyond).records;
  s.owner = scan_note_owners(s.first_beyond, rin);
  s.notes_length = host.length(database.notes.file);
  return s;
}

bool holds(const std::vector<uint16_t>& records, uint32_t record) {
  return std::find(records.begin(), records.end(), record) != records.end();
}

// The first record number a new record may take. New records always lie
// beyond the real end of the file, even when the header counts fewer
// records than the file holds. A trailing partial record that no chain
// names is the first of them, as the header's count (which leaves it out)
// says; left in place, it would become a record of no chain once the file
// grows past it. One that a chain names is that chain's.
uint32_t first_new_record(const ImportStart& s) {
  uint32_t end = s.first_beyond;
  const uint32_t partial = static_cast<uint32_t>(whole_records_in(s.notes_length, kNoteSize));
  if (partial >= 2 && partial + 1 == s.first_beyond && s.notes_length % kNoteSize != 0 && s.owner[partial] == 0 &&
      !holds(s.old_records, partial) && !holds(s.free_records, partial)) {
    end = partial;
  }
  return std::max<uint32_t>(read_record_count(&database.notes) + 1u, end);
}

// The records the plan writes: the new text's chain, and the records given
// back to the reuse chain.
struct ChosenRecords {
  std::vector<uint16_t> text;      // the new chain, in order
  bool file_full = false;          // a new record would lie above kHighestLinkedRecord
  uint16_t free_rest = 0;          // the reuse chain's first record not taken, or 0
  std::vector<uint16_t> released;  // given back, in chain order
  uint16_t reuse_head = 0;         // the reuse chain's head after the writes
};

// The new chain takes the old chain's records, then the reuse chain's, then
// new ones. A text without lines for an individual without notes still
// takes one record, which goes straight back to the reuse chain, cleared.
// The old records a shorter text leaves, all of them for an empty text, are
// released in front of what is left of the reuse chain.
ChosenRecords choose_records(const ImportStart& s) {
  ChosenRecords c;
  const size_t text_records = s.bodies.size();
  const size_t old_records = s.old_records.size(), free_records = s.free_records.size();
  const size_t needed = (text_records == 0 && old_records == 0) ? 1 : text_records;
  uint32_t next_new = first_new_record(s);
  size_t taken_from_reuse = 0;
  for (size_t i = 0; i < needed; ++i) {
    uint32_t record;
    if (i < old_records) {
      record = s.old_records[i];
    } else if (i - old_records < free_records) {
      record = s.free_records[i - old_records];
      ++taken_from_reuse;
    } else {
      record = next_new++;
    }
    // Only new records can lie above the limit; the others still need the
    // owner scan, whose finding is reported first.
    if (record > kHighestLinkedRecord) {
      c.file_full = true;
    } else {
      c.text.push_back(static_cast<uint16_t>(record));
    }
  }
  c.free_rest = taken_from_reuse < free_records ? s.free_records[taken_from_reuse] : 0;
  c.reuse_head = c.free_rest;
  if (text_records == 0) {
    c.released = old_records == 0 ? c.text : s.old_records;
    c.reuse_head = c.released.empty() ? 0 : c.released[0];
  } else if (text_records < old_records) {
    c.released.assign(s.old_records.begin() + static_cast<std::ptrdiff_t>(text_records), s.old_records.end());
    c.reuse_head = c.released[0];
  }
  return c;
}

// A plan that would cross another chain: the old chain and the reuse chain
// share a record, or a record written is in another individual's chain.
bool crosses_other_chains(const ImportStart& s, const ChosenRecords& c) {
  VisitedRecords old_set;
  for (uint16_t r : s.old_records) old_set.mark(r);
  for (uint16_t r : s.free_records) {
    if (old_set.seen(r)) return true;  // a record both in use and free
  }
  for (const std::vector<uint16_t>* records : {&c.text, &c.released}) {
    for (uint16_t r : *records) {
      if (r < s.owner.size() && s.owner[r] != 0) return true;
    }
  }
  return false;
}

// The writes, in the order of the file's comment; the notes file's length
// after them.
int64_t plan_writes(uint16_t rin, const ImportStart& s, const ChosenRecords& c, NotesJournal* plan) {
  const size_t text_records = s.bodies.size();
  if (s.old_records.empty()) plan_individual(plan, rin, s.individual, c.text[0]);
  for (size_t i = 0; i < text_records; ++i) {
    plan_note_record(&plan->regions, c.text[i], i + 1 < text_records ? c.text[i + 1] : 0, s.bodies[i].data());
  }
  release_note_chain(c.released, c.free_rest, &plan->regions);

  // The count is the file's length after every write, the released records
  // included: releasing a trailing partial record makes it whole. The header
  // write itself gives a file shorter than two records its record 1.
  const int64_t final_length =
      length_after_writes(plan->regions, kJournalNotes, std::max<int64_t>(s.notes_length, 2 * kNoteSize));
  const uint64_t final_count = header_count_for(kNoteSize, whole_records_in(final_length, kNoteSize));
  write_notes_header(static_cast<uint16_t>(final_count), c.reuse_head, plan);
  if (text_records == 0) plan_individual(plan, rin, s.individual, 0);
  return final_length;
}

// The free records left behind must not lead into the new text (a reuse
// chain that looped back to a record now taken).
bool reuse_leads_into_text(const NotesJournal& plan, const ChosenRecords& c, int64_t final_length) {
  VisitedRecords text;
  for (uint16_t r : c.text) text.mark(r);
  // A trailing partial record left as it is counts as in the file, as it
  // does for every chain walk: rounded down, a reuse chain through it would
  // seem to end there.
  const uint32_t beyond_after = static_cast<uint32_t>(records_with_partial_in(final_length, kNoteSize));
  for (uint16_t r : reuse_chain_after(plan, c.reuse_head, beyond_after)) {
    if (text.seen(r)) return true;
  }
  return false;
}

}  // namespace

ImportCheck plan_import(uint16_t rin, const std::vector<std::string>& lines, NotesJournal* plan) {
  *plan = NotesJournal{};
  plan->kind = kJournalImport;
  plan->rin = rin;
  const ImportStart start = read_import_start(rin, lines);
  const ChosenRecords chosen = choose_records(start);
  if (crosses_other_chains(start, chosen)) return kPlanPointerError;
  if (chosen.file_full) return kPlanFileFull;
  const int64_t final_length = plan_writes(rin, start, chosen, plan);
  if (!start.bodies.empty() && reuse_leads_into_text(*plan, chosen, final_length)) {
    plan->regions.clear();
    return kPlanPointerError;
  }
  return kPlanSound;
}

namespace {

// Check (4) refused the text: the user mends it in the word processor, or
// leaves the notes unstored (Q, or the end of input).
ImportOutcome ask_to_edit_again(const std::string& message) {
  host.console_write_utf8(kStdout, message.data(), message.size());
  host_puts(kStdout, "Hit any key to edit the notes again, or Q to leave them unstored.\n");
  int key = host.read_key();
  return key == 'Q' || key == 'q' || key == kKeyEnd ? kImportNotStored : kImportEditAgain;
}

// The over-long line's words end the run as if the text were lost; it is
// in the edit folder (the current folder), as the user wrote it.
void say_where_the_text_is_kept() {
  std::string dir = host.current_dir();
  std::string path = dir.empty() || dir.back() == '/' ? dir + "NOTES.TXT" : dir + "/NOTES.TXT";
  host_printf_host_text(kStdout, "Your text is kept in %s; shorten the line and store it again.\n",
                        path.c_str());
}

}  // namespace

ImportOutcome import_notes(uint16_t rin) {
  // The checks before a store, in their order; each leaves NOTES.TXT as the
  // user wrote it and the database untouched. (The word processor's own
  // ending is judged by the caller, before this.) Every line is checked
  // before anything is written, so a refused text changes nothing.
  EditedFile text;
  // (2) the edit file can be opened and read to its end, (3) it has a title line
  switch (read_edited_text(&text)) {
    case kTextNoFile:
      host_fatal(kStdout, "Unable to open edited NOTES.TXT file, terminating.\n");
    case kTextNoTitle:
      host_fatal(kStdout, "Edited note file ended with out a none blank line.");
    case kTextReadFailed:
      // Until now a failed read ended the text as its end would, and the
      // part before it was stored as the whole note. NOTES.TXT stays as the
      // user wrote it, for the next try.
      report_error("Unable to read the edited NOTES.TXT file, nothing was stored");
      host_exit(1);
    case kTextRead:
      break;
  }
  // (4) a UTF-8 edit file holds only UTF-8 and characters of the PC set
  std::string refusal;
  if (edit_file_in_utf8() && !edited_lines_to_pc(&text, &refusal)) {
    return ask_to_edit_again(refusal);
  }
  // (5) no line beyond the 79 characters of the margins, in PC characters
  if (has_over_long_line(text.lines)) {
    host_puts(kStdout,
              "Edited line greater than 79 text characters, program terminated.\n"
              "Word processor margins and type size must be selected to limit\n"
              "line length to 79 text characters. Set values in startup macro.\n"
              "\a\a\a\a");
    say_where_the_text_is_kept();
    host_exit(254);
  }
  // The store holds the data lock for writing from its checks to its last
  // write, so that no report reads a half-stored note. A reader that keeps
  // it longer than a store may wait leaves the notes as they were; the
  // edited NOTES.TXT stays in the edit folder.
  HostFile* notes = database.notes.file;
  const std::string& data_dir = editor_settings.data_dir;
  if (!host_take_data_lock(notes, data_dir, true, kDataLockWaitMs, say_waiting_for_the_notes_file)) {
    say_before_the_rin_prompt("The notes file stayed busy; nothing was stored.\n");
    return kImportNotStored;
  }
  // (6) the database files are still the ones this run opened, as it left
  // them: a file replaced or deleted meanwhile would take the writes into a
  // file no longer in the data folder, and one changed in length no longer
  // holds the chains the plan would be made from.
  if (const char* changed = database_file_changed()) {
    std::string line = std::string(changed) +
                       " was replaced or changed by another program while the notes were edited; "
                       "nothing was stored.\n";
    host_fatal(kStdout, line.c_str());
  }
  // (7) the plan: nothing lost or crossed
  const std::vector<std::string>& lines = text.lines;
  NotesJournal plan;
  switch (plan_import(rin, lines, &plan)) {
    case kPlanPointerError:
      host_fatal(kStdout, "Notes file pointer error, run the pointer check; nothing was written.");
    case kPlanFileFull:
      host_fatal(kStdout, "Notes file is full; nothing was written.");
    case kPlanSound:
      break;
  }
  switch (write_through_journal(data_dir, &plan)) {
    case kSequenceDone:
      note_database_lengths();
      host_release_data_lock(notes);
      return kImportStored;
    case kSequenceRemovalNotConfirmed:
      // Stored and synced; only the folder's record of the journal's
      // removal is unconfirmed (after a crash the next start would find
      // every write made). The run goes on.
      host_printf(kStderr, "The notes were stored; the removal of NOTES2.JNL could not be confirmed on disk (%s).\n",
                  host.error_text());
      note_database_lengths();
      host_release_data_lock(notes);
      return kImportStored;
    case kSequenceNoJournal:
      report_error("Error writing the notes journal NOTES2.JNL, nothing was written");
      host_exit(1);
    case kSequenceWriteFailed: {
      // Until now a failed write went unnoticed and the run carried on. The
      // half-made import is judged at once from its journal: where every
      // write had reached the files after all (the failure came after the
      // bytes), the notes are stored and the run goes on; else it is undone
      // where the files allow it, or at the next start, and the run ends.
      // The repair's line says which.
      report_error("Error writing the notes to NOTES2.DAT or INDIV2.DAT");
      std::string line;
      JournalRecovery done = recover_notes_journal(data_dir, &line);
      if (done == kRecoveryFinished) {
        note_database_lengths();
        host_release_data_lock(notes);
        say_before_the_rin_prompt(line.c_str());
        return kImportStored;
      }
      host_puts(kStdout, line.c_str());
      host_exit(1);
    }
    case kSequenceJournalKept:
      report_error("The notes were stored, but NOTES2.JNL could not be removed, terminating");
      host_exit(1);
    case kSequenceNotConfirmed:
      // Nothing is undone or finished now: after a failed sync what the disk
      // holds is unknown, and a second try may wrongly succeed. The next
      // start judges the journal against the files, as after a crash.
      host_printf(kStderr,
                  "The notes could not be confirmed on disk (%s); NOTES2.JNL is kept and the next "
                  "start checks them.\n",
                  host.error_text());
      host_exit(1);
  }
  return kImportStored;  // every case above returns or ends the program
}
