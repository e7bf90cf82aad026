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
// A value the printer had no use for is ignored, as the printer ignored it,
// and what follows prints as before:
//
//   pitch           0.1 to 576 per inch    lines per inch  1 2 3 4 5 6 8 12 16 24 48
//   stroke weight   -7 to 7                top margin      a line still fits below it
//   style           0 to 32767             text length     from the top margin, within the page
//   orientation     0 to 3                 left margin     a column still fits right of it
//   pitch mode      0, 2, 4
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

// A value longer than this is far out of every range: it is ignored.
constexpr size_t kMaxValueText = 32;
constexpr float kSlack = 0.01f;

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
  if (landscape == h->landscape) return;
  if (page_has_ink(h->page)) head_eject(h);
  float pitch = h->pitch, spacing = h->line_spacing;
  uint8_t style = h->style;
  head_load(h, h->paper, landscape);
  h->pitch = pitch;
  h->line_spacing = spacing;
  h->style = style;
}

bool is_lines_per_inch(double value) {
  for (int valid : {1, 2, 3, 4, 5, 6, 8, 12, 16, 24, 48}) {
    if (value == valid) return true;
  }
  return false;
}

void run_parameter(PrintHead* h, char kind, char group, char parameter, double value) {
  float page_length = h->area.height;
  if (kind == '(' && group == 's') {
    if (parameter == 'h' && value >= 0.1 && value <= 576) h->pitch = static_cast<float>(value);
    if (parameter == 'b' && value >= -7 && value <= 7) set_style(h, kStyleBold, value > 0);
    if (parameter == 's' && value >= 0 && value <= 32767) {
      int style = static_cast<int>(value);
      set_style(h, kStyleItalic, style % 4 == 1 || style % 4 == 2);
    }
  } else if (kind == '&' && group == 'k' && parameter == 's') {
    if (value == 0) h->pitch = 10;
    if (value == 2) h->pitch = 16.67f;
    if (value == 4) h->pitch = 12;
  } else if (kind == '&' && group == 'l') {
    if (parameter == 'd' && is_lines_per_inch(value)) h->line_spacing = static_cast<float>(kPointsPerInch / value);
    if (parameter == 'e' && value >= 0 &&
        (value + 1) * h->line_spacing <= page_length + kSlack) {
      h->text_top = static_cast<float>(value) * h->line_spacing;
      h->text_length = page_length - h->text_top;
      if (h->y < h->text_top) h->y = h->text_top;
    }
    if (parameter == 'f' && value > 0 &&
        h->text_top + value * h->line_spacing <= page_length + kSlack)
      h->text_length = static_cast<float>(value) * h->line_spacing;
    if (parameter == 'o' && (value == 0 || value == 1 || value == 2 || value == 3))
      set_orientation(h, static_cast<int>(value));
  } else if (kind == '&' && group == 'a' && parameter == 'l' && value >= 0) {
    float margin = static_cast<float>(value) * kPointsPerInch / h->pitch;
    if (margin + head_cell(*h) <= h->area.width + kSlack) {
      h->left_margin = margin;
      if (h->x < h->left_margin) h->x = h->left_margin;
    }
  }
}

bool is_value_char(int c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

int peek(StreamSource* s) {
  return source_fill(s, 1) > 0 ? static_cast<unsigned char>(*source_data(*s)) : -1;
}

// Runs the parameterised sequence whose ESC and `kind` are consumed; false
// when the stream ends inside it.
bool run_parameterised(StreamSource* s, char kind, PrintHead* h) {
  char group = 0;
  int c = peek(s);
  if (c >= '`' && c <= '~') {
    group = static_cast<char>(c);
    source_advance(s, 1);
  }
  for (;;) {
    std::string text;
    bool too_long = false;
    while (is_value_char(c = peek(s))) {
      if (text.size() < kMaxValueText) {
        text += static_cast<char>(c);
      } else {
        too_long = true;
      }
      source_advance(s, 1);
    }
    if (c < 0) return false;
    double value = too_long ? HUGE_VAL : std::atof(text.c_str());
    if (c >= '`' && c <= '~') {
      run_parameter(h, kind, group, static_cast<char>(c), value);
      source_advance(s, 1);
      continue;
    }
    if (c < '@' || c > '^') return true;  // not a parameter: the sequence ends before it
    char lower = static_cast<char>(c + ('a' - 'A'));
    run_parameter(h, kind, group, lower, value);
    source_advance(s, 1);
    bool data = lower == 'w' || (kind == '&' && group == 'p' && lower == 'x');
    if (data && value > 0) {
      // Beyond any file's length, the data runs to the end of the stream.
      if (value >= 9.0e18) return false;
      return source_skip(s, static_cast<uint64_t>(value));
    }
    return true;
  }
}

}  // namespace

void interpret_pcl(StreamSource* s, PrintHead* h) {
  for (int b; (b = source_next(s)) >= 0;) {
    if (b == 0x1b) {
      int c = peek(s);
      if (c < 0) return;
      if (c >= '!' && c <= '/') {
        source_advance(s, 1);
        if (!run_parameterised(s, static_cast<char>(c), h)) return;
      } else if (c >= '0' && c <= '~') {
        source_advance(s, 1);
        if (c == 'E') reset(h);
        if (c == '9') h->left_margin = 0;
        if (c == '=') head_line_feed(h, h->line_spacing / 2);
      }
      // ESC before a control: the control is itself, next round.
      continue;
    }
    switch (b) {
      case '\r': head_carriage_return(h); break;
      case '\n': head_line_feed(h, h->line_spacing); break;
      case '\f': head_form_feed(h); break;
      case '\b': head_backspace(h); break;
      case '\t': head_tab(h); break;
      case 0x1d:
        if (!source_skip_past(s, '\x1e')) return;
        break;
      default:
        if (b >= 0x20 && b != 0x7f) head_print(h, static_cast<unsigned char>(b));
    }
  }
}
