// The report's line store and page composition: stored lines placed on
// 66-line pages with a running heading and a dated footer.
#ifndef GN_REPORT_PAGE_LAYOUT_H_
#define GN_REPORT_PAGE_LAYOUT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct HostFile;

enum {
  kReportWidth = 73,
  kFirstPageLine = 5,  // page_line of the first printed line of a page
  kBlockEndLine = 68,  // a block fits when it ends above this page_line
  kFooterLine = 70,    // page_line at which the footer is written
};

// The composed lines not yet placed, one after another in one buffer, each
// ended by CR LF as the page file stores it, so that a placed block goes to
// its page file in one write, unchanged, and no line is a string of its own
// (a report has tens of thousands). A plain buffer rather than a string:
// a line is copied in with one memcpy, not appended piece by piece.
struct LineStore {
  std::unique_ptr<char[]> text;  // the lines, each with its CR LF
  size_t size = 0;               // bytes of text in use
  size_t capacity = 0;           // bytes of text allocated
  std::vector<size_t> ends;      // where each line's CR LF ends, in text
};

// The page state of the run (one instance).
struct PageState {
  // Composed lines not yet placed. Each line is charged to the memory budget
  // (its bytes and its newline) until it is written.
  LineStore line_store;
  // The line being composed, reused for every line (see compose_line).
  std::string line;
  // page_write's text as stored (CR LF), reused for every write.
  std::string stored;
  int page_number = 0;              // 0 before the first page
  int page_line = kFirstPageLine;   // next line of the page, first line = 5
  HostFile* page_out = nullptr;     // page file of the current page
  std::string page_string;          // printer mode written at each page start
  bool children_continuation = false;
  // Set by the walk from each family's spouse blocks.
  std::string heading_name;         // starting family, in every heading
  std::string continuation_name;    // current family, in the continuation line
};
extern PageState page_state;

// Stores a line; with wrap, a line over 73 characters is split once at the
// last blank or comma in columns 0..72.
void save_line(std::string_view text, bool wrap);
// The reused line buffer, emptied: a line is composed in it, then saved.
std::string& compose_line();
// The stored lines: how many, one of them (without its newline), all.
size_t stored_line_count();
std::string_view stored_line(size_t i);
std::vector<std::string> stored_lines();
// Gives back the memory of every stored line and empties the store.
void clear_line_store();

// Writes text to the current page file, each '\n' stored as CR LF (the page
// files are opened as bytes); a failed write ends the program, so a report
// with holes in it is never printed.
void page_write(std::string_view bytes);
void page_write_to(HostFile* file, std::string_view bytes);
// Writes text already stored with CR LF (the line store's) as it is.
void page_write_stored(std::string_view stored);

// Whether the stored lines fit as one unit on the current page: every one
// above kBlockEndLine. A block that does not goes on a fresh page.
bool stored_lines_fit();

// Places the stored lines as one unit ('P' parents block, 'C' a child's
// block with the child's own mrin) and empties the store. In a child's block
// with a family, the spouse line gets its MRIN moved and its page columns
// blanked; returns that line's position (negative in GN_TREE0.TMP), or 0
// when there is none (no line of a page starts at 0: its heading does).
int32_t place_stored_lines(char kind, uint16_t mrin);
void begin_page();
void end_page();
// Writes the stored lines first..first+count-1 in one write, releasing
// their memory; the store itself is emptied by empty_line_store.
void write_stored_lines(size_t first, size_t count);
// Empties the store once its lines are written (their memory was given
// back as they were), keeping the buffer's memory for the next lines.
void empty_line_store();

// The preamble: printer_init, normal_mode and, with form_setup, the form
// set-up sequence. Sets page_string to normal_mode.
std::string compose_preamble();

// The page file (GN_TREE0.TMP for even pages with two-sided printing).
HostFile* page_file_for(int page_number);

#endif  // GN_REPORT_PAGE_LAYOUT_H_
