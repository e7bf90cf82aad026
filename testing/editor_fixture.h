// The fixture of the editor's unit tests: the fake host, a fresh folder that is
// current during the test, a database built from the builder's text form, and
// a helper that runs a stage until the program ends.
#ifndef GN_TESTING_EDITOR_FIXTURE_H_
#define GN_TESTING_EDITOR_FIXTURE_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "noteedit/editor_files.h"
#include "testing/database_reader.h"
#include "testing/scratch_folder.h"

// The import's worked example: sixteen individuals; Rin 12 has the chain
// 7 -> 9 and the header counts 30 records (the file holds 0..30). Append
// "reuse 20,21\n" for the example's reuse chain.
extern const char kWorkedExample[];

// Lines of NOTES.TXT as the word processor leaves it: the empty line and the
// title that the export wrote, then `count` lines of 79 characters (81 bytes
// of note stream each).
std::vector<std::string> edited_lines(int count);
// How those lines read back from the notes file.
std::vector<std::string> stored_lines(int count);

// A folder's name for comparing two spellings of it: '/' between its parts,
// lower case, without the long form's \\?\ . (Windows takes either
// separator and finds names whatever their case, and gives a folder back as
// it was named: from a configuration, in capitals.)
inline std::string folder_spelt(std::string path) {
  if (path.compare(0, 4, "\\\\?\\") == 0) path.erase(0, 4);
  for (char& c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the database in <folder>/db from the text form and opens it as
  // GNMEMOS does (data_dir set).
  void open_database(const std::string& description);
  DecodedDatabase decoded();  // read back with the builder's reader
  std::vector<uint8_t> file_bytes(const std::string& name);  // a file of db/

  // NOTES.TXT in the current folder, each line ended with CR LF.
  void write_edit_file(const std::vector<std::string>& lines);

  // Runs `stage`; the exit status when it ended the program, -1 otherwise.
  int exit_status_of(const std::function<void()>& stage);

  // ---- the stop-at-every-write harness: a run stopped after the k-th write
  // (or before the k-th sync), as a killed process or as a lost disk cache
  // (fake.stop_kind, fake_model_disk) ----
  struct Files {  // INDIV2.DAT and NOTES2.DAT of db/ as they are on disk
    std::vector<uint8_t> indiv, notes;
    bool operator==(const Files& o) const { return indiv == o.indiv && notes == o.notes; }
  };
  Files files();
  std::string journal();  // db/NOTES2.JNL
  // Runs `operation` under the fault plan; true when a planned stop ended it.
  bool stopped(const std::function<void()>& operation);
  // After the stop: what the run held is let go, as a new process would
  // find it (files closed, no faults planned; the stop let the held signals
  // go). The stop's kind and the disk's view stay for the next run.
  void end_stopped_run();

  std::string folder;  // host path, current during the test
  std::string db;      // folder + "/db"

 private:
  std::unique_ptr<ScratchFolder> scratch_;
  std::string previous_dir_;
};

#endif  // GN_TESTING_EDITOR_FIXTURE_H_
