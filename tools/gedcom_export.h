// The whole open database as one GEDCOM 5.5.1 file (the mapping in
// docs/gedcom.md): a header naming this program, a submitter, an INDI per
// individual, a FAM per family, the trailer.
#ifndef GN_TOOLS_GEDCOM_EXPORT_H_
#define GN_TOOLS_GEDCOM_EXPORT_H_

#include <cstddef>
#include <string>

#include "tools/gedcom_warnings.h"

// Where the file's bytes go, piece by piece, in order; false stops the
// export (the destination failed).
typedef bool (*GedcomSink)(const char* bytes, size_t n, void* context);

// Reads `database` (its four files open, with or without memory copies) and
// hands the file to the sink; each warning (a damaged link, a date kept as a
// phrase, a replaced control character, a part that cannot be read) goes to
// `warn` the moment it is found. False when the sink failed. Time and memory
// grow with the size of the database files, however damaged their links.
bool export_gedcom(const char* version, GedcomSink sink, void* context, const GedcomWarnings& warn);

// The same into one string.
std::string export_gedcom(const char* version, const GedcomWarnings& warn);

#endif  // GN_TOOLS_GEDCOM_EXPORT_H_
