// Whole files read and written in one call, for tests and the fuzz harnesses.
#ifndef GN_TESTING_WHOLE_FILE_H_
#define GN_TESTING_WHOLE_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a file: "" (or none) when it cannot be read.
std::string read_whole_file(const std::string& path);
std::vector<uint8_t> read_file_bytes(const std::string& path);
// A whole file written (created or truncated); false when it cannot be.
bool write_whole_file(const std::string& path, const std::string& bytes);
bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

#endif  // GN_TESTING_WHOLE_FILE_H_
