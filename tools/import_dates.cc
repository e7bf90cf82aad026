// GEDCOM dates to PackedDates (the table is in import_dates.h).
#include "tools/import_dates.h"

#include <vector>

#include "dbase/date_format.h"
#include "dbase/record_layout.h"
#include "tools/import_text.h"

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u;
}

std::vector<std::string> split_blanks(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

bool number(const std::string& t, unsigned* v) {
  if (t.empty() || t.size() > 5) return false;
  unsigned n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  *v = n;
  return true;
}

// GEDCOM's month of the Gregorian and Julian calendars (written out or with
// a dot also read), 0 for none.
unsigned month_of(std::string t) {
  static const char* const kShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  static const char* const kLong[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  if (!t.empty() && t.back() == '.') t.pop_back();
  t = upper(t);
  for (unsigned m = 0; m < 12; ++m) {
    if (t == kShort[m] || t == kLong[m] || (m == 8 && t == "SEPT")) return m + 1;
  }
  return 0;
}

// "1850", the dual years "1750/51" and "1750/1751": the year and the offset
// of the second.
bool year_of(const std::string& t, unsigned* year, unsigned* second) {
  size_t slash = t.find('/');
  if (slash == std::string::npos) {
    *second = 0;
    return number(t, year) && t.size() <= 4;
  }
  unsigned y, tail;
  std::string a = t.substr(0, slash), b = t.substr(slash + 1);
  if (!number(a, &y) || a.size() > 4 || !number(b, &tail) || b.empty() || b.size() > 4) return false;
  unsigned next;
  if (b.size() <= 2) {
    // The last digits of the next year: 1750/51, 1699/00.
    const unsigned base = b.size() == 1 ? 10 : 100;
    next = y - y % base + tail;
    if (next <= y) next += base;
  } else {
    next = tail;
  }
  if (next <= y || next - y > 255) return false;
  *year = y;
  *second = next - y;
  return true;
}

unsigned days_in(unsigned month, unsigned year, unsigned second) {
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // The old calendar's leap years (every fourth), as old records keep them
  // and as gncheck reads a 29 FEB; a double year when either year is one.
  bool leap = year % 4 == 0 || (second > 0 && (year + second) % 4 == 0);
  return leap ? 29 : 28;
}

// [day] [month] year: the date a PackedDate holds, from the tokens.
bool simple_date(const std::vector<std::string>& t, DateFields* f) {
  *f = DateFields{0, 0, 0, 0};
  size_t i = 0;
  if (t.size() == 3) {
    if (!number(t[0], &f->day) || f->day < 1 || f->day > 31) return false;
    i = 1;
  }
  if (t.size() >= 2) {
    f->month = month_of(t[i]);
    if (f->month == 0) return false;
    ++i;
  }
  if (t.size() < 1 || t.size() > 3) return false;
  return year_of(t[i], &f->year, &f->second_year_offset) && f->year + f->second_year_offset <= 4095;
}

// The report's own date text ("12 MAR. 1850", "5 FEB. 1750-1760", "SEE
// NOTES", "12 ?14? 1850"): what gnged writes as a date phrase for a stored
// date GEDCOM has no form for. True when `text` is exactly that text of
// some PackedDate, which is then `packed`.
bool report_date(const std::string& text, uint8_t packed[4]) {
  static const char* const kNames[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUNE",
                                         "JULY", "AUG.", "SEPT.", "OCT.", "NOV.", "DEC."};
  std::vector<std::string> t = split_blanks(text);
  DateFields f{0, 0, 0, 0};
  if (t.size() == 2 && t[0] == "SEE" && t[1] == "NOTES") {
    f.month = kSeeNotesMonth;
  } else {
    size_t m = t.size();
    for (size_t i = 0; i < t.size(); ++i) {
      for (unsigned k = 0; k < 12; ++k) {
        if (t[i] == kNames[k]) m = i, f.month = k + 1;
      }
      unsigned odd;
      if (t[i].size() >= 3 && t[i].front() == '?' && t[i].back() == '?' &&
          number(t[i].substr(1, t[i].size() - 2), &odd) && odd >= 14 && odd <= 31) {
        m = i, f.month = odd;
      }
    }
    std::vector<std::string> before(t.begin(), t.begin() + static_cast<long>(m < t.size() ? m : t.size()));
    std::vector<std::string> after;
    if (m < t.size()) {
      after.assign(t.begin() + static_cast<long>(m) + 1, t.end());
    } else if (!before.empty()) {
      after.push_back(before.back());  // no month: the last number is the year
      before.pop_back();
    }
    if (before.size() > 1 || after.size() > 1) return false;
    if (!before.empty() && (!number(before[0], &f.day) || f.day > 31)) return false;
    if (!after.empty()) {
      const std::string& y = after[0];
      size_t dash = y.find('-');
      unsigned second = 0;
      if (dash != 0 && !number(y.substr(0, dash), &f.year)) return false;
      if (dash != std::string::npos) {
        if (!number(y.substr(dash + 1), &second) || second < f.year || second - f.year > 255) return false;
        f.second_year_offset = second - f.year;
      }
      if (f.year > 4095) return false;
    }
  }
  compose_date(f, packed);
  return squeeze_blanks(format_date(packed)) == squeeze_blanks(text);
}

// The words of a date that goes into the notes.
std::string date_words(const std::vector<std::string>& tokens, const std::string& calendar) {
  struct Word {
    const char* keyword;
    const char* words;
  } const kWords[] = {
      {"ABT", "about"}, {"CAL", "calculated"}, {"EST", "estimated"}, {"BEF", "before"}, {"AFT", "after"},
      {"BET", "between"}, {"AND", "and"}, {"FROM", "from"}, {"TO", "to"}, {"INT", ""},
      {"B.C.", "BC"}, {"BCE", "BC"},
  };
  std::string out;
  for (const std::string& t : tokens) {
    std::string u = upper(t), w = t;
    if (!u.empty() && u.back() == '.' && u != "B.C.") u.pop_back();  // "ABT."
    for (const Word& k : kWords) {
      if (u == k.keyword) w = k.words;
    }
    if (w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  if (!calendar.empty()) out += " (" + calendar + " calendar)";
  return out;
}

}  // namespace

ImportedDate import_date(std::string_view value) {
  ImportedDate d;
  std::string v = squeeze_blanks(value);
  if (v.empty()) return d;
  if (v.front() == '(' && v.back() == ')') {
    std::string inner = squeeze_blanks(v.substr(1, v.size() - 2));
    if (report_date(inner, d.packed)) return d;
    d.whole = false;
    d.words = inner;
    compose_date(DateFields{0, kSeeNotesMonth, 0, 0}, d.packed);
    return d;
  }
  std::vector<std::string> t = split_blanks(v);
  // gnged's SEE NOTES with its year: the interpreted date "INT 1850 (SEE
  // NOTES)", whose phrase is the report's text.
  unsigned see_notes_year = 0;
  if (t.size() == 4 && upper(t[0]) == "INT" && t[2] == "(SEE" && t[3] == "NOTES)" && t[1].size() <= 4 &&
      number(t[1], &see_notes_year) && see_notes_year >= 1 && see_notes_year <= 4095) {
    compose_date(DateFields{0, kSeeNotesMonth, see_notes_year, 0}, d.packed);
    return d;
  }
  // The calendar: 5.x's escape "@#DJULIAN@" (one that holds a blank,
  // "@#DFRENCH R@", spans two words), 7.0's first word.
  std::string calendar;
  if (!t.empty() && t[0].compare(0, 3, "@#D") == 0) {
    std::string escape = t[0];
    size_t used = 1;
    while (escape.size() < 4 || escape.back() != '@') {
      if (used >= t.size()) break;
      escape += " " + t[used++];
    }
    calendar = upper(escape.substr(3, escape.size() > 4 ? escape.size() - 4 : 0));
    t.erase(t.begin(), t.begin() + static_cast<long>(used));
  } else if (!t.empty()) {
    std::string first = upper(t[0]);
    if (first == "GREGORIAN" || first == "JULIAN" || first == "HEBREW" || first == "FRENCH_R" ||
        (first.size() > 1 && first[0] == '_')) {
      calendar = first == "FRENCH_R" ? "FRENCH R" : first;
      t.erase(t.begin());
    }
  }
  const bool gregorian = calendar.empty() || calendar == "GREGORIAN";
  DateFields f;
  if (gregorian && simple_date(t, &f) && f.year >= 16) {
    compose_date(f, d.packed);
    d.day_beyond_month = f.day > 0 && f.day > days_in(f.month, f.year, f.second_year_offset);
    return d;
  }
  // SEE NOTES, with the first year when there is one to keep.
  d.whole = false;
  std::string shown_calendar;
  if (!gregorian) {
    shown_calendar = calendar == "FRENCH R" ? "French Republican" : calendar;
    for (size_t i = 1; i < shown_calendar.size(); ++i) {
      char& c = shown_calendar[i];
      if (c >= 'A' && c <= 'Z' && shown_calendar[i - 1] != ' ') c = static_cast<char>(c + 32);
    }
  }
  d.words = date_words(t, shown_calendar);
  unsigned year = 0;
  bool bc = false;
  for (const std::string& tok : t) {
    std::string u = upper(tok);
    bc = bc || u == "B.C." || u == "BC" || u == "BCE";
  }
  if ((gregorian || calendar == "JULIAN") && !bc) {
    for (size_t i = 0; i < t.size(); ++i) {
      // A number before a month is its day.
      unsigned y, second;
      if (year_of(t[i], &y, &second) && !(i + 1 < t.size() && month_of(t[i + 1]) != 0)) {
        if (y >= 16 && y <= 4095) year = y;
        break;
      }
    }
  }
  compose_date(DateFields{0, kSeeNotesMonth, year, 0}, d.packed);
  return d;
}
