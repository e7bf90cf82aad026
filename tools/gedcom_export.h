// The whole open database as one GEDCOM 5.5.1 file (the mapping in
// docs/gedcom.md): a header naming this program, a submitter, an INDI per
// individual, a FAM per family, the trailer.
#ifndef GN_TOOLS_GEDCOM_EXPORT_H_
#define GN_TOOLS_GEDCOM_EXPORT_H_

#include <string>
#include <vector>

// Reads `database` (its four files open, with or without memory copies)
// and appends the file's bytes to *out; each warning (a damaged link, a
// date kept as a phrase, a replaced control character) is appended as one
// line of text without the program's name or a line end.
void export_gedcom(const char* version, std::string* out, std::vector<std::string>* warnings);

#endif  // GN_TOOLS_GEDCOM_EXPORT_H_
