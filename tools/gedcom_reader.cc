// GEDCOM lines to structures (the rules are in gedcom_reader.h).
#include "tools/gedcom_reader.h"

#include "platform/code_page.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One line split into its parts; false when it has no level.
struct Line {
  int level = 0;
  std::string_view xref, tag, value;
  bool has_value = false;
};

bool split_line(std::string_view s, Line* out) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  if (i == s.size() || !is_digit(s[i])) return false;
  int level = 0;
  while (i < s.size() && is_digit(s[i])) {
    if (level < 1000) level = level * 10 + (s[i] - '0');
    ++i;
  }
  if (i == s.size() || !is_blank(s[i])) return false;
  while (i < s.size() && is_blank(s[i])) ++i;
  if (i < s.size() && s[i] == '@') {
    size_t close = s.find('@', i + 1);
    if (close == std::string_view::npos) return false;
    out->xref = s.substr(i, close + 1 - i);
    i = close + 1;
    while (i < s.size() && is_blank(s[i])) ++i;
  } else {
    out->xref = std::string_view();
  }
  size_t tag_start = i;
  while (i < s.size() && !is_blank(s[i])) ++i;
  if (i == tag_start) return false;
  out->level = level;
  out->tag = s.substr(tag_start, i - tag_start);
  out->has_value = i < s.size();
  out->value = out->has_value ? s.substr(i + 1) : std::string_view();
  return true;
}

bool is_pointer(std::string_view v) {
  if (v.size() < 3 || v.front() != '@' || v.back() != '@' || v[1] == '@' || v[1] == '#') return false;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '@' || v[i] == ' ') return false;
  }
  return true;
}

// The values whose one leading no-break space (U+00A0) is not text: the
// form in which a name or place that begins with '@' is written so that no
// reader takes it for a pointer (docs/gedcom.md).
bool drops_no_break_lead(std::string_view tag) {
  return tag == "NAME" || tag == "GIVN" || tag == "SURN" || tag == "PLAC";
}

struct Reader {
  GedcomTree* t = nullptr;
  // The open structures: the node at each level of the current record.
  std::vector<uint32_t> open, last_child;
  uint32_t previous = 0;     // the last node made (for a line with no level)
  bool head_seen = false, trailer_seen = false, after_trailer_warned = false;
  // The node whose value is held in `joined`, and which string.
  std::vector<int32_t> joined_of;

  void warn(uint32_t line, const std::string& what) {
    t->warnings.push_back("line " + std::to_string(line) + ": " + what);
  }

  bool needs_unescape(std::string_view v) const {
    if (t->version >= 7) return v.size() >= 2 && v[0] == '@' && v[1] == '@';
    return v.find("@@") != std::string_view::npos;
  }
  void append_unescaped(std::string* to, std::string_view v) const {
    if (t->version >= 7) {
      if (v.size() >= 2 && v[0] == '@' && v[1] == '@') v.remove_prefix(1);
      to->append(v.data(), v.size());
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      to->push_back(v[i]);
      if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
    }
  }

  std::string& joined_value(uint32_t node) {
    if (joined_of[node] < 0) {
      t->joined.emplace_back();
      joined_of[node] = static_cast<int32_t>(t->joined.size() - 1);
      std::string_view v = t->nodes[node].value;
      t->joined.back().assign(v.data(), v.size());
    }
    return t->joined[static_cast<size_t>(joined_of[node])];
  }

  // More text for a node's value: a CONT or CONC line, or a line that is
  // not a GEDCOM line.
  void continue_value(uint32_t node, bool new_line, std::string_view piece) {
    std::string& v = joined_value(node);
    if (new_line) v.push_back('\n');
    append_unescaped(&v, piece);
    t->nodes[node].value = v;
  }

  void add(const Line& l, uint32_t line_number) {
    int level = l.level;
    if (level > static_cast<int>(open.size())) {
      warn(line_number, "level " + std::to_string(level) + " after level " + std::to_string(open.size() - 1) +
                            "; taken as level " + std::to_string(open.size()));
      level = static_cast<int>(open.size());
    }
    std::string_view tag = l.tag;
    if (level > 0 && (tag == "CONT" || tag == "CONC")) {
      continue_value(open[static_cast<size_t>(level) - 1], tag == "CONT", l.value);
      return;
    }
    GedcomNode n;
    n.line = line_number;
    n.level = static_cast<uint16_t>(level);
    n.xref = l.xref;
    n.pointer = is_pointer(l.value);
    const uint32_t index = static_cast<uint32_t>(t->nodes.size());
    bool small = false;
    for (char c : tag) small = small || (c >= 'a' && c <= 'z');
    if (small && tag[0] != '_') {
      t->joined.push_back(ascii_upper(tag));
      tag = t->joined.back();
    }
    n.tag = tag;
    std::string_view value = l.value;
    if (drops_no_break_lead(tag) && value.substr(0, 2) == "\xC2\xA0") value.remove_prefix(2);
    n.value = value;
    t->nodes.push_back(n);
    joined_of.push_back(-1);
    if (!n.pointer && needs_unescape(value)) {
      std::string& v = joined_value(index);
      v.clear();
      append_unescaped(&v, value);
      t->nodes[index].value = v;
    }
    open.resize(static_cast<size_t>(level));
    last_child.resize(static_cast<size_t>(level));
    if (level > 0) {
      uint32_t parent = open.back();
      uint32_t& last = last_child.back();
      if (last == 0) {
        t->nodes[parent].first_child = index;
      } else {
        t->nodes[last].next = index;
      }
      last = index;
    } else {
      t->records.push_back(index);
    }
    open.push_back(index);
    last_child.push_back(0);
    previous = index;
  }

  // Reads one line; false when the file is found not to be a GEDCOM file.
  bool take(std::string_view s, uint32_t line_number) {
    size_t first = 0;
    while (first < s.size() && is_blank(s[first])) ++first;
    if (first == s.size()) return true;  // a blank line
    if (trailer_seen) {
      if (!after_trailer_warned) warn(line_number, "lines after 0 TRLR; left out");
      after_trailer_warned = true;
      return true;
    }
    Line l;
    if (!split_line(s, &l)) {
      if (!head_seen) {
        warn(line_number, "not a GEDCOM line before 0 HEAD; skipped");
      } else {
        warn(line_number, "not a GEDCOM line (no level); taken as one more line of the value of line " +
                              std::to_string(t->nodes[previous].line));
        continue_value(previous, true, s);
      }
      return true;
    }
    if (!head_seen) {
      if (l.level != 0 || l.tag != "HEAD") return false;
      head_seen = true;
    }
    if (l.level == 0 && l.tag == "TRLR") {
      trailer_seen = true;
      return true;
    }
    add(l, line_number);
    if (l.level == 2 && l.tag == "VERS" && t->records.size() == 1) {
      // HEAD.GEDC.VERS: the version decides how "@@" is read.
      uint32_t parent = open[1];
      if (t->nodes[parent].tag == "GEDC" && !l.value.empty() && l.value[0] == '7') t->version = 7;
    }
    return true;
  }
};

}  // namespace

bool read_gedcom_tree(std::string text, GedcomTree* tree) {
  tree->text = std::move(text);
  tree->nodes.assign(1, GedcomNode());
  tree->nodes.reserve(tree->text.size() / 24 + 16);
  tree->records.clear();
  tree->joined.clear();
  tree->warnings.clear();
  tree->version = 5;
  Reader r;
  r.t = tree;
  r.joined_of.assign(1, -1);
  r.joined_of.reserve(tree->nodes.capacity());
  const std::string_view all = tree->text;
  size_t pos = 0;
  uint32_t line = 0;
  while (pos < all.size()) {
    size_t end = all.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = all.size();
    ++line;
    if (!r.take(all.substr(pos, end - pos), line)) return false;
    pos = end;
    if (pos < all.size() && all[pos++] == '\r' && pos < all.size() && all[pos] == '\n') ++pos;
  }
  if (!r.head_seen) return false;
  if (!r.trailer_seen) {
    tree->warnings.push_back("the file ends without 0 TRLR: it may be cut short");
  }
  return true;
}

uint32_t gedcom_child(const GedcomTree& tree, uint32_t node, std::string_view tag) {
  for (uint32_t c = tree.nodes[node].first_child; c != 0; c = tree.nodes[c].next) {
    if (tree.nodes[c].tag == tag) return c;
  }
  return 0;
}
