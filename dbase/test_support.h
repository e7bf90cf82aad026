// Helpers shared by the database tests: a line sink that collects decoded
// note lines, and a scratch folder holding a database built from text.
#ifndef GN_DBASE_TEST_SUPPORT_H_
#define GN_DBASE_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

// NoteLineSink that appends every line to the std::vector<std::string> given
// as context.
void collect_line(const std::string& line, void* context);

// A fresh empty folder under the system's temporary folder, ending in '/'.
std::string make_scratch_dir();

// Bytes of a whole file, or of a file made of the given bytes.
std::vector<uint8_t> file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);


#endif  // GN_DBASE_TEST_SUPPORT_H_
