// A line sink for the note decoder's tests.
#ifndef GN_TESTING_NOTE_LINES_H_
#define GN_TESTING_NOTE_LINES_H_

#include <string>

// NoteLineSink that appends every line to the std::vector<std::string> given
// as context.
void collect_line(const std::string& line, void* context);

#endif  // GN_TESTING_NOTE_LINES_H_
