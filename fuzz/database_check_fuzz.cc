// gncheck over four fuzzed database files: the check must end with status 0
// or 1 and change no file; the notes repair must end, change no byte of
// INDIV2.DAT, MARR2.DAT or NAME2.DAT, leave every individual's notes reading
// as they did, leave NOTES2.DAT whole, and find nothing more to do when run
// again; when it says the notes file is sound, the check finds no pointer
// error.
//
// Input parts (split at "@@GN@@"): INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT.
#include <vector>

#include "dbase/record_layout.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_fake.h"
#include "tools/gncheck_program.h"

namespace {

const char* const kFiles[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};

int run(const std::vector<std::string>& args) {
  fake.out.clear();
  fake.err.clear();
  try {
    return run_gncheck(args);
  } catch (const FakeExit& e) {
    fuzz_fail("gncheck ended the program with status " + std::to_string(e.status));
  }
}

// Each individual's notes as the programs decode them.
std::vector<DecodedNotes> notes_of_everyone(const std::string& indiv, const std::string& notes) {
  std::vector<uint8_t> notes_bytes(notes.begin(), notes.end());
  std::vector<DecodedNotes> all;
  for (size_t at = kIndividualSize; at + kIndividualSize <= indiv.size(); at += kIndividualSize) {
    uint16_t first = get_u16(reinterpret_cast<const uint8_t*>(indiv.data()) + at, kIndFirstNote);
    all.push_back(decode_note_chain(notes_bytes, first));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts = split_parts(data, size, 4);
  fresh_run();
  std::string db = scratch_subdir("db");
  for (int i = 0; i < 4; ++i) write_fuzz_file(db + kFiles[i], parts[i]);

  int status = run({db});
  FUZZ_CHECK(status == 0 || status == 1, "check status " + std::to_string(status));
  for (int i = 0; i < 4; ++i) FUZZ_CHECK(read_whole_file(db + kFiles[i]) == parts[i], "the check changed a file");

  std::vector<DecodedNotes> before = notes_of_everyone(parts[0], parts[3]);
  status = run({"--fix-notes", db});
  FUZZ_CHECK(status == 0 || status == 1, "repair status " + std::to_string(status));
  for (int i = 0; i < 3; ++i) {
    FUZZ_CHECK(read_whole_file(db + kFiles[i]) == parts[i], std::string("the repair changed ") + kFiles[i]);
  }
  const std::string repaired = read_whole_file(db + "NOTES2.DAT");
  FUZZ_CHECK(repaired.size() >= 2 * kNoteSize && repaired.size() % kNoteSize == 0,
             "NOTES2.DAT is not whole after the repair:\n" + fake.out);
  std::vector<DecodedNotes> after = notes_of_everyone(parts[0], repaired);
  for (size_t i = 0; i < before.size(); ++i) {
    FUZZ_CHECK(before[i].lines == after[i].lines,
               "the notes of Rin " + std::to_string(i + 1) + " changed:\n" + fake.out);
  }
  const bool sound = status == 0;
  status = run({"--fix-notes", db});
  FUZZ_CHECK(read_whole_file(db + "NOTES2.DAT") == repaired, "a second repair changed NOTES2.DAT:\n" + fake.out);
  FUZZ_CHECK((status == 0) == sound, "a second repair ends otherwise");
  if (sound) {
    run({db});
    FUZZ_CHECK(fake.out.find("error: Pointer error") == std::string::npos &&
                   fake.out.find("error: File header record number error.") == std::string::npos,
               "the repair said sound, the check finds pointer errors:\n" + fake.out);
  }
  return 0;
}
