// The Epson ESC/P text subset, as a dot-matrix printer of the time read it.
//
//   sequence          effect                      sequence          effect
//   ESC @             reset                       ESC 0 / ESC 1     1/8, 7/72 inch lines
//   SI, ESC SI        condensed                   ESC 2             1/6 inch lines
//   DC2               condensed off               ESC 3 n           n/216 inch lines
//   ESC M / P / g     12 / 10 / 15 per inch       ESC A n           n/72 inch lines
//   ESC E / ESC F     bold on / off               ESC C n           page length n lines
//   ESC 4 / ESC 5     italic on / off             ESC C 0 n         page length n inches
//   ESC - n           underline (n 1 or '1')      FF CR LF BS HT    as on paper
//   ESC W n           double width (n 1 or '1')   SO, ESC SO / DC4  double width to the line end / off
// Condensed pica is 17.14 characters per inch, condensed elite 20; 15 per
// inch has no condensed form. Every other sequence is skipped with its
// parameters (the table below), a bit image or a download with its data.
#include "print/printer_language.h"

namespace {

struct EscpState {
  float base_pitch = 10;  // pica, elite or 15
  bool condensed = false;
  bool double_width = false;       // ESC W
  bool line_double_width = false;  // SO, to the end of the line
};

void apply_pitch(const EscpState& s, PrintHead* h) {
  float p = s.base_pitch;
  if (s.condensed) p = p == 10 ? 17.14f : p == 12 ? 20 : p;
  h->pitch = p;
  h->double_width = s.double_width || s.line_double_width;
}

void reset(EscpState* s, PrintHead* h) {
  *s = EscpState();
  apply_pitch(*s, h);
  h->style = 0;
  h->line_spacing = kPointsPerInch / 6;
}

void set_style(PrintHead* h, uint8_t bit, bool on) {
  h->style = static_cast<uint8_t>(on ? (h->style | bit) : (h->style & ~bit));
}

bool is_on(unsigned char n) { return n == 1 || n == '1'; }

// Fixed parameter counts of the ESC/P sequences that carry no data of
// their own; -1 for the sequences measured in `sequence_length`.
int fixed_parameters(unsigned char c) {
  switch (c) {
    case '-': case 'W': case '3': case 'A': case 'J': case 'j': case 'N': case 'Q':
    case 'l': case 'x': case 'k': case 'p': case 'S': case 'U': case 'w': case '!':
    case 't': case 'R': case 'a': case 'q': case '+': case 'r': case 's': case '/':
    case 'I': case 'm': case '%': case 'i': case 0x19:
      return 1;
    case '$': case '\\': case '?': case 'e': case 'f': case 'c':
      return 2;
    case 'X': case ':':
      return 3;
    case 'C': case '*': case 'K': case 'L': case 'Y': case 'Z': case '^': case 'D':
    case 'B': case 'b': case '(': case '&': case '.':
      return -1;
    default:
      return 0;
  }
}

size_t u16_at(const std::string& s, size_t i) {
  return static_cast<unsigned char>(s[i]) + 256u * static_cast<unsigned char>(s[i + 1]);
}

// The length of the sequence that starts with ESC at s[i], or 0 when the
// stream ends inside it.
size_t sequence_length(const std::string& s, size_t i) {
  size_t n = s.size();
  if (i + 1 >= n) return 0;
  unsigned char c = static_cast<unsigned char>(s[i + 1]);
  int fixed = fixed_parameters(c);
  size_t len = 0;
  if (fixed >= 0) {
    len = 2 + static_cast<size_t>(fixed);
  } else {
    switch (c) {
      case 'C':  // ESC C n, or ESC C NUL n
        len = i + 2 < n && s[i + 2] == 0 ? 4 : 3;
        break;
      case 'K': case 'L': case 'Y': case 'Z':  // ESC K nL nH data
        len = i + 4 <= n ? 4 + u16_at(s, i + 2) : n + 1;
        break;
      case '*': {  // ESC * m nL nH data; 1, 3 or 6 bytes a column
        if (i + 5 > n) return 0;
        unsigned char m = static_cast<unsigned char>(s[i + 2]);
        size_t per = m >= 70 ? 6 : m >= 32 ? 3 : 1;
        len = 5 + per * u16_at(s, i + 3);
        break;
      }
      case '^':  // ESC ^ m nL nH data, two bytes a column
        len = i + 5 <= n ? 5 + 2 * u16_at(s, i + 3) : n + 1;
        break;
      case '(':  // ESC ( c nL nH data
        len = i + 5 <= n ? 5 + u16_at(s, i + 3) : n + 1;
        break;
      case '.': {  // ESC . c v h m nL nH data (uncompressed: m rows of bytes)
        if (i + 8 > n) return 0;
        size_t dots = u16_at(s, i + 6);
        unsigned char m = static_cast<unsigned char>(s[i + 5]);
        len = 8 + (s[i + 2] == 0 ? m * ((dots + 7) / 8) : 0);
        break;
      }
      case '&':  // ESC & NUL n m, then the characters' data (not measured)
        len = 5;
        break;
      case 'D': case 'B': case 'b': {  // tab stops up to a NUL
        size_t end = s.find('\0', i + (c == 'b' ? 3 : 2));
        if (end == std::string::npos) return 0;
        len = end + 1 - i;
        break;
      }
      default:
        len = 2;
    }
  }
  return i + len <= n ? len : 0;
}

void run_sequence(const std::string& s, size_t i, EscpState* st, PrintHead* h) {
  unsigned char c = static_cast<unsigned char>(s[i + 1]);
  unsigned char n = i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0;
  switch (c) {
    case '@': reset(st, h); return;
    case 0x0F: st->condensed = true; break;
    case 0x0E: st->line_double_width = true; break;
    case 'M': st->base_pitch = 12; break;
    case 'P': st->base_pitch = 10; break;
    case 'g': st->base_pitch = 15; break;
    case 'W': st->double_width = is_on(n); break;
    case 'E': set_style(h, kStyleBold, true); return;
    case 'F': set_style(h, kStyleBold, false); return;
    case '4': set_style(h, kStyleItalic, true); return;
    case '5': set_style(h, kStyleItalic, false); return;
    case '-': set_style(h, kStyleUnderline, is_on(n) || n == 2 || n == '2'); return;
    case '0': h->line_spacing = kPointsPerInch / 8; return;
    case '1': h->line_spacing = 7; return;
    case '2': h->line_spacing = kPointsPerInch / 6; return;
    case '3': h->line_spacing = n * kPointsPerInch / 216; return;
    case 'A': h->line_spacing = n * kPointsPerInch / 72; return;
    case 'C': {
      // The form length counts from the top of the form; a length of 0 is
      // refused, as the printer refused it.
      float length = n != 0 ? n * h->line_spacing
                            : static_cast<unsigned char>(s[i + 3]) * kPointsPerInch;
      if (length > 0) h->text_length = length;
      return;
    }
    default: return;
  }
  apply_pitch(*st, h);
}

}  // namespace

void interpret_escp(const std::string& s, PrintHead* h) {
  EscpState st;
  reset(&st, h);
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1b) {
      size_t len = sequence_length(s, i);
      if (len == 0) return;  // cut at the end of the stream
      run_sequence(s, i, &st, h);
      i += len;
      continue;
    }
    ++i;
    switch (b) {
      case '\r': head_carriage_return(h); break;
      case '\n':
        head_carriage_return(h);
        head_line_feed(h, h->line_spacing);
        st.line_double_width = false;
        apply_pitch(st, h);
        break;
      case '\f':
        head_form_feed(h);
        st.line_double_width = false;
        apply_pitch(st, h);
        break;
      case '\b': head_backspace(h); break;
      case '\t': head_tab(h); break;
      case 0x0F: st.condensed = true; apply_pitch(st, h); break;
      case 0x12: st.condensed = false; apply_pitch(st, h); break;
      case 0x0E: st.line_double_width = true; apply_pitch(st, h); break;
      case 0x14: st.line_double_width = false; apply_pitch(st, h); break;
      case 0x1d: i = skip_form_setup(s, i - 1); break;
      default:
        if (b >= 0x20 && b != 0x7f) head_print(h, b);
    }
  }
}
