// The HP PCL text subset, as a laser printer of the time read it.
//
//   sequence       effect                     sequence       effect
//   ESC E          reset (the page out)       ESC & l # D    lines per inch
//   ESC ( s # H    pitch, per inch            ESC & l # E    top margin, lines
//   ESC ( s # B    stroke weight: > 0 bold    ESC & l # F    text length, lines
//   ESC ( s # S    style: posture 1, 2 italic ESC & l # O    orientation (1, 3 turned)
//   ESC & k # S    pitch mode 0, 2, 4:        ESC & a # L    left margin, columns
//                  10, 16.67, 12 per inch     FF CR LF BS HT as on paper
// A parameterised sequence is ESC, a character from '!' to '/', a group
// character from '`' to '~' (absent in ESC ( 8U and the like), then values
// ([+-]digits[.digits]) each closed by a parameter character: lower case
// goes on with the next value (ESC(s1p10h0S), upper case ends the sequence.
// Sequences with binary data (a closing W, ESC & p # X) are skipped with it.
// Any other ESC and one character is a two-character sequence.
//
// Reset state: 10 per inch upright medium, 6 lines per inch, portrait, no
// margins, and a text length of the whole 11-inch form. (The printer's own
// default was half an inch at the top and at the bottom, 60 lines; most
// GN_TREES.CFG files set no margins because the printer's panel held them,
// so the renderer starts where the report's 66-line pages fit.)
#include <cmath>
#include <cstdlib>

#include "print/printer_language.h"

namespace {

void reset(PrintHead* h) {
  if (page_has_ink(h->page)) head_eject(h);
  float y = h->y;
  bool landscape = h->landscape;
  head_load(h, h->paper, false);
  if (!landscape) h->y = y;  // a reset at the top of a sheet keeps the sheet
}

void set_style(PrintHead* h, uint8_t bit, bool on) {
  h->style = static_cast<uint8_t>(on ? (h->style | bit) : (h->style & ~bit));
}

void set_orientation(PrintHead* h, int value) {
  bool landscape = value == 1 || value == 3;
  if (value < 0 || value > 3 || landscape == h->landscape) return;
  if (page_has_ink(h->page)) head_eject(h);
  float pitch = h->pitch, spacing = h->line_spacing;
  uint8_t style = h->style;
  head_load(h, h->paper, landscape);
  h->text_length = h->sheet_height - h->form_top;
  h->pitch = pitch;
  h->line_spacing = spacing;
  h->style = style;
}

void run_parameter(PrintHead* h, char kind, char group, char parameter, double value) {
  int iv = static_cast<int>(value);
  if (kind == '(' && group == 's') {
    if (parameter == 'h' && value > 0) h->pitch = static_cast<float>(value);
    if (parameter == 'b') set_style(h, kStyleBold, value > 0);
    if (parameter == 's') set_style(h, kStyleItalic, iv % 4 == 1 || iv % 4 == 2);
  } else if (kind == '&' && group == 'k' && parameter == 's') {
    if (iv == 0) h->pitch = 10;
    if (iv == 2) h->pitch = 16.67f;
    if (iv == 4) h->pitch = 12;
  } else if (kind == '&' && group == 'l') {
    if (parameter == 'd' && value > 0) h->line_spacing = static_cast<float>(kPointsPerInch / value);
    if (parameter == 'e' && value >= 0) {
      h->text_top = static_cast<float>(value) * h->line_spacing;
      h->text_length = kFormLength - h->text_top;
      if (h->y < h->text_top) h->y = h->text_top;
    }
    if (parameter == 'f' && value > 0) h->text_length = static_cast<float>(value) * h->line_spacing;
    if (parameter == 'o') set_orientation(h, iv);
  } else if (kind == '&' && group == 'a' && parameter == 'l' && value >= 0) {
    h->left_margin = kColumnZeroInset + static_cast<float>(value) * kPointsPerInch / h->pitch;
    if (h->x < h->left_margin) h->x = h->left_margin;
  }
}

bool is_value_char(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Runs the parameterised sequence at s[i] (ESC, kind); returns its length,
// or 0 when the stream ends inside it.
size_t run_parameterised(const std::string& s, size_t i, PrintHead* h) {
  size_t n = s.size(), p = i + 2;
  char kind = s[i + 1];
  char group = 0;
  if (p < n && s[p] >= '`' && s[p] <= '~') group = s[p++];
  for (;;) {
    size_t start = p;
    while (p < n && is_value_char(static_cast<unsigned char>(s[p]))) ++p;
    if (p >= n) return 0;
    double value = std::atof(s.substr(start, p - start).c_str());
    unsigned char c = static_cast<unsigned char>(s[p]);
    if (c >= '`' && c <= '~') {
      run_parameter(h, kind, group, static_cast<char>(c), value);
      ++p;
      continue;
    }
    if (c < '@' || c > '^') return p - i;  // not a parameter: the sequence ends before it
    char lower = static_cast<char>(c + ('a' - 'A'));
    run_parameter(h, kind, group, lower, value);
    ++p;
    bool data = lower == 'w' || (kind == '&' && group == 'p' && lower == 'x');
    if (data && value > 0) {
      size_t bytes = static_cast<size_t>(value);
      if (p + bytes > n) return 0;
      p += bytes;
    }
    return p - i;
  }
}

}  // namespace

void interpret_pcl(const std::string& s, PrintHead* h) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == 0x1b) {
      if (i + 1 >= s.size()) return;
      unsigned char c = static_cast<unsigned char>(s[i + 1]);
      if (c >= '!' && c <= '/') {
        size_t len = run_parameterised(s, i, h);
        if (len == 0) return;
        i += len;
      } else if (c >= '0' && c <= '~') {
        if (c == 'E') reset(h);
        if (c == '9') h->left_margin = kColumnZeroInset;
        if (c == '=') head_line_feed(h, h->line_spacing / 2);
        i += 2;
      } else {
        ++i;  // ESC before a control: the control is itself
      }
      continue;
    }
    ++i;
    switch (b) {
      case '\r': head_carriage_return(h); break;
      case '\n': head_line_feed(h, h->line_spacing); break;
      case '\f': head_form_feed(h); break;
      case '\b': head_backspace(h); break;
      case '\t': head_tab(h); break;
      case 0x1d: i = skip_form_setup(s, i - 1); break;
      default:
        if (b >= 0x20 && b != 0x7f) head_print(h, b);
    }
  }
}
