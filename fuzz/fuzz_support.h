// What every harness shares: the input split into its parts, a scratch folder
// (on a memory file system when there is one) whose files are rewritten for
// each input, the fake host, and a check that stops the run with a message.
#ifndef GN_FUZZ_FUZZ_SUPPORT_H_
#define GN_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/database_reader.h"

// Parts of one input are separated by this marker; a missing part is empty.
// The seed maker joins the parts the same way.
extern const char kPartMarker[];  // "@@GN@@"
std::vector<std::string> split_parts(const uint8_t* data, size_t size, size_t count);
std::string join_parts(const std::vector<std::string>& parts);

// Lines of a part: split at '\n', the bytes otherwise as they are.
std::vector<std::string> split_lines(const std::string& text);
// What an edited text must read back as: "" for each paragraph mark, then the
// stored lines (blank lines left out, 0 bytes dropped). A stored line is
// never empty, so "" entries are the paragraph marks.
std::vector<std::string> lines_as_stored(const std::vector<std::string>& text);

// The scratch folder of this process (made on first use, removed at exit),
// ending in '/'.
const std::string& scratch_dir();
// A subfolder of it, made when missing, ending in '/'.
std::string scratch_subdir(const std::string& name);
// A whole file written; a failure ends the input as a finding. (Reading
// is read_whole_file of testing/whole_file.h.)
void write_fuzz_file(const std::string& path, const std::string& bytes);

// Closes the database files a run left open (a fatal end leaves them open)
// and forgets them, installs the fake host afresh and clears a pending
// signal: the database side of a fresh run. Each harness resets its
// program's own state besides.
void fresh_run();
void close_database();

// A configuration harness's input (two parts: PROGRAM.CFG, the arguments one
// a line), set up for the program's reader: a fresh run, the file written as
// PROGRAM.CFG in the scratch folder's bin/, the fake's program path beside
// it. The harness resets its program's own state besides.
struct ConfigurationInput {
  std::string file;               // PROGRAM.CFG as written
  std::vector<std::string> args;  // the command line's arguments
};
ConfigurationInput start_configuration_run(const uint8_t* data, size_t size, const std::string& program);

// A finding: prints the message and aborts, so the fuzzer keeps the input.
[[noreturn]] void fuzz_fail(const std::string& message);
#define FUZZ_CHECK(cond, message)                                   \
  do {                                                              \
    if (!(cond)) fuzz_fail(std::string(#cond ": ") + (message));    \
  } while (0)

#endif  // GN_FUZZ_FUZZ_SUPPORT_H_
