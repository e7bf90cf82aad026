// The GEDCOM export over a fuzzed database: it ends, and whatever the four
// files hold, the file it writes parses, every line fits GEDCOM's limit and
// is UTF-8, and every link points to a record and is stated on both sides.
//
// Input parts (split at "@@GN@@"): INDIV2.DAT, MARR2.DAT, NAME2.DAT, NOTES2.DAT.
#include <string>
#include <vector>

#include "dbase/record_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/code_page.h"
#include "testing/gedcom_test_reader.h"
#include "tools/gedcom_export.h"
#include "tools/gedcom_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string db = scratch_subdir("db");
  std::vector<std::string> parts = split_parts(data, size, 4);
  const char* const names[] = {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"};
  for (int i = 0; i < 4; ++i) write_fuzz_file(db + names[i], parts[static_cast<size_t>(i)]);
  fresh_run();
  open_database_files(db);
  // The warnings go nowhere: the export must stay within its bounds with
  // every record damaged.
  std::string out = export_gedcom("0.0.0", GedcomWarnings{[](GedcomWarningKind, const std::string&, void*) {}, nullptr});
  close_database();

  FUZZ_CHECK(out.compare(0, 8, "0 HEAD\r\n") == 0, "no header");
  FUZZ_CHECK(out.size() >= 8 && out.compare(out.size() - 8, 8, "0 TRLR\r\n") == 0, "no trailer");
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\r\n", start);
    FUZZ_CHECK(end != std::string::npos, "a line without CR LF");
    FUZZ_CHECK(end + 2 - start <= kGedcomLineLimit, "a line over the limit: " + out.substr(start, end - start));
    for (size_t pos = start; pos < end;) {
      uint32_t cp;
      FUZZ_CHECK(next_utf8(out.data(), end, &pos, &cp), "not UTF-8: " + out.substr(start, end - start));
      FUZZ_CHECK(cp >= 0x20 || cp == '\t', "a control character in: " + out.substr(start, end - start));
    }
    start = end + 2;
  }
  GedcomFile file = read_gedcom(out);
  FUZZ_CHECK(file.problems.empty(), file.problems.empty() ? "" : file.problems[0]);
  std::vector<std::string> links = link_problems(file);
  FUZZ_CHECK(links.empty(), links.empty() ? "" : links[0]);
  return 0;
}
