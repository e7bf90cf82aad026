// Writing NOTES.TXT for one individual.
//
// NOTES.TXT, as written (text mode: every line ends in CR LF):
//   line 1   empty
//   line 2   the title: the full name ("Given1 Given2 Given3 SURNAME-Rin")
//            followed by " (notes)"
//   line 3.. the decoded note lines; an empty line for each paragraph mark,
//            so notes stored by this program start with an empty line
// The characters are PC bytes, or UTF-8 (no byte-order mark) when
// edit_file_in_utf8() says so.
#include "noteedit/notes_export.h"

#include <algorithm>

#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "noteedit/editor_settings.h"
#include "noteedit/error_report.h"
#include "noteedit/word_processor_setup.h"
#include "platform/code_page.h"
#include "platform/host.h"

EditLines edit_lines;

namespace {
void decoder_sink(const char* text, size_t n, void*) { save_line(text, n); }
}  // namespace

void save_line(const char* text, size_t n) {
  uint64_t size = n + 1;
  if (!host.budget_charge(size)) {
    host_fatal(kStdout, "MALLOC returned NULL in save_line(),2.");
  }
  edit_lines.charged += size;
  // The edit file's own form at once: its block writes then need no copy.
  if (edit_lines.utf8) {
    append_cp437_as_utf8(&edit_lines.text, text, n);
  } else {
    edit_lines.text.append(text, n);
  }
  edit_lines.text += '\n';
  ++edit_lines.count;
}

void clear_edit_lines() {
  if (edit_lines.charged) host.budget_release(edit_lines.charged);
  edit_lines = EditLines();
}

bool edit_file_in_utf8() {
  return host_charset() == kCharsetUtf8 && !wants_setup_swap(editor_settings.wp_name);
}

void export_notes(uint16_t rin) {
  clear_edit_lines();
  edit_lines.utf8 = edit_file_in_utf8();
  IndividualRecord record;
  read_record(&database.indiv, rin, &record, kIndividualSize);
  save_line("", 0);
  const std::string title = full_name(record, rin) + " (notes)";
  save_line(title.data(), title.size());
  read_note_chain_text(ind_first_note(record), decoder_sink, nullptr);

  // An edit file that cannot be written whole ends the run before the word
  // processor: importing a stale or cut-off NOTES.TXT would store another
  // individual's text, or part of this one's, as these notes. NOTES.TXT is
  // the program's own name, written by the one writer exactly as spelled
  // (never through a link, never onto a notes.txt of another case, which
  // the editor would not be given), whole or not at all.
  std::string message;
  HostOutput* out = host_output_open("NOTES.TXT", kNameOwn, kText, &message);
  if (!out) {
    clear_edit_lines();
    report_error("Unable to create the edit file NOTES.TXT, terminating");
    host_printf(kStderr, "%s\n", message.c_str());
    host_exit(1);
  }
  if (!message.empty()) host_printf(kStderr, "%s\n", message.c_str());
  bool ok = true;
  // The lines go out a block at a time.
  const size_t kBlock = 65536;
  const std::string& text = edit_lines.text;
  for (size_t at = 0; at < text.size() && ok; at += kBlock) {
    ok = host.write(host_output_file(out), text.data() + at, std::min(kBlock, text.size() - at));
  }
  clear_edit_lines();
  if (!ok) {
    host_output_abandon(out, &message);
  } else {
    ok = host_output_finish(out, &message);
  }
  if (!ok) {
    report_error("Unable to write the edit file NOTES.TXT, terminating");
    host_printf(kStderr, "%s\n", message.c_str());
    host_exit(1);
  }
}
