// The two page files and the printing of the finished report to the
// printer (PRN) or the console (CON).
#ifndef GN_REPORT_PAGE_FILES_H_
#define GN_REPORT_PAGE_FILES_H_

#include <string>

struct HostFile;
struct HostOutput;

struct PageFiles {
  HostFile* tree0 = nullptr;   // GN_TREE0.TMP: even pages (two-sided only)
  HostFile* tree1 = nullptr;   // GN_TREE1.TMP: odd pages, or all pages
  HostOutput* tree0_output = nullptr;  // the one writer's, behind each file
  HostOutput* tree1_output = nullptr;
  std::string tree0_path, tree1_path;  // DOS paths, page_dir + name
  bool printer_failed = false;  // a write to PRN or its closing failed
};
extern PageFiles page_files;

// An empty page_dir (line 16 without a value) ends the run with status 1,
// before anything is written.
void refuse_an_empty_page_folder();
// Both page files made in page_dir (names of the program's own: never
// written through a link).
void open_page_files();
void print_odd_or_all_pages();
void print_even_pages();
// Ends the printer, then closes (and, after a good print, deletes) the page
// files. Returns the exit status: 0, 255 when the last close or delete
// failed, 1 when the printer failed (the page files are then kept).
int close_page_files();

// Copies a page file from its start to PRN or CON: read whole, each stored
// CR LF back to a newline so the device writes its own line end.
bool copy_page_file(HostFile* file, bool to_printer);

#endif  // GN_REPORT_PAGE_FILES_H_
