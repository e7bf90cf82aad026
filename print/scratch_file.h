// Temporary files of the renderer: what would otherwise grow in memory with
// the length of the stream (the drawing of a batch of sheets, the records
// the document is finished from, the stream itself when it must be read
// twice) waits on disk. Each is made in TMPDIR (else /tmp), readable by its
// owner alone, and removed from the folder as soon as it is open, so that
// nothing is left behind however gnpdf ends.
#ifndef GN_PRINT_SCRATCH_FILE_H_
#define GN_PRINT_SCRATCH_FILE_H_

#include <cstdint>
#include <cstdio>
#include <string>

// A new empty scratch file open for reading and writing; null with `error`
// set when none can be made.
FILE* open_scratch_file(std::string* error);

// A scratch file that keeps its name until `remove_named_scratch` (for a
// program that is given a path, such as lp): `*path` gets the name, which
// ends in `suffix`.
FILE* open_named_scratch_file(const std::string& suffix, std::string* path, std::string* error);
void remove_named_scratch(const std::string& path);

// Fixed-size records by index: record `index` of `size` bytes lies at
// index * size. False when the file could not be read or written.
bool write_record_at(FILE* f, uint64_t index, const void* record, size_t size);
bool read_record_at(FILE* f, uint64_t index, void* record, size_t size);

// Copies all of `from` (from its start) to `to` at its position.
bool copy_file_contents(FILE* from, FILE* to);

#endif  // GN_PRINT_SCRATCH_FILE_H_
