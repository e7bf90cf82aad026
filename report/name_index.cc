// The name index: adding, completing and finding entries by Rin.
#include "report/name_index.h"

#include <algorithm>
#include <utility>

#include "platform/host.h"

NameIndex name_index;

namespace {
// What one entry costs: the 55-byte name field and six numbers.
const uint64_t kIndexEntryBytes = 67;
}  // namespace

int find_index_entry(uint16_t rin) {
  int low = 0;
  int high = static_cast<int>(name_index.entries.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    uint16_t m = name_index.entries[static_cast<size_t>(middle)]->rin;
    if (m > rin) {
      high = middle - 1;
    } else if (m < rin) {
      low = middle + 1;
    } else {
      return middle;
    }
  }
  return -1;
}

std::string make_index_name(const std::string& name) {
  // Built in one string: the last word up to its hyphen, a blank, the words
  // before it, then the hyphen and what follows.
  size_t blank = name.rfind(' ');
  size_t word = blank == std::string::npos ? 0 : blank + 1;
  size_t hyphen = name.find('-', word);
  if (hyphen == std::string::npos) hyphen = name.size();
  std::string result;
  result.reserve(name.size() + 1);
  result.append(name, word, hyphen - word);
  result += ' ';
  if (blank != std::string::npos) result.append(name, 0, blank);
  result.append(name, hyphen, std::string::npos);
  return result;
}

std::string index_name_for(const std::string& name) {
  std::string result = make_index_name(name);
  if (result.size() > kIndexNameMax) {
    // Once: drop the word between the last two blanks with the blank before it.
    size_t last = result.rfind(' ');
    size_t before = last == std::string::npos || last == 0 ? std::string::npos
                                                           : result.rfind(' ', last - 1);
    if (before != std::string::npos) result.erase(before, last - before);
  }
  // Still too long, or nothing to drop: the field holds 54 characters.
  if (result.size() > kIndexNameMax) result.resize(kIndexNameMax);
  return result;
}

void save_index_data(const std::string& name, bool is_child, uint16_t mrin, uint16_t rin,
                     int page) {
  std::vector<IndexEntry*>& e = name_index.entries;
  if (e.size() >= kIndexCapacity) {
    host_fatal(kStderr, "Index pointer list is full, terminating program./n");
  }
  int j = find_index_entry(rin);
  if (j != -1) {
    while (static_cast<size_t>(j) + 1 < e.size() && e[static_cast<size_t>(j) + 1]->rin == rin) ++j;
    IndexEntry& last = *e[static_cast<size_t>(j)];
    if (last.parent_page == 0) {
      // The child's entry (or a parent's without page) is completed.
      last.mrin = mrin;
      last.parent_page = static_cast<uint16_t>(page);
      return;
    }
  }
  if (!host.budget_charge(kIndexEntryBytes)) {
    host_fatal(kStderr, "MALLOC RETURNED NULL, save_index_data()");
  }
  // After every entry whose Rin is less than or equal to rin (the entries
  // are in Rin order).
  size_t p = static_cast<size_t>(
      std::upper_bound(e.begin(), e.end(), rin,
                       [](uint16_t r, const IndexEntry* x) { return r < x->rin; }) -
      e.begin());
  name_index.storage.emplace_back();
  IndexEntry& entry = name_index.storage.back();
  entry.rin = rin;
  entry.name = index_name_for(name);
  entry.mrin = mrin;
  if (j == -1) {
    entry.child_page = is_child ? static_cast<uint16_t>(page) : 0;
    entry.parent_page = is_child ? 0 : static_cast<uint16_t>(page);
  } else {
    entry.parent_page = static_cast<uint16_t>(page);
    entry.child_page = e[p - 1]->child_page;  // the last earlier entry of this Rin
  }
  entry.spouse_line_pos = 0;
  e.insert(e.begin() + static_cast<std::ptrdiff_t>(p), &entry);
}

void record_spouse_line(uint16_t rin, int32_t position) {
  int j = find_index_entry(rin);
  if (j != -1) name_index.entries[static_cast<size_t>(j)]->spouse_line_pos = position;
}

void reset_name_index() {
  host.budget_release(kIndexEntryBytes * name_index.entries.size());
  name_index.entries.clear();
  name_index.storage.clear();
}

void release_index_entry_memory() { host.budget_release(kIndexEntryBytes); }
