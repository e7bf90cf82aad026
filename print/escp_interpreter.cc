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
#include <algorithm>
#include <cstring>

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

size_t u16_at(const char* s, size_t i) {
  return static_cast<unsigned char>(s[i]) + 256u * static_cast<unsigned char>(s[i + 1]);
}

// The length of a sequence's header: its bytes after ESC that are read to
// run or measure it.
constexpr size_t kHeaderBytes = 7;
// What follows ESC: `length` bytes in all (data included), or for the tab
// stops, `to_nul` bytes and then everything up to a NUL. Zero `length`
// when the stream ends inside the header.
struct SequenceLength {
  uint64_t length = 0;
  bool to_nul = false;
};

// `h` holds the `n` bytes after ESC that the window has (all of them up to
// kHeaderBytes, fewer only at the stream's end).
SequenceLength sequence_length(const char* h, size_t n) {
  SequenceLength r;
  if (n < 1) return r;
  unsigned char c = static_cast<unsigned char>(h[0]);
  int fixed = fixed_parameters(c);
  if (fixed >= 0) {
    r.length = 1 + static_cast<uint64_t>(fixed);
    return r;
  }
  size_t need = 1;  // header bytes the length is read from
  uint64_t length = 1;
  switch (c) {
    case 'C':  // ESC C n, or ESC C NUL n
      need = 2;
      if (n >= need) length = h[1] == 0 ? 3 : 2;
      break;
    case 'K': case 'L': case 'Y': case 'Z':  // ESC K nL nH data
      need = 3;
      if (n >= need) length = 3 + u16_at(h, 1);
      break;
    case '*':  // ESC * m nL nH data; 1, 3 or 6 bytes a column
      need = 4;
      if (n >= need) {
        unsigned char m = static_cast<unsigned char>(h[1]);
        size_t per = m >= 70 ? 6 : m >= 32 ? 3 : 1;
        length = 4 + per * u16_at(h, 2);
      }
      break;
    case '^':  // ESC ^ m nL nH data, two bytes a column
      need = 4;
      if (n >= need) length = 4 + 2 * u16_at(h, 2);
      break;
    case '(':  // ESC ( c nL nH data
      need = 4;
      if (n >= need) length = 4 + u16_at(h, 2);
      break;
    case '.': {  // ESC . c v h m nL nH data (uncompressed: m rows of bytes)
      need = 7;
      if (n >= need) {
        size_t dots = u16_at(h, 5);
        unsigned char m = static_cast<unsigned char>(h[4]);
        length = 7 + (h[1] == 0 ? m * ((dots + 7) / 8) : 0);
      }
      break;
    }
    case '&':  // ESC & NUL n m, then the characters' data (not measured)
      length = 4;
      break;
    case 'D': case 'B': case 'b':  // tab stops up to a NUL
      r.to_nul = true;
      length = c == 'b' ? 2 : 1;
      break;
    default:
      break;
  }
  if (n < need) return r;
  r.length = length;
  return r;
}

// Runs the sequence whose bytes after ESC are `h` (its parameters all
// there).
void run_sequence(const char* h, EscpState* st, PrintHead* head) {
  unsigned char c = static_cast<unsigned char>(h[0]);
  unsigned char n = static_cast<unsigned char>(h[1]);
  switch (c) {
    case '@': reset(st, head); return;
    case 0x0F: st->condensed = true; break;
    case 0x0E: st->line_double_width = true; break;
    case 'M': st->base_pitch = 12; break;
    case 'P': st->base_pitch = 10; break;
    case 'g': st->base_pitch = 15; break;
    case 'W': st->double_width = is_on(n); break;
    case 'E': set_style(head, kStyleBold, true); return;
    case 'F': set_style(head, kStyleBold, false); return;
    case '4': set_style(head, kStyleItalic, true); return;
    case '5': set_style(head, kStyleItalic, false); return;
    case '-': set_style(head, kStyleUnderline, is_on(n) || n == 2 || n == '2'); return;
    case '0': head->line_spacing = kPointsPerInch / 8; return;
    case '1': head->line_spacing = 7; return;
    case '2': head->line_spacing = kPointsPerInch / 6; return;
    case '3': head->line_spacing = n * kPointsPerInch / 216; return;
    case 'A': head->line_spacing = n * kPointsPerInch / 72; return;
    case 'C': {
      // The form length counts from the top of the form; a length of 0 is
      // refused, as the printer refused it.
      float length = n != 0 ? n * head->line_spacing
                            : static_cast<unsigned char>(h[2]) * kPointsPerInch;
      if (length > 0) head->text_length = length;
      return;
    }
    default: return;
  }
  apply_pitch(*st, head);
}

// The sequence after an ESC just consumed; false when the stream ends
// inside it (a sequence cut at the end is dropped).
bool run_escape(StreamSource* s, EscpState* st, PrintHead* h) {
  size_t n = source_fill(s, kHeaderBytes);
  const char* header = source_data(*s);
  SequenceLength len = sequence_length(header, n);
  if (len.length == 0) return false;
  if (len.to_nul) {
    if (n < len.length) return false;
    source_advance(s, static_cast<size_t>(len.length));
    return source_skip_past(s, '\0');
  }
  if (len.length > n && n < kHeaderBytes) return false;  // the stream ends inside it
  char bytes[kHeaderBytes + 1] = {};
  std::memcpy(bytes, header, std::min<size_t>(n, kHeaderBytes));
  run_sequence(bytes, st, h);
  // A sequence's data (beyond its header) changes nothing.
  return source_skip(s, len.length);
}

}  // namespace

void interpret_escp(StreamSource* s, PrintHead* h) {
  EscpState st;
  reset(&st, h);
  for (int b; (b = source_next(s)) >= 0;) {
    switch (b) {
      case 0x1b:
        if (!run_escape(s, &st, h)) return;
        break;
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
      case 0x1d:
        if (!source_skip_past(s, '\x1e')) return;
        break;
      default:
        if (b >= 0x20 && b != 0x7f) head_print(h, static_cast<unsigned char>(b));
    }
  }
}
