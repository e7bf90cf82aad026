// Words and values of a database description line.
#include "tools/description_line.h"

#include <cctype>
#include <cstdio>

#include "dbase/record_layout.h"
#include "platform/code_page.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Month words of a date, with the forms users write. Dots are removed first.
int month_number(const std::string& word) {
  static const char* const kNames[12][3] = {
      {"jan", "january", ""},   {"feb", "february", ""}, {"mar", "march", ""},
      {"apr", "april", ""},     {"may", "", ""},         {"jun", "june", ""},
      {"jul", "july", ""},      {"aug", "august", ""},   {"sep", "sept", "september"},
      {"oct", "october", ""},   {"nov", "november", ""}, {"dec", "december", ""},
  };
  std::string w;
  for (char c : word) {
    if (c != '.') w += ascii_lower(c);
  }
  for (int m = 0; m < 12; ++m) {
    for (const char* name : kNames[m]) {
      if (*name && w == name) return m + 1;
    }
  }
  return 0;
}

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Keys whose values are stored as the bytes written: the raw overrides.
bool keeps_bytes(const std::string& key) { return key == "raw" || key == "text" || key == "body"; }

// The value's UTF-8 runs as PC bytes; bytes written as \xHH (escaped[i])
// are taken as they are.
bool value_to_pc(const std::string& value, const std::vector<bool>& escaped, std::string* out,
                 std::string* error) {
  out->clear();
  size_t i = 0;
  while (i < value.size()) {
    if (escaped[i]) {
      out->push_back(value[i++]);
      continue;
    }
    size_t end = i;
    while (end < value.size() && !escaped[end]) ++end;
    std::string pc;
    if (!utf8_text_to_pc(value.substr(i, end - i), &pc, error)) return false;
    *out += pc;
    i = end;
  }
  return true;
}

}  // namespace

bool utf8_text_to_pc(const std::string& text, std::string* pc, std::string* error) {
  pc->clear();
  Utf8ToPcResult r = utf8_to_cp437(text.data(), text.size(), pc);
  if (r.verdict == kPcTextWhole) return true;
  char code[16];
  if (r.verdict == kNoPcByte) {
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(r.cp));
    std::string letter;
    append_utf8(&letter, r.cp);
    *error = std::string(code) + " (" + letter + ") is not in the PC character set";
  } else {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text[r.at]));
    *error = std::string("a byte that is not UTF-8 (") + code + "); write \\xHH for a byte";
  }
  return false;
}

std::string strip_comment(const std::string& line) {
  bool quoted = false;
  size_t end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted && c == '\\' && i + 1 < line.size()) {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      end = i;
      break;
    }
  }
  while (end > 0 && is_blank(line[end - 1])) --end;
  return line.substr(0, end);
}

bool split_words(const std::string& line, std::vector<DescriptionWord>* words,
                 std::string* error) {
  words->clear();
  size_t i = 0;
  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size()) return true;
    DescriptionWord word;
    std::string* into = &word.key;
    std::vector<bool> escaped;  // per byte of word.value: written as \xHH
    while (i < line.size() && !is_blank(line[i])) {
      char c = line[i];
      if (c == '=' && !word.has_value) {
        word.has_value = true;
        into = &word.value;
        ++i;
      } else if (c == '"') {
        ++i;
        while (true) {
          if (i >= line.size()) {
            *error = "unterminated quote";
            return false;
          }
          c = line[i];
          if (c == '"') {
            ++i;
            break;
          }
          if (c == '\\') {
            if (i + 1 >= line.size()) {
              *error = "unterminated quote";
              return false;
            }
            char e = line[i + 1];
            if (e == '"' || e == '\\') {
              *into += e;
              i += 2;
            } else if (e == 'x' && i + 3 < line.size() && hex_digit(line[i + 2]) >= 0 &&
                       hex_digit(line[i + 3]) >= 0) {
              *into += static_cast<char>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3]));
              if (into == &word.value) {
                escaped.resize(word.value.size(), false);
                escaped.back() = true;
              }
              i += 4;
            } else {
              *error = "bad escape in quotes (use \\\" \\\\ or \\xHH)";
              return false;
            }
          } else {
            *into += c;
            ++i;
          }
        }
      } else {
        *into += c;
        ++i;
      }
    }
    word.key = lower_case(word.key);
    escaped.resize(word.value.size(), false);
    if (word.has_value && !keeps_bytes(word.key)) {
      std::string pc;
      if (!value_to_pc(word.value, escaped, &pc, error)) return false;
      word.value = pc;
    }
    words->push_back(word);
  }
}

std::string lower_case(const std::string& text) {
  return ascii_lower(text);
}

std::string trim_blanks(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

bool parse_number(const std::string& text, int64_t min, int64_t max, int64_t* value) {
  std::string s = text;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s = s.substr(1);
  int64_t v = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (size_t i = 2; i < s.size(); ++i) {
      int d = hex_digit(s[i]);
      if (d < 0 || v > (int64_t(1) << 40)) return false;
      v = v * 16 + d;
    }
  } else {
    if (!all_digits(s) || s.size() > 12) return false;
    v = std::stoll(s);
  }
  // A negative value wraps into the field's unsigned range (-1 -> max).
  if (negative) v = (v == 0) ? 0 : max + 1 - v;
  if (v < min || v > max) return false;
  *value = v;
  return true;
}

bool parse_hex_bytes(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<uint8_t>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

bool parse_number_list(const std::string& text, int64_t min, int64_t max,
                       std::vector<int64_t>* values) {
  values->clear();
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string item = trim_blanks(text.substr(start, comma == std::string::npos
                                                           ? std::string::npos
                                                           : comma - start));
    int64_t v;
    if (!parse_number(item, min, max, &v)) return false;
    values->push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The date's fields, composed into the stored bytes by compose_date
// (dbase/record_layout.h, beside its decoder).
bool parse_date_text(const std::string& text, uint8_t date[4], std::string* error) {
  for (int i = 0; i < 4; ++i) date[i] = 0;
  std::vector<std::string> tokens;
  {
    std::string t = trim_blanks(text), cur;
    for (char c : t) {
      if (is_blank(c)) {
        if (!cur.empty()) tokens.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) tokens.push_back(cur);
  }
  if (tokens.empty()) {
    *error = "missing date (write - for none)";
    return false;
  }
  if (tokens.size() == 1 && tokens[0] == "-") return true;
  if (tokens.size() == 1 && lower_case(tokens[0]).compare(0, 4, "hex:") == 0) {
    std::vector<uint8_t> bytes;
    if (!parse_hex_bytes(tokens[0].substr(4), &bytes) || bytes.size() != 4) {
      *error = "hex: date needs exactly four bytes (eight hex digits)";
      return false;
    }
    for (int i = 0; i < 4; ++i) date[i] = bytes[i];
    return true;
  }
  uint32_t day = 0, month = 0, year = 0, second = 0;
  if (tokens.size() == 2 && lower_case(tokens[0]) == "see" && lower_case(tokens[1]) == "notes") {
    month = kSeeNotesMonth;
  } else {
    if (tokens.size() > 3) {
      *error = "bad date '" + text + "'";
      return false;
    }
    size_t k = 0;
    // [day] [month] [year[/year]]: a leading number is a day only when a
    // month word follows it.
    if (k < tokens.size() && all_digits(tokens[k]) && k + 1 < tokens.size() &&
        month_number(tokens[k + 1])) {
      int64_t d;
      if (!parse_number(tokens[k], 1, 31, &d)) {
        *error = "day out of range 1..31 in '" + text + "'";
        return false;
      }
      day = static_cast<uint32_t>(d);
      ++k;
    }
    if (k < tokens.size() && month_number(tokens[k])) {
      month = static_cast<uint32_t>(month_number(tokens[k]));
      ++k;
    }
    if (k < tokens.size()) {
      std::string y = tokens[k], y2;
      size_t slash = y.find('/');
      if (slash != std::string::npos) {
        y2 = y.substr(slash + 1);
        y = y.substr(0, slash);
      }
      int64_t v;
      if (!parse_number(y, 0, 4095, &v)) {
        *error = "bad year in '" + text + "' (0..4095)";
        return false;
      }
      year = static_cast<uint32_t>(v);
      if (slash != std::string::npos) {
        int64_t v2;
        if (!parse_number(y2, 0, 4095, &v2) || v2 <= v || v2 - v > 255) {
          *error = "bad double year in '" + text + "' (the second year 1..255 above the first)";
          return false;
        }
        second = static_cast<uint32_t>(v2 - v);
      }
      ++k;
    }
    if (k != tokens.size() || (day == 0 && month == 0 && k == 0)) {
      *error = "bad date '" + text + "'";
      return false;
    }
  }
  compose_date(DateFields{day, month, year, second}, date);
  return true;
}
