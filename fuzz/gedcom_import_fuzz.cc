// The GEDCOM import over a fuzzed file: it ends, and whatever the file
// holds, either it refuses with one sentence or the four files it makes
// pass gncheck with no error, every note line fits the notes editor's 79
// characters, and every individual's notes decode without a loop.
//
// Input: the GEDCOM file's bytes, as they are.
#include <string>
#include <vector>

#include "dbase/record_layout.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_fake.h"
#include "tools/gedcom_import.h"
#include "tools/gncheck_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportResult r = import_gedcom(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ged", ImportOptions());
  if (!r.ok) {
    FUZZ_CHECK(!r.failure.empty() && r.failure.back() == '.', "a refusal that is not a sentence: " + r.failure);
    return 0;
  }
  fresh_run();
  const std::string db = scratch_subdir("db");
  for (int f = 0; f < kImportFileCount; ++f) {
    write_fuzz_file(db + kImportFileNames[f], std::string(r.files[f].begin(), r.files[f].end()));
  }
  fake.out.clear();
  int status;
  try {
    status = run_gncheck({db});
  } catch (const FakeExit& e) {
    fuzz_fail("gncheck ended the program with status " + std::to_string(e.status));
  }
  FUZZ_CHECK(status == 0, "gncheck finds errors in what the import wrote:\n" + fake.out);
  const std::vector<uint8_t>& indiv = r.files[kImportIndiv];
  for (size_t at = kIndividualSize; at + kIndividualSize <= indiv.size(); at += kIndividualSize) {
    DecodedNotes notes = decode_note_chain(r.files[kImportNotes], get_u16(indiv.data() + at, kIndFirstNote));
    FUZZ_CHECK(!notes.looped, "a note chain that loops");
    for (const std::string& line : notes.lines) {
      FUZZ_CHECK(line.size() <= 79, "a note line of " + std::to_string(line.size()) + " characters: " + line);
    }
  }
  return 0;
}
