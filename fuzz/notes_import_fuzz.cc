// The notes import over a fuzzed database and a fuzzed NOTES.TXT. Whatever
// the files hold, the import ends; when it refuses, it has written nothing;
// when it writes, the pointer check finds nothing new, every other
// individual's notes read as before, and the chosen individual's notes read
// as the edited text.
//
// Input parts (split at "@@GN@@"): INDIV2.DAT, NOTES2.DAT, NOTES.TXT, and the
// keys typed at the Rin prompt (e.g. "12\n").
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "dbase/note_chain.h"
#include "dbase/note_writer.h"
#include "dbase/record_layout.h"
#include "fuzz/editor_fuzz_support.h"
#include "noteedit/notes_import.h"
#include "noteedit/rin_prompt.h"
#include "testing/database_reader.h"

namespace {

void collect(const std::string& line, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

uint16_t first_note_of(const std::string& indiv, uint32_t rin) {
  size_t at = static_cast<size_t>(rin) * kIndividualSize + kIndFirstNote;
  if (at + 2 > indiv.size()) return 0;
  return get_u16(reinterpret_cast<const uint8_t*>(indiv.data()), at);
}

// Every individual's note lines, as the builder's reader decodes them.
std::map<uint32_t, std::vector<std::string>> all_notes(const std::string& indiv,
                                                      const std::string& notes,
                                                      uint32_t except) {
  std::vector<uint8_t> image(notes.begin(), notes.end());
  std::map<uint32_t, std::vector<std::string>> out;
  for (uint32_t rin = 1; rin < indiv.size() / kIndividualSize; ++rin) {
    uint16_t first = first_note_of(indiv, rin);
    if (rin != except && first != 0) out[rin] = decode_note_chain(image, first).lines;
  }
  return out;
}

// A finding the import may leave behind that was there before in another
// form: the header now counts the records that the file really holds, so
// records past the old count or the old end become visible to the check,
// and links past the new count point outside it.
bool explained_by_new_count(const std::string& finding, const CheckReport& before,
                            const CheckReport& after) {
  int record = 0, target = 0;
  if (std::sscanf(finding.c_str(), "Pointer error: Note record %d is not assigned.", &record) == 1) {
    // Past the old count, or past the old end of the file (a record that the
    // reuse chain named but that was not there, now inside the grown file).
    return record > before.header_count || record > before.size_count;
  }
  const char* outside = strstr(finding.c_str(), "points outside the file to record ");
  if (outside != nullptr && std::sscanf(outside, "points outside the file to record %d.", &target) == 1) {
    return target > after.header_count || target < 1;
  }
  // Any other finding about a record that the old count left outside the
  // check (the walks stopped there before), named as "record N" or, at the
  // start of a loop message, "Record N": a trailing partial record that the
  // file's growth has made whole shows its old links that way.
  for (const char* word : {"record ", "Record "}) {
    for (const char* at = strstr(finding.c_str(), word); at != nullptr;
         at = strstr(at + 1, word)) {
      if (std::sscanf(at + 7, "%d", &target) == 1 && target > before.header_count) return true;
    }
  }
  return false;
}

// Individuals whose chain runs through record 1 (which holds reuse_head in
// its first word): the pointer check follows them on into the reuse chain,
// so every change of the reuse chain shows as new findings about them. That
// damage was there before; their findings are not compared.
std::set<std::string> through_record_one(const std::string& indiv, const std::string& notes) {
  std::vector<uint8_t> image(notes.begin(), notes.end());
  std::set<std::string> rins;
  for (uint32_t rin = 1; rin < indiv.size() / kIndividualSize; ++rin) {
    for (uint16_t r : decode_note_chain(image, first_note_of(indiv, rin)).records) {
      if (r == 1) rins.insert(std::to_string(rin));
    }
  }
  return rins;
}

bool names_one_of(const std::string& finding, const std::set<std::string>& rins) {
  for (const std::string& rin : rins) {
    if (finding.find("Rin " + rin + " ") != std::string::npos ||
        finding.find("Rin " + rin + ".") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string edit_dir = scratch_subdir("edit");
  std::vector<std::string> parts = split_parts(data, size, 4);
  fresh_run();
  reset_editor_state();
  // NOTES.TXT is read from the current folder.
  if (chdir(edit_dir.c_str()) != 0) fuzz_fail("cannot enter " + edit_dir);
  write_fuzz_file(edit_dir + "NOTES.TXT", parts[2]);
  std::string db = open_fuzzed_database(parts[0], parts[1]);

  CheckReport before = run_pointer_check();
  fake.keys = parts[3];
  uint16_t rin = 0;
  int highest = static_cast<int>(read_record_count(&database.indiv)) - 1;
  if (ask_for_rin(highest, &rin) == kRinQuit) {
    close_editor_files();
    return 0;
  }

  int status = -1;
  try {
    import_notes(rin);
  } catch (const FakeExit& e) {
    status = e.status;
  }
  std::string indiv_after = read_whole_file(db + "INDIV2.DAT");
  std::string notes_after = read_whole_file(db + "NOTES2.DAT");
  if (status != -1) {
    close_editor_files();
    FUZZ_CHECK(status == 1 || status == 254, "exit status " + std::to_string(status));
    FUZZ_CHECK(indiv_after == parts[0] && notes_after == parts[1],
               "a refused import changed the database");
    return 0;
  }

  CheckReport after = run_pointer_check();
  // Without a notes file there is no header to compare. (Any byte 0 reads
  // back now: another mark is skipped, a digit is rewritten as the blank.)
  const bool header_byte_kept = parts[1].empty();
  if (before.clean && !header_byte_kept) {
    FUZZ_CHECK(after.clean, "an import into a sound file left pointer errors:\n" + after.text);
  }
  std::set<std::string> via_one = through_record_one(parts[0], parts[1]);
  // With a wrong header before, the check's walks stopped at links past the
  // old count and hid what lay behind them (a loop of the reuse chain, say);
  // the header is right now, so the findings are not comparable then.
  for (const std::string& finding :
       before.header_error || header_byte_kept ? std::set<std::string>() : after.findings) {
    FUZZ_CHECK(before.findings.count(finding) || explained_by_new_count(finding, before, after) ||
                   names_one_of(finding, via_one),
               "the import made a new pointer error: " + finding + "\nbefore:\n" + before.text +
                   "\nafter:\n" + after.text);
  }
  if (!header_byte_kept) {
    FUZZ_CHECK(!after.header_error, "the header does not match the file after the import");
  }

  // Of INDIV2.DAT only the chosen individual's first_note may change.
  FUZZ_CHECK(indiv_after.size() == parts[0].size(), "INDIV2.DAT changed its length");
  for (size_t i = 0; i < indiv_after.size(); ++i) {
    bool pointer = i / kIndividualSize == rin && i % kIndividualSize >= kIndFirstNote;
    FUZZ_CHECK(pointer || indiv_after[i] == parts[0][i],
               "INDIV2.DAT byte " + std::to_string(i) + " changed");
  }
  // Those whose chain runs through record 1 read the reuse chain's head as
  // their next record (see through_record_one), so they are left out.
  std::map<uint32_t, std::vector<std::string>> notes_before = all_notes(parts[0], parts[1], rin);
  std::map<uint32_t, std::vector<std::string>> notes_now = all_notes(indiv_after, notes_after, rin);
  for (const std::string& r : via_one) {
    notes_before.erase(std::stoul(r));
    notes_now.erase(std::stoul(r));
  }
  FUZZ_CHECK(notes_before == notes_now, "another individual's notes changed");

  EditedFile edited;
  FUZZ_CHECK(read_edited_text(&edited) == kTextRead, "the edit file reads differently now");
  const std::vector<std::string>& text = edited.lines;
  std::vector<std::string> stored;
  read_note_chain(first_note_of(indiv_after, rin), collect, &stored);
  std::vector<std::string> expected = lines_as_stored(text);
  FUZZ_CHECK(stored == expected, "the individual's notes do not read as the edited text");
  FUZZ_CHECK((first_note_of(indiv_after, rin) == 0) == expected.empty(),
             "first_note does not match the text");
  close_editor_files();
  return 0;
}
