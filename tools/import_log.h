// The import's log: one line for each datum cut, moved into the notes or
// left out, naming its GEDCOM line and record, and a count of each kind for
// the table that closes the log. What no reader of the book would miss (the
// header, submitters, change dates, other programs' record ids, the event
// descriptions a program makes up from the event and the names) is counted
// only.
#ifndef GN_TOOLS_IMPORT_LOG_H_
#define GN_TOOLS_IMPORT_LOG_H_

#include <cstdint>
#include <string>
#include <vector>

enum ImportKind {
  // Into the notes.
  kLogNameCut,          // a name part cut to 19 characters
  kLogNameMore,         // a name holding more than the parts (a title, a suffix)
  kLogOtherName,        // a further NAME
  kLogDate,             // a date the packed form cannot hold: SEE NOTES
  kLogPlace,            // a place shortened
  kLogSex,              // a sex other than M, F and U
  kLogFact,             // an event or attribute, an event's further details
  kLogNote,             // a note of an event, a source or a link
  kLogSource,           // a source citation
  kLogMedia,            // a multimedia link
  kLogFamilyFact,       // a family's event, note or source, in both spouses' notes
  kLogRemarriage,       // a further MARR of the same couple
  kLogParents,          // a further family of parents
  kLogSpouseLink,       // a spouse link that the family does not state
  kLogSpelling,         // a word with letters outside the PC set
  kLogRoleNoteKept,     // a note that begins as gnged's role note but cannot be read back as one
  // Read back.
  kLogRoleNote,         // gnged's role note: the stored sex and roles restored
  // Stored as written, but worth a look.
  kLogDayBeyondMonth,   // a day its month does not have
  kLogReader,           // a line the reader mended, a byte not of the file's set
  // Left out.
  kLogLeftOutRecord,    // a record no one cites or of a kind the book has no place for
  kLogBrokenLink,       // a link to a record the file does not hold
  kLogUnusedData,       // a structure under a record the book has no place for
  // Counted only.
  kLogHeader,
  kLogSubmitter,
  kLogChangeDate,
  kLogRecordId,
  kLogMadeUpDescription,
  kLogSign,             // a sign the PC set lacks, written in its plain form
  kLogBranchPerson,     // left out by --branch
  kLogBranchFamily,
  kLogKindCount,
};

struct ImportLog {
  std::vector<std::string> lines;
  uint64_t counts[kLogKindCount] = {};
};

// "line 57, @I3@ (Anna Hansdotter): TEXT", counted.
void log_datum(ImportLog* log, ImportKind kind, uint32_t line, const std::string& record,
               const std::string& text);
void log_count(ImportLog* log, ImportKind kind, uint64_t n = 1);

// The table: one line for each kind that occurred, "  COUNT  what".
std::vector<std::string> log_table(const ImportLog& log);

#endif  // GN_TOOLS_IMPORT_LOG_H_
