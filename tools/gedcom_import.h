// A whole GEDCOM file made the four database files, in memory: what
// gnimport writes (tools/gnimport_main.cc, docs/gnimport.md).
//
// The stages, in order: the bytes decoded (gedcom_charsets.h), the lines
// read into records (gedcom_reader.h), the records chosen, numbered and
// linked (import_links.h), each family and person mapped onto its record
// (names import_names.h, dates import_dates.h, places import_places.h) with
// what the record cannot hold as readable lines of the person's notes
// (import_facts.h, made PC text by import_text.h), the name texts numbered,
// and the files composed by the database layer's record writers
// (dbase/record_writer.h, dbase/notes_image.h). Every datum cut, moved or
// left out is in the log (import_log.h).
#ifndef GN_TOOLS_GEDCOM_IMPORT_H_
#define GN_TOOLS_GEDCOM_IMPORT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/import_log.h"

struct ImportOptions {
  std::string branch;  // "@F3@" or "F3": only the descendants of that family or person; "" all
};

enum ImportFile { kImportIndiv, kImportMarr, kImportName, kImportNotes, kImportFileCount };
extern const char* const kImportFileNames[kImportFileCount];  // "INDIV2.DAT", ...

struct ImportResult {
  bool ok = false;        // false: nothing may be written; `failure` says why
  std::string failure;    // one sentence, naming the file
  std::vector<uint8_t> files[kImportFileCount];
  uint32_t individuals = 0, families = 0, texts = 0, note_records = 0, people_with_notes = 0;
  std::string read_as;    // the character set and how it was told, for the log
  int version = 5;        // GEDCOM 5.x or 7
  bool over_limits = false;  // refused for holding more than the four files can number
  // The records written (or that would be, over the limits), in file
  // order: (cross-reference, Rin or Mrin).
  std::vector<std::pair<std::string, uint32_t>> person_numbers, family_numbers;
  ImportLog log;
};

// `name` is the file's name in messages.
ImportResult import_gedcom(std::string bytes, const std::string& name, const ImportOptions& options);

// The summary of what was written: "42 individuals, 15 families, 100 name
// and place texts and 36 note records (notes for 32 people)".
std::string import_summary(const ImportResult& result);

#endif  // GN_TOOLS_GEDCOM_IMPORT_H_
