// The record numbers met by one walk along a chain of links (note records by
// next_record, children by next_sibling, marriages by next Mrin), so that a
// chain that comes back to a record it passed is cut there: every walk of a
// chain read from a file is bounded by it.
#ifndef GN_DBASE_VISITED_RECORDS_H_
#define GN_DBASE_VISITED_RECORDS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Any of the 65536 numbers a 16-bit link can name. Most chains are a record
// or two and the report walks one per person, so a short walk is a list
// searched in place; a walk longer than kListed switches to one bit per
// number, cleared again only where marked. clear() readies it for the next
// walk at the cost of the records marked.
class VisitedRecords {
 public:
  // True when r was marked since the last clear().
  bool seen(uint16_t r) const {
    if (bits_.empty()) return std::find(marked_.begin(), marked_.end(), r) != marked_.end();
    return (bits_[r >> 6] >> (r & 63)) & 1;
  }

  // Marks r; false (and nothing changes) when it was marked before.
  bool mark(uint16_t r) {
    if (seen(r)) return false;
    marked_.push_back(r);
    if (!bits_.empty()) {
      set_bit(r);
    } else if (marked_.size() > kListed) {
      bits_.assign(65536 / 64, 0);
      for (uint16_t m : marked_) set_bit(m);
    }
    return true;
  }

  // The number of records marked since the last clear().
  size_t count() const { return marked_.size(); }

  void clear() {
    if (!bits_.empty()) {
      for (uint16_t m : marked_) bits_[m >> 6] &= ~(uint64_t{1} << (m & 63));
    }
    marked_.clear();
  }

 private:
  static const size_t kListed = 32;
  void set_bit(uint16_t r) { bits_[r >> 6] |= uint64_t{1} << (r & 63); }

  std::vector<uint16_t> marked_;  // in the order met
  std::vector<uint64_t> bits_;    // empty while the walk is short
};

#endif  // GN_DBASE_VISITED_RECORDS_H_
