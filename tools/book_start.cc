// The book's starting family (book_start.h).
#include "tools/book_start.h"

#include <vector>

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"
#include "platform/tool_args.h"

namespace {

std::string as_xref(const std::string& value) { return value.front() == '@' ? value : "@" + value + "@"; }

bool all_zeros(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// One database file read whole: its header count and its whole records.
struct RecordFile {
  std::vector<uint8_t> bytes;
  size_t size = 0;
  uint32_t count = 0;  // the header's record count: the highest number GN_TREES takes
  uint32_t records() const { return static_cast<uint32_t>(bytes.size() / size); }
  const uint8_t* at(uint32_t n) const { return n < records() ? &bytes[n * size] : nullptr; }
};

bool read_records(const std::string& dir, const char* name, size_t size, RecordFile* f, std::string* error) {
  // Found as GN_TREES finds it: the name in any case.
  std::string text;
  if (!read_tool_input(host_resolve((dir + "/" + name).c_str()), &text, error)) return false;
  f->bytes.assign(text.begin(), text.end());
  f->size = size;
  f->count = f->bytes.empty() ? 0 : parse_record_count(f->bytes.data(), std::min(f->bytes.size(), size));
  return true;
}

}  // namespace

std::string book_start_in_import(const ImportResult& import, const BookRequest& r, const std::string& file,
                                 BookStart* start) {
  const bool person = !r.person.empty();
  const std::string given = person ? r.person : r.family;
  if (given.empty()) {
    if (import.family_numbers.empty()) return file + " holds no family: the book starts with one.";
    start->key = 'M';
    start->number = import.family_numbers[0].second;
    start->named = import.family_numbers[0].first + " (Mrin " + std::to_string(start->number) + ")";
    return "";
  }
  const std::string xref = as_xref(given);
  const auto& list = person ? import.person_numbers : import.family_numbers;
  for (const auto& record : list) {
    if (record.first != xref) continue;
    start->key = person ? 'R' : 'M';
    start->number = record.second;
    start->named = xref + (person ? " (Rin " : " (Mrin ") + std::to_string(record.second) + ")";
    return "";
  }
  const auto& other = person ? import.family_numbers : import.person_numbers;
  for (const auto& record : other) {
    if (record.first == xref) {
      return xref + " in " + file + " is " + (person ? "a family: give it with --family." : "a person: give it with --person.");
    }
  }
  return file + " holds no " + (person ? "person " : "family ") + xref + ".";
}

std::string book_start_in_folder(const BookRequest& r, BookStart* start) {
  const bool person = !r.person.empty();
  const std::string given = person ? r.person : r.family;
  start->key = person ? 'R' : 'M';
  if (given.empty()) return "";
  if (!book_number(given, 65535, &start->number)) {
    return std::string(person ? "--person" : "--family") + " of a data folder is a number (" +
           (person ? "a Rin" : "an Mrin") + "), not '" + given + "'";
  }
  start->named = (person ? "Rin " : "Mrin ") + std::to_string(start->number);
  return "";
}

std::string check_book_start(const std::string& data_dir, BookStart* start) {
  RecordFile indiv, marr;
  std::string error;
  if (!read_records(data_dir, "INDIV2.DAT", kIndividualSize, &indiv, &error) ||
      !read_records(data_dir, "MARR2.DAT", kMarriageSize, &marr, &error)) {
    return error + ".";
  }
  // A family GN_TREES can start with: in its range, in the file, in use.
  auto family_fault = [&](uint32_t mrin) -> std::string {
    if (mrin < 1 || mrin > marr.count) {
      return "MARR2.DAT numbers families 1 to " + std::to_string(marr.count) + "; there is no Mrin " +
             std::to_string(mrin) + ".";
    }
    const uint8_t* bytes = marr.at(mrin);
    if (bytes == nullptr || all_zeros(bytes, kMarriageSize)) return "Mrin " + std::to_string(mrin) + " is not in use.";
    MarriageRecord m;
    std::copy(bytes, bytes + kMarriageSize, m.bytes);
    if (marriage_deleted(m)) return "Mrin " + std::to_string(mrin) + " is deleted.";
    return "";
  };
  if (start->number == 0) {
    for (uint32_t mrin = 1; mrin <= marr.count; ++mrin) {
      if (!family_fault(mrin).empty()) continue;
      start->key = 'M';
      start->number = mrin;
      start->named = "Mrin " + std::to_string(mrin);
      return "";
    }
    return "MARR2.DAT in " + data_dir + " holds no family in use: the book starts with one.";
  }
  if (start->key == 'M') return family_fault(start->number);
  const uint32_t rin = start->number;
  if (rin < 1 || rin > indiv.count) {
    return "INDIV2.DAT numbers individuals 1 to " + std::to_string(indiv.count) + "; there is no Rin " +
           std::to_string(rin) + ".";
  }
  const uint8_t* bytes = indiv.at(rin);
  IndividualRecord p;
  if (bytes == nullptr || all_zeros(bytes, kIndividualSize)) return "Rin " + std::to_string(rin) + " is not in use.";
  std::copy(bytes, bytes + kIndividualSize, p.bytes);
  if (individual_deleted(p)) return "Rin " + std::to_string(rin) + " is deleted.";
  const uint32_t own = ind_own_mrin(p);
  if (own == 0) return start->named + " has no family of his or her own: the book starts with a family.";
  // (GN_TREES does not hold the person's first family to the header's count.)
  const uint8_t* f = marr.at(own);
  MarriageRecord m;
  if (f != nullptr) std::copy(f, f + kMarriageSize, m.bytes);
  if (f == nullptr || marriage_deleted(m) || all_zeros(f, kMarriageSize)) {
    return start->named + "'s first family, Mrin " + std::to_string(own) + ", is not in use.";
  }
  return "";
}

std::string book_answers(const BookStart& start, int generations) {
  return std::string(1, start.key) + std::to_string(start.number) + "\n" + std::to_string(generations) + "\n";
}
