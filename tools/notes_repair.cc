// The notes repair: what it changes, in the order of its writes.
//
//   1  zeros from the end of the file to the end of its last record (a
//      trailing partial record made whole), and to 512 bytes at least (the
//      file holds records 0 and 1)
//   2  next_record 0 in the reuse record whose link goes wrong (a repeat, a
//      link out of the file, a link into a person's chain); when it is the
//      head itself, the head write of step 5 cuts it
//   3  every lost record (no chain, no reuse list), in increasing order:
//      a zero body, linked to the next lost record, the last one to what is
//      left of the reuse list
//   4  bytes 0..11 of record 0: the count of records the file holds after
//      the repair, in the header's form (dbase/record_file.h), when the
//      bytes differ
//   5  reuse_head (bytes 256..257) when it changes
//
// Left alone, for a person's decision: records on two chains, a person's
// chain that loops or links outside the file or into another person's notes.
// Owners come from the import's owner scan (every individual record of
// INDIV2.DAT, deleted ones too), so no record that any chain reaches is ever
// taken as lost.
#include "tools/notes_repair.h"

#include <algorithm>

#include "dbase/note_owners.h"
#include "dbase/notes_journal.h"
#include "dbase/planned_writes.h"
#include "dbase/pointer_findings.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "platform/host.h"

namespace {

// next_record (or reuse_head) `next` at `offset` of NOTES2.DAT.
void plan_link(std::vector<JournalRegion>* writes, int64_t offset, uint16_t next) {
  uint8_t link[2];
  put_u16(link, 0, next);
  plan_write(writes, kJournalNotes, offset, link, sizeof link);
}

std::string owner_text(uint16_t rin) {
  return rin == 0 ? "the reuse list" : "the notes of Rin " + std::to_string(rin);
}

void collect_line(const char* line, void* lines) {
  static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

}  // namespace

NotesRepairPlan plan_notes_repair() {
  NotesRepairPlan plan;
  const int64_t length = std::max<int64_t>(0, host.length(database.notes.file));
  const uint32_t first_beyond = notes_first_beyond_end();
  const std::vector<uint16_t> owner = scan_note_owners(first_beyond, 0);

  // The reuse list, followed until it goes wrong.
  VisitedRecords listed;
  std::vector<uint16_t> list;
  uint16_t previous = 1;
  uint16_t r = read_note_link(1);
  while (r != 0) {
    NotesRepairPlan::CutWhy why;
    if (!note_link_in_file(r, first_beyond)) {
      why = NotesRepairPlan::kLeavesFile;
    } else if (listed.seen(r)) {
      why = NotesRepairPlan::kLoops;
    } else if (owner[r] != 0) {
      why = NotesRepairPlan::kIntoNotes;
      plan.cut_owner = owner[r];
    } else {
      listed.mark(r);
      list.push_back(r);
      previous = r;
      r = read_note_link(r);
      continue;
    }
    plan.cut = true;
    plan.cut_record = previous;
    plan.cut_link = r;
    plan.cut_why = why;
    break;
  }

  // The owner table covers the numbers a link can name (0..kHighestLinkedRecord); a record
  // above them is never owned nor listed.
  for (uint32_t n = 2; n < first_beyond; ++n) {
    if (n > kHighestLinkedRecord) {
      plan.unusable.push_back(n);
    } else if (owner[n] == 0 && !listed.seen(static_cast<uint16_t>(n))) {
      plan.lost.push_back(static_cast<uint16_t>(n));
    }
  }

  const uint32_t individuals = std::min<uint32_t>(whole_record_count(&database.indiv), 0x10000);
  for (uint32_t rin = 1; rin < individuals && plan.anchor_owner == 0; ++rin) {
    IndividualRecord ind;
    read_record(&database.indiv, static_cast<uint16_t>(rin), &ind, kIndividualSize);
    if (ind_first_note(ind) == 1) plan.anchor_owner = static_cast<uint16_t>(rin);
  }
  for (uint32_t n = 2; n < first_beyond && n <= kHighestLinkedRecord && plan.anchor_owner == 0; ++n) {
    if (owner[n] != 0 && read_note_link(static_cast<uint16_t>(n)) == 1) plan.anchor_owner = owner[n];
  }
  const bool list_kept = plan.anchor_owner != 0;

  // 1: the file made whole (and at least records 0 and 1).
  const int64_t whole_end =
      std::max<int64_t>(2 * kNoteSize, static_cast<int64_t>(records_with_partial_in(length, kNoteSize) * kNoteSize));
  if (whole_end > length) {
    const std::vector<uint8_t> zeros(static_cast<size_t>(whole_end - length), 0);
    plan_write(&plan.writes, kJournalNotes, length, zeros.data(), zeros.size());
    if (length < static_cast<int64_t>(2 * kNoteSize)) plan.short_length = length;
    const uint32_t whole_records = static_cast<uint32_t>(whole_records_in(length, kNoteSize));
    if (length % kNoteSize != 0 && whole_records >= 2) {
      plan.partial_record = whole_records;  // the trailing partial record's number
      const bool lost = std::find(plan.lost.begin(), plan.lost.end(), plan.partial_record) != plan.lost.end();
      plan.pad_partial = !lost || list_kept;
      plan.partial_owner = plan.partial_record < owner.size() ? owner[plan.partial_record] : 0;
    }
  }
  // 2: the cut, where it is not the head.
  if (list_kept) plan.cut = false;
  if (plan.cut && plan.cut_record != 1) {
    plan_link(&plan.writes, static_cast<int64_t>(plan.cut_record) * kNoteSize, 0);
  }
  // 3: the lost records, in front of what is left of the reuse list, as the
  // import releases a chain.
  const uint16_t rest = list.empty() ? 0 : list[0];
  if (!list_kept) release_note_chain(plan.lost, rest, &plan.writes);
  // 4: the header count of the file as it is afterwards.
  const int64_t final_length = length_after_writes(plan.writes, kJournalNotes, whole_end);
  NoteRecord header;
  read_record(&database.notes, 0, &header, kNoteSize);
  plan.old_count = parse_record_count(header.bytes, 12);
  plan.new_count = static_cast<uint16_t>(header_count_for(kNoteSize, whole_records_in(final_length, kNoteSize)));
  uint8_t wanted[12];
  std::copy(header.bytes, header.bytes + 12, wanted);
  format_header_count(wanted, plan.new_count);
  if (!std::equal(wanted, wanted + 12, header.bytes)) {
    plan.rewrite_header = true;
    plan_write(&plan.writes, kJournalNotes, 0, wanted, sizeof wanted);
  }
  // 5: the head.
  const uint16_t head = plan.lost.empty() ? rest : plan.lost[0];
  if (!list_kept && head != read_note_link(1)) plan_link(&plan.writes, kNoteSize, head);
  return plan;
}

std::string describe_notes_repair(const NotesRepairPlan& plan) {
  std::string out;
  if (plan.short_length >= 0) {
    out += "Made NOTES2.DAT " + std::to_string(2 * kNoteSize) + " bytes long with zeros (it held " +
           std::to_string(plan.short_length) + " bytes, less than its header and reuse records).\n";
  }
  if (plan.pad_partial) {
    const bool lost = std::find(plan.lost.begin(), plan.lost.end(), plan.partial_record) != plan.lost.end();
    out += "Made the trailing partial record " + std::to_string(plan.partial_record) + " whole with zeros (" +
           (lost ? std::string("no chain holds it") : "it is in " + owner_text(plan.partial_owner)) + ").\n";
  }
  if (plan.cut) {
    static const char* const kWhy[] = {"leads back into the list", "leads outside the file",
                                       "leads into "};
    out += plan.cut_record == 1 ? std::string("Cut the reuse list at its head (record 1)")
                                : "Cut the reuse list after record " + std::to_string(plan.cut_record);
    out += ": its link to record " + std::to_string(plan.cut_link) + " " + kWhy[plan.cut_why];
    if (plan.cut_why == NotesRepairPlan::kIntoNotes) out += owner_text(plan.cut_owner);
    out += ".\n";
  }
  if (plan.anchor_owner != 0) {
    out += "Left the reuse list and the records no chain holds as they are: the notes of Rin " +
           std::to_string(plan.anchor_owner) + " run into record 1 and on along the reuse list.\n";
  }
  for (uint16_t r : plan.anchor_owner != 0 ? std::vector<uint16_t>{} : plan.lost) {
    out += "Put record " + std::to_string(r) + " on the reuse list with a cleared body: no chain held it" +
           (r == plan.partial_record ? " (the trailing partial record, now whole).\n" : ".\n");
  }
  for (uint32_t r : plan.unusable) {
    out += "Left record " + std::to_string(r) + " as it is: no link can name a record above 32767.\n";
  }
  if (plan.rewrite_header) {
    out += "Set the header count of NOTES2.DAT to " + std::to_string(plan.new_count) + " (it read " +
           std::to_string(plan.old_count) + ").\n";
  }
  return out;
}

int repair_notes_file(const std::string& data_dir) {
  // An import's journal may hold writes to INDIV2.DAT, which this tool never
  // makes: GNMEMOS repairs it. A repair's own is repaired here, and one too
  // short to name its kind (cut before anything was written) is removed.
  const PendingJournal pending = pending_journal(data_dir);
  if (pending == kPendingImport) {
    host_puts(kStdout,
              "NOTES2.JNL shows an unfinished notes import: start GNMEMOS to repair it first; nothing was "
              "changed.\n");
    return 1;
  }
  if (pending != kNoPendingJournal) {
    std::string line;
    JournalRecovery done = recover_notes_journal(data_dir, &line);
    host_puts(kStdout, line.c_str());
    if (done == kRecoveryRefused || done == kRecoveryFailed) return 1;
  }

  NotesRepairPlan plan = plan_notes_repair();
  const std::string changes = describe_notes_repair(plan);
  if (changes.empty()) {
    host_puts(kStdout, "Nothing to repair in NOTES2.DAT.\n");
  } else if (!plan.empty()) {
    NotesJournal journal;
    journal.kind = kJournalRepair;
    journal.regions = plan.writes;
    switch (write_through_journal(data_dir, &journal)) {
      case kSequenceDone:
        break;
      case kSequenceNoJournal:
        host_printf(kStdout, "Error writing the notes journal NOTES2.JNL: %s; nothing was changed.\n",
                    host.error_text());
        return 1;
      case kSequenceRemovalNotConfirmed:
        // Made and synced; only the folder's record of the removal is not
        // confirmed.
        host_printf(kStdout, "The removal of NOTES2.JNL could not be confirmed on disk (%s).\n",
                    host.error_text());
        break;
      case kSequenceWriteFailed: {
        // Judged at once from the journal: made after all (the failure came
        // after the bytes), undone where the files allow it, else left for
        // the next start of gncheck --fix-notes or GNMEMOS. Its line says
        // which.
        host_printf(kStdout, "Error writing NOTES2.DAT: %s.\n", host.error_text());
        std::string line;
        JournalRecovery done = recover_notes_journal(data_dir, &line);
        host_puts(kStdout, line.c_str());
        if (done != kRecoveryFinished) return 1;
        break;
      }
      case kSequenceNotConfirmed:
        // What the disk holds is unknown after a failed sync: nothing is
        // undone or finished now; the next start judges the journal.
        host_printf(kStdout,
                    "The repair could not be confirmed on disk (%s); NOTES2.JNL is kept and the next "
                    "start checks it.\n",
                    host.error_text());
        return 1;
      case kSequenceJournalKept:
        host_puts(kStdout, changes.c_str());
        host_printf(kStdout, "The repair was made, but NOTES2.JNL could not be removed: %s.\n",
                    host.error_text());
        return 1;
    }
  }
  host_puts(kStdout, changes.c_str());

  std::vector<std::string> left;
  PointerFindings found;
  if (!find_pointer_errors(collect_line, &left, &found)) {
    host_puts(kStdout, "Not enough memory for the pointer check; it was not run.\n");
    return 1;
  }
  if (left.empty()) {
    host_puts(kStdout, "NOTES2.DAT passes the pointer check.\n");
    return 0;
  }
  host_puts(kStdout, "Left alone, for a person's decision:\n");
  for (const std::string& line : left) host_printf(kStdout, "  %s\n", line.c_str());
  return 1;
}
