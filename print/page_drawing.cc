// Sheets drawn with cairo. The four faces of DejaVu Sans Mono are found
// through fontconfig once; each glyph is set at its cell's left edge, scaled
// across to the cell's width (the pitch) and to one height for every pitch,
// so condensed type is narrower, not smaller. The sheet's placement scales
// and moves the whole grid.
//
// The fonts are made once a run: a scaled font for each face and cell
// width (and the placement's scale), kept for every later sheet. A sheet's
// glyphs are gathered by scaled font and each set handed to cairo in one
// call: cairo's page output costs much less per glyph in a few long runs
// than in one run per line, and writes the same page.
#include "print/page_drawing.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <vector>

#include "platform/code_page.h"

namespace {

constexpr char kFontFamily[] = "DejaVu Sans Mono";
constexpr double kGlyphHeight = 11.0;  // points, the em of every pitch

struct FaceGlyphs {
  cairo_font_face_t* face = nullptr;
  unsigned long glyph[256] = {};
  std::string utf8[256];
  double advance = 0.6;  // of one em
  // True when the font's own character map gives each glyph back as its PC
  // character (the lowest code that maps to it, as a reader takes it): the
  // glyphs then go without their text, which cairo finds in the font.
  bool text_from_font = false;
};

// What one scaled font is made for: a face at a cell width, under the
// sheet's scale.
struct FontKey {
  int face;
  float width;
  double scale;
  bool operator==(const FontKey& o) const { return face == o.face && width == o.width && scale == o.scale; }
};

// A sheet's glyphs of one scaled font, in the order they are printed; the
// text beside them only for a face whose glyphs need it.
struct GlyphRun {
  FontKey key;
  std::vector<cairo_glyph_t> glyphs;
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
};

struct ScaledFont {
  FontKey key;
  cairo_scaled_font_t* font;
};

}  // namespace

struct PageDrawing {
  FILE* out = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  FaceGlyphs faces[4];  // by kStyleBold | kStyleItalic
  std::vector<ScaledFont> fonts;  // made once, for every batch
  std::vector<GlyphRun> runs;     // the sheet's, reused from sheet to sheet
};

namespace {

cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
  return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                            : CAIRO_STATUS_WRITE_ERROR;
}

cairo_font_face_t* find_face(bool bold, bool italic, std::string* error) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  FcChar8* family = nullptr;
  if (match == nullptr || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string(reinterpret_cast<char*>(family)) != kFontFamily) {
    if (match) FcPatternDestroy(match);
    *error = std::string("the font ") + kFontFamily + " is not installed (Debian: fonts-dejavu-core)";
    return nullptr;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

// Whether each PC character's glyph maps back to that character alone in
// the font's character map, by its lowest code.
bool font_gives_text(cairo_scaled_font_t* sf, const FaceGlyphs& f) {
  FT_Face ft = cairo_ft_scaled_font_lock_face(sf);
  if (ft == nullptr) return false;
  std::vector<FT_ULong> lowest(static_cast<size_t>(ft->num_glyphs), 0);
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(ft, &index); index != 0; code = FT_Get_Next_Char(ft, code, &index)) {
    if (index < lowest.size() && lowest[index] == 0) lowest[index] = code;
  }
  cairo_ft_scaled_font_unlock_face(sf);
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7f) continue;  // DEL: the printer languages never print it
    // A character the font lacks is drawn as its missing glyph, its text beside.
    if (f.glyph[b] == 0 || f.glyph[b] >= lowest.size() || lowest[f.glyph[b]] != cp437_to_unicode(static_cast<unsigned char>(b)))
      return false;
  }
  return true;
}

// The glyph of every PC character in a face, and the face's advance.
void load_glyphs(FaceGlyphs* f) {
  cairo_matrix_t unit, identity;
  cairo_matrix_init_scale(&unit, 1.0, 1.0);
  cairo_matrix_init_identity(&identity);
  // Unhinted, as on a PDF surface: the advance at size 1 is not rounded.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(f->face, &unit, &identity, options);
  cairo_font_options_destroy(options);
  for (int b = 0x20; b < 0x100; ++b) {
    std::string utf8;
    append_utf8(&utf8, cp437_to_unicode(static_cast<unsigned char>(b)));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(sf, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      f->glyph[b] = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
    f->utf8[b] = utf8;
  }
  f->text_from_font = font_gives_text(sf, *f);
  cairo_text_extents_t ext;
  cairo_scaled_font_text_extents(sf, "M", &ext);
  if (ext.x_advance > 0) f->advance = ext.x_advance;
  cairo_scaled_font_destroy(sf);
}

// The scaled font of `key`, made at its first use and kept.
cairo_scaled_font_t* scaled_font_for(PageDrawing* d, const FontKey& key) {
  for (const ScaledFont& f : d->fonts) {
    if (f.key == key) return f.font;
  }
  cairo_matrix_t m, ctm;
  cairo_matrix_init_scale(&m, key.width / d->faces[key.face].advance, kGlyphHeight);
  cairo_matrix_init_scale(&ctm, key.scale, key.scale);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(d->surface, options);
  cairo_scaled_font_t* font = cairo_scaled_font_create(d->faces[key.face].face, &m, &ctm, options);
  cairo_font_options_destroy(options);
  d->fonts.push_back(ScaledFont{key, font});
  return font;
}

// Characters [from, to) of a line, of one face and one cell width, to the
// sheet's run of their scaled font.
void add_to_run(PageDrawing* d, const PrintedLine& line, size_t from, size_t to, double scale) {
  const PrintedChar& first = line.chars[from];
  FontKey key{first.style & (kStyleBold | kStyleItalic), first.width, scale};
  size_t k = 0;
  while (k < d->runs.size() && !(d->runs[k].key == key)) ++k;
  if (k == d->runs.size()) d->runs.push_back(GlyphRun{key, {}, {}, {}});
  GlyphRun& run = d->runs[k];
  const FaceGlyphs& f = d->faces[key.face];
  for (size_t i = from; i < to; ++i) {
    const PrintedChar& c = line.chars[i];
    // A blank between two words is drawn, the glyph of a space: cairo sets
    // it as one more character of the string, where a gap would cost a
    // move; longer runs of blanks stay gaps.
    if (c.byte == ' ' && (i == from || i + 1 == to || line.chars[i - 1].byte == ' ' || line.chars[i + 1].byte == ' '))
      continue;
    run.glyphs.push_back(cairo_glyph_t{f.glyph[c.byte], c.x, line.baseline});
    if (f.text_from_font) continue;
    const std::string& u = f.utf8[c.byte];
    run.clusters.push_back(cairo_text_cluster_t{static_cast<int>(u.size()), 1});
    run.utf8 += u;
  }
}

void show_run(PageDrawing* d, const GlyphRun& run) {
  cairo_t* cr = d->cr;
  cairo_set_scaled_font(cr, scaled_font_for(d, run.key));
  if (d->faces[run.key.face].text_from_font) {
    cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    return;
  }
  cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                         static_cast<int>(run.glyphs.size()), run.clusters.data(),
                         static_cast<int>(run.clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
}

}  // namespace

PageDrawing* start_drawing(std::string* error) {
  PageDrawing* d = new PageDrawing;
  for (int s = 0; s < 4; ++s) {
    d->faces[s].face = find_face((s & kStyleBold) != 0, (s & kStyleItalic) != 0, error);
    if (d->faces[s].face == nullptr) {
      for (int k = 0; k < s; ++k) cairo_font_face_destroy(d->faces[k].face);
      delete d;
      return nullptr;
    }
  }
  for (FaceGlyphs& f : d->faces) load_glyphs(&f);
  return d;
}

void start_batch(PageDrawing* d, FILE* file) {
  d->out = file;
  d->surface = cairo_pdf_surface_create_for_stream(write_to_file, file, 612, 792);
  cairo_pdf_surface_restrict_to_version(d->surface, CAIRO_PDF_VERSION_1_5);
  d->cr = cairo_create(d->surface);
}

void draw_sheet(PageDrawing* d, const PrintedPage& page) {
  cairo_pdf_surface_set_size(d->surface, page.width, page.height);
  cairo_t* cr = d->cr;
  cairo_save(cr);
  cairo_translate(cr, page.placement.left, page.placement.top);
  cairo_scale(cr, page.placement.scale, page.placement.scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (GlyphRun& run : d->runs) {
    run.glyphs.clear();
    run.utf8.clear();
    run.clusters.clear();
  }
  bool underlined = false;
  for (const PrintedLine& line : page.lines) {
    const std::vector<PrintedChar>& cs = line.chars;
    size_t from = 0;
    for (size_t i = 1; i <= cs.size(); ++i) {
      if (i == cs.size() || cs[i].width != cs[from].width ||
          ((cs[i].style ^ cs[from].style) & (kStyleBold | kStyleItalic)) != 0) {
        add_to_run(d, line, from, i, page.placement.scale);
        from = i;
      }
    }
    for (const PrintedChar& c : cs) {
      if (c.style & kStyleUnderline) {
        cairo_rectangle(cr, c.x, line.baseline + 1.5, c.width, 0.6);
        underlined = true;
      }
    }
  }
  for (const GlyphRun& run : d->runs) {
    if (!run.glyphs.empty()) show_run(d, run);
  }
  if (underlined) cairo_fill(cr);
  cairo_restore(cr);
  cairo_show_page(cr);
}

bool finish_batch(PageDrawing* d, std::string* error) {
  cairo_destroy(d->cr);
  cairo_surface_finish(d->surface);
  cairo_status_t status = cairo_surface_status(d->surface);
  cairo_surface_destroy(d->surface);
  d->cr = nullptr;
  d->surface = nullptr;
  if (status == CAIRO_STATUS_SUCCESS && std::fflush(d->out) == 0) return true;
  *error = status != CAIRO_STATUS_SUCCESS ? cairo_status_to_string(status) : "cannot write a temporary file";
  return false;
}

void end_drawing(PageDrawing* d) {
  if (d->cr != nullptr) cairo_destroy(d->cr);
  if (d->surface != nullptr) cairo_surface_destroy(d->surface);
  for (ScaledFont& f : d->fonts) cairo_scaled_font_destroy(f.font);
  for (FaceGlyphs& f : d->faces) cairo_font_face_destroy(f.face);
  delete d;
  // One drawing a run: cairo's and fontconfig's caches go with it, so that a
  // leak checker sees a clean end.
  cairo_debug_reset_static_data();
  FcFini();
}
