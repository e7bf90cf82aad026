// Page files GN_TREE0.TMP and GN_TREE1.TMP in page_dir (text files: each
// newline stored as CR LF; a line position is its byte offset):
//   preamble (printer_init, normal_mode, [form set-up]) ; pages of the file in
//   increasing order ; at closing printer_reset (GN_TREE1.TMP: and a newline)
// What is printed, by t_p and b_s:
//   t_p b_s  output
//   on  off  PRN: preamble, GN_TREE1.TMP whole; page files deleted
//   on  on   PRN: preamble, GN_TREE1.TMP, "\f\r"; the print command ended
//            (a file goes on); operator pause; GN_TREE0.TMP, through the
//            command started again; page files deleted
//   off off  CON: GN_TREE1.TMP whole; the file remains
//   off on   CON: GN_TREE1.TMP (odd pages); both files remain
// A printer that fails has been reported by the host in one line; the page
// files are then kept so the report is not lost, and the status is 1.
// Two-sided, the odd pages are a print pass of their own: a print command
// that takes them is ended and waited for before the operator is asked to
// feed the printed stack back, so the pause comes once they are out, and
// only when the command ended well; the even pages are a second pass, the
// command started again for them (it learns the pass from GN_PRN_PASS).
// The page files are the program's own names, written by the one writer: a
// link planted under such a name is replaced, its target untouched, and a
// page file under its name holds a whole report or the one it held before.
#include "report/page_files.h"

#include <cstring>
#include <memory>

#include "platform/host.h"
#include "report/page_layout.h"
#include "report/report_settings.h"

PageFiles page_files;

namespace {

HostFile* create_page_file(const std::string& path, HostOutput** output) {
  std::string why;
  // Opened as bytes: the page text is stored by page_write with text mode's
  // CR LF, and the placed blocks come from the line store with theirs.
  *output = host_output_open(path, kNameOwn, kBinary, &why);
  if (*output == nullptr) {
    // The report is composed into the page files from its first page on:
    // without them there is no report, and nothing is printed.
    host_printf(kStderr, "%s\n", why.c_str());
    std::string message = "Unable to create page file " + path + ", terminating program.";
    host_fatal(kStdout, message.c_str());
  }
  if (!why.empty()) host_printf(kStderr, "%s\n", why.c_str());
  HostFile* f = host_output_file(*output);
  page_write_to(f, compose_preamble());
  return f;
}

// A page file ends: written out under its name (kept, or deleted after a
// good print, as the old page file of that name was). False when that
// failed; the message is said.
bool finish_page_file(HostOutput** output, const std::string& path, bool keep) {
  std::string why;
  bool ok = host_output_finish(*output, &why);
  *output = nullptr;
  if (!ok) {
    host_printf(kStderr, "%s\n", why.c_str());
    return false;
  }
  return keep || host.remove(path.c_str());
}

// `stored`: the page file's bytes as they are, for the printer alone.
bool device_out(bool to_printer, const char* bytes, size_t n, bool stored = false) {
  if (n == 0) return true;
  if (to_printer) {
    if (page_files.printer_failed) return false;
    bool ok = stored ? host.device_print_stored(bytes, n) : host.device_write(kDevicePrn, bytes, n);
    if (!ok) {
      page_files.printer_failed = true;
      return false;
    }
    return true;
  }
  return host.device_write(kDeviceCon, bytes, n);
}

bool device_out(bool to_printer, const std::string& bytes) {
  return device_out(to_printer, bytes.data(), bytes.size());
}

void status_line(const char* text) {
  host.move_cursor(kStderr, 10, 7);
  host.clear_to_eol(kStderr);
  host_puts(kStderr, text);
}

}  // namespace

void refuse_an_empty_page_folder() {
  // An empty line 16 names no folder: with the separator added it would be
  // the root of the file system.
  if (report_settings.page_dir.empty()) host_fatal(kStdout, "The page folder cannot be used: it is empty.\n");
}

void open_page_files() {
  ReportSettings& s = report_settings;
  host.make_dir(s.page_dir.c_str());  // most often it exists already
  s.page_dir += "\\";
  if (s.b_s) {
    page_files.tree0_path = s.page_dir + "GN_TREE0.TMP";
    page_files.tree0 = create_page_file(page_files.tree0_path, &page_files.tree0_output);
  }
  page_files.tree1_path = s.page_dir + "GN_TREE1.TMP";
  page_files.tree1 = create_page_file(page_files.tree1_path, &page_files.tree1_output);
  // PRN and CON are opened by the host on their first write, so a run that
  // shows the report on the console starts no print job.
}

bool copy_page_file(HostFile* file, bool to_printer) {
  if (file == nullptr || !host.seek(file, 0)) return false;
  // The file is read whole as stored. Its bytes are what PRN takes, CR LF
  // and all (PRN's line end is the text file's), so the printer gets them
  // as they are. For the console each CR LF goes back to a newline, so that
  // it writes its own line end (LF); every other byte, a lone CR of a footer
  // or a printer string included, passes as is.
  const size_t kChunk = 32768;
  std::unique_ptr<char[]> buf(new char[kChunk]);
  std::unique_ptr<char[]> out(to_printer ? nullptr : new char[kChunk + 1]);  // a carried CR and the chunk
  bool carried_cr = false;  // a CR ended the previous chunk
  bool ok = true;
  for (size_t n; (n = host.read(file, buf.get(), kChunk)) > 0;) {
    if (to_printer) {
      if (!device_out(true, buf.get(), n, true)) ok = false;
      continue;
    }
    char* to = out.get();
    const char* p = buf.get();
    const char* end = p + n;
    if (carried_cr && *p != '\n') *to++ = '\r';
    carried_cr = false;
    // Run by run up to each CR, which the byte after it decides.
    while (p < end) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      const char* stop = cr ? cr : end;
      std::memcpy(to, p, static_cast<size_t>(stop - p));
      to += stop - p;
      if (cr == nullptr) break;
      if (cr + 1 == end) {
        carried_cr = true;  // decided by the next chunk
        break;
      }
      if (cr[1] != '\n') *to++ = '\r';
      p = cr + 1;
    }
    if (!device_out(false, out.get(), static_cast<size_t>(to - out.get()))) ok = false;
  }
  if (carried_cr && !device_out(false, "\r")) ok = false;
  // Later writes (printer_reset) go at the end, where the copy stopped.
  host.seek(file, host.length(file));
  return ok;
}

namespace {

// A run that ends while it prints (a console that takes no more, a signal)
// keeps the page files as the printing found them, so the composed report
// is not lost; the exit hooks run this one before the writer's own, which
// would leave the old page files.
void keep_page_files_at_exit() {
  if (page_files.tree0_output != nullptr) finish_page_file(&page_files.tree0_output, page_files.tree0_path, true);
  if (page_files.tree1_output != nullptr) finish_page_file(&page_files.tree1_output, page_files.tree1_path, true);
  page_files.tree0 = page_files.tree1 = nullptr;
}

}  // namespace

void print_odd_or_all_pages() {
  const ReportSettings& s = report_settings;
  host_at_exit(keep_page_files_at_exit);
  if (s.t_p) {
    host.device_begin_pass(s.b_s ? kPrintOdd : kPrintAll);
    status_line(s.b_s ? "Printing odd numbered pages" : "Printing all pages in numerical order");
    device_out(true, compose_preamble());
    copy_page_file(page_files.tree1, true);
  } else {
    // At a terminal the pages start on a row of their own below the
    // dialogue, not beside "SORTING INDEX"; a pipe or a file gets the pages'
    // bytes alone, as always.
    host.start_own_line(kStdout);
    copy_page_file(page_files.tree1, false);
  }
}

void print_even_pages() {
  // A printer that has already failed cannot take the even pages: no
  // operator pause, the page files are kept.
  if (page_files.printer_failed) return;
  device_out(true, "\f\r");
  // The odd pages' print command ended: the pause only once they are out,
  // and not at all when it failed (its line is said; the page files kept).
  if (!host.device_begin_pass(kPrintEven)) page_files.printer_failed = true;
  if (page_files.printer_failed) return;
  host.discard_typeahead();
  host.clear_screen(kStderr);
  host_puts(kStderr,
            "Prepare the printer for even numbered pages.\n"
            " 1. Tear off odd numbered pages as one sheet.\n"
            " 2. Remove unused paper from the printer.\n"
            " 3. Thread the odd numbered pages into the printer\n"
            "    to print the first even numbered page on the back\n"
            "    side of page 1.\n"
            " 4. Close the printer covers and place it 'on line'.\n"
            " 5. Hit key 'c' or 'C' to continue printing.");
  for (;;) {
    int key = host.read_key();
    if (key == 'c' || key == 'C' || key == kKeyEnd) break;  // the end of input acts as 'c'
  }
  host.clear_screen(kStderr);
  status_line("Printing even numbered pages.");
  copy_page_file(page_files.tree0, true);
}

int close_page_files() {
  const ReportSettings& s = report_settings;
  if (s.t_p && !host.device_close(kDevicePrn)) page_files.printer_failed = true;
  bool keep = !s.t_p || page_files.printer_failed;
  bool ok = true;
  if (s.b_s && page_files.tree0 != nullptr) {
    page_write_to(page_files.tree0, s.printer_reset);
    page_files.tree0 = nullptr;
    ok = finish_page_file(&page_files.tree0_output, page_files.tree0_path, keep);
  }
  if (page_files.tree1 != nullptr) {
    page_write_to(page_files.tree1, s.printer_reset + "\n");
    page_files.tree1 = nullptr;
    ok = finish_page_file(&page_files.tree1_output, page_files.tree1_path, keep) && ok;
  }
  if (page_files.printer_failed) return 1;
  return ok ? 0 : 255;
}
