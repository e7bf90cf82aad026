// The import's log lines and its table of counts.
#include "tools/import_log.h"

#include <cstdio>

namespace {

struct KindText {
  ImportKind kind;
  const char* text;
};
// In the order of the table.
const KindText kKindTexts[] = {
    {kLogNameCut, "name parts cut to 19 characters (the whole name in the notes)"},
    {kLogNameMore, "names holding more than the four parts (in the notes)"},
    {kLogOtherName, "further names (in the notes)"},
    {kLogDate, "dates the database cannot hold (SEE NOTES; the date in the notes)"},
    {kLogPlace, "places shortened (the whole place in the notes)"},
    {kLogSex, "sexes other than M, F and U (stored as a blank; in the notes)"},
    {kLogFact, "events, attributes and their details (in the notes)"},
    {kLogNote, "notes of events, sources and links (in the notes)"},
    {kLogSource, "source citations (in the notes)"},
    {kLogMedia, "multimedia links (in the notes)"},
    {kLogFamilyFact, "family events, notes and sources (in both spouses' notes)"},
    {kLogRemarriage, "further marriages of the same couple (in both spouses' notes)"},
    {kLogParents, "further families of parents (in the child's notes)"},
    {kLogSpouseLink, "spouse links their families do not state (in the notes)"},
    {kLogSpelling, "words with letters outside the PC character set (their spelling in the notes)"},
    {kLogRoleNoteKept, "notes that begin as gnged's role note but cannot be read back (in the notes)"},
    {kLogRoleNote, "role notes of gnged read back (the stored sex and roles restored)"},
    {kLogDayBeyondMonth, "dates with a day beyond their month (stored as written)"},
    {kLogReader, "lines of the file mended as they were read"},
    {kLogLeftOutRecord, "records left out (no one cites them, or the book has no place for them)"},
    {kLogBrokenLink, "links to records the file does not hold (left out)"},
    {kLogUnusedData, "details the book has no place for (left out)"},
    {kLogHeader, "header left out"},
    {kLogSubmitter, "submitter records left out"},
    {kLogChangeDate, "change dates left out"},
    {kLogRecordId, "other programs' record ids left out"},
    {kLogMadeUpDescription, "event descriptions made up of the event and the names (left out)"},
    {kLogSign, "signs outside the PC character set written in their plain forms"},
    {kLogBranchPerson, "individuals left out by --branch"},
    {kLogBranchFamily, "families left out by --branch"},
};

}  // namespace

void log_datum(ImportLog* log, ImportKind kind, uint32_t line, const std::string& record,
               const std::string& text) {
  std::string l = "line " + std::to_string(line);
  if (!record.empty()) l += ", " + record;
  log->lines.push_back(l + ": " + text);
  ++log->counts[kind];
}

void log_count(ImportLog* log, ImportKind kind, uint64_t n) { log->counts[kind] += n; }

std::vector<std::string> log_table(const ImportLog& log) {
  std::vector<std::string> table;
  for (const KindText& k : kKindTexts) {
    if (log.counts[k.kind] == 0) continue;
    char count[32];
    std::snprintf(count, sizeof count, "%8llu  ", static_cast<unsigned long long>(log.counts[k.kind]));
    table.push_back(count + std::string(k.text));
  }
  return table;
}
