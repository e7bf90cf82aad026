// GEDCOM text to PC text, cut and wrapped (rules in import_text.h).
#include "tools/import_text.h"

#include <cstdint>

#include "platform/code_page.h"

namespace {

// The word being converted: as stored and as written.
struct Word {
  std::string pc, written;
  bool changed = false;
};

void end_word(Word* w, PcText* out) {
  if (w->changed) {
    std::pair<std::string, std::string> entry(w->pc, w->written);
    bool seen = false;
    for (const auto& s : out->spellings) seen = seen || s == entry;
    if (!seen) out->spellings.push_back(entry);
  }
  *w = Word();
}

// Words for the spellings: letters, digits, and the apostrophes and hyphens
// inside names ("d'Este", "Müller-Lüdenscheidt"); other ASCII signs end them.
bool ends_word(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= 0x80) return false;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return false;
  return c != '\'' && c != '-';
}

// A PC letter (its byte) or a name, for a spelling "[... with acute]".
std::string letter_words(uint32_t cp) {
  int b = unicode_to_cp437(cp);
  if (b >= 0) return std::string(1, static_cast<char>(b));
  return pc_stand_in(cp).name;
}

}  // namespace

PcText to_pc_text(std::string_view utf8) {
  PcText out;
  out.pc.reserve(utf8.size());
  Word word;
  size_t pos = 0;
  const char* s = utf8.data();
  const size_t n = utf8.size();
  while (pos < n) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80 && !(pos + 1 < n && static_cast<unsigned char>(s[pos + 1]) >= 0xCC)) {
      // Plain ASCII not followed by a possible combining mark.
      char c = b == '\t' ? ' ' : static_cast<char>(b);
      out.pc.push_back(c);
      if (ends_word(c)) {
        end_word(&word, &out);
      } else {
        word.pc.push_back(c);
        word.written.push_back(c);
      }
      ++pos;
      continue;
    }
    uint32_t cp;
    if (!next_utf8(s, n, &pos, &cp)) {  // the decoder left none; be safe
      ++pos;
      cp = 0xFFFD;
    }
    if (cp == '\t') cp = ' ';
    // The combining marks after it: composed into it where they can be.
    uint32_t letter = cp;
    std::vector<uint32_t> rest;
    bool lone_mark = is_combining_mark(cp);
    if (lone_mark) {
      letter = 0;
      rest.push_back(cp);
    }
    while (pos < n) {
      size_t at = pos;
      uint32_t mark;
      if (!next_utf8(s, n, &at, &mark) || !is_combining_mark(mark)) break;
      pos = at;
      uint32_t made = letter != 0 && rest.empty() ? compose_letter(letter, mark) : 0;
      if (made != 0) {
        letter = made;
      } else {
        rest.push_back(mark);
      }
    }
    int byte = letter == 0 ? -1 : unicode_to_cp437(letter);
    if (rest.empty() && byte >= 0) {
      out.pc.push_back(static_cast<char>(byte));
      if (ends_word(static_cast<char>(byte))) {
        end_word(&word, &out);
      } else {
        word.pc.push_back(static_cast<char>(byte));
        word.written.push_back(static_cast<char>(byte));
      }
      continue;
    }
    if (letter == 0xFFFD) {
      out.pc.push_back('?');
      word.pc.push_back('?');
      word.written.push_back('?');
      continue;
    }
    std::string text, name;
    bool is_letter = !rest.empty();
    if (letter == 0) {
      name = "";
    } else if (byte >= 0) {
      text = std::string(1, static_cast<char>(byte));
      name = letter_words(letter);
    } else {
      PcStandIn stand_in = pc_stand_in(letter);
      text = stand_in.text;
      name = stand_in.name;
      is_letter = is_letter || stand_in.letter;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
      name += (i == 0 ? (letter == 0 ? "combining " : " with ") : " and ") + combining_mark_name(rest[i]);
    }
    out.pc += text;
    if (!is_letter) {
      ++out.signs;
      end_word(&word, &out);
      continue;
    }
    word.pc += text;
    word.written += "[" + name + "]";
    word.changed = true;
  }
  end_word(&word, &out);
  return out;
}

std::string cut_at_word(const std::string& text, size_t width) {
  std::string cut;
  if (text.size() <= width) {
    cut = text;
  } else {
    size_t at = std::string::npos;
    for (size_t i = 1; i <= width && i < text.size(); ++i) {
      if (text[i] == ' ' || text[i] == '-') at = i;
    }
    cut = at == std::string::npos ? text.substr(0, width) : text.substr(0, at);
  }
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  if (!cut.empty() && cut.back() == '-' && text.size() > width) cut.pop_back();
  return cut;
}

std::vector<std::string> wrap_line(const std::string& text, size_t width, size_t indent) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > width) {
    size_t at = rest.rfind(' ', width);
    size_t lead = lines.empty() ? 0 : indent;
    while (at != std::string::npos && at > lead && rest[at - 1] == ' ') --at;
    if (at == std::string::npos || at <= lead) at = width;  // one word longer than a line
    std::string line = rest.substr(0, at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    size_t next = rest.find_first_not_of(' ', at);
    rest = next == std::string::npos ? "" : std::string(indent, ' ') + rest.substr(next);
    if (rest.size() <= indent) rest.clear();
  }
  if (!rest.empty() || lines.empty()) lines.push_back(rest);
  return lines;
}

std::string squeeze_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
