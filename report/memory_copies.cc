// The report's memory copies, against the memory budget.
#include "report/memory_copies.h"

#include <charconv>
#include <cstring>

#include "dbase/record_file.h"
#include "platform/host.h"

namespace {

// Copies one file whole (whole records only) when the free memory is
// strictly greater than the file's length.
void copy_file_to_memory(DatabaseFile* db) {
  uint64_t free_memory = host.budget_left();
  int64_t length = db->file != nullptr ? host.length(db->file) : 0;
  uint64_t file_length = length > 0 ? static_cast<uint64_t>(length) : 0;
  if (db->file == nullptr || !(free_memory > file_length)) {
    host_printf(kStderr, "%s will be processed from disk.\n", db->name);
    return;
  }
  const uint64_t block = uint64_t{whole_record_count(db)} * db->record_size;
  // A short read leaves zeros in the copy, unreported: the report goes on.
  bool copied = false;
  if (host.budget_charge(block)) {
    copied = copy_to_memory(db) != kCopyNoMemory;
    if (!copied) host.budget_release(block);
  }
  if (!copied) host_fatal(kStderr, "Far heap allocation failed, terminating program.");
  host_printf(kStderr, "%s HAS BEEN COPIED TO MEMORY.\n", db->name);
}

}  // namespace

void copy_files_to_memory() {
  copy_file_to_memory(&database.name);
  copy_file_to_memory(&database.indiv);
  copy_file_to_memory(&database.marr);
  copy_file_to_memory(&database.notes);
  host_puts(kStderr, memory_available_line().c_str());
}

std::string memory_available_line() {
  uint64_t left = host.budget_left();
  if (left > 0xFFFFFFFFu) left = 0xFFFFFFFFu;  // an unsigned 32-bit count
  // Made in one buffer: the line is shown after every family.
  static const char kLabel[] = "Memory available = ";
  const size_t kDigits = 20;  // any 64-bit count
  char text[sizeof kLabel - 1 + kDigits + 2];
  char* digits = text + sizeof kLabel - 1;
  std::memcpy(text, kLabel, sizeof kLabel - 1);
  char* end = std::to_chars(digits, digits + kDigits, left).ptr;
  *end++ = '.';
  *end++ = '\n';
  return std::string(text, static_cast<size_t>(end - text));
}
