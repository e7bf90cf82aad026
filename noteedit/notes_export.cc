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
void decoder_sink(const std::string& line, void*) { save_line(line); }
}  // namespace

void save_line(const std::string& text) {
  uint64_t size = text.size() + 1;
  if (!host.budget_charge(size)) {
    host_fatal(kStdout, "MALLOC returned NULL in save_line(),2.");
  }
  edit_lines.charged += size;
  edit_lines.lines.push_back(text);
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
  IndividualRecord record;
  read_record(&database.indiv, rin, &record, kIndividualSize);
  save_line("");
  save_line(full_name(record, rin) + " (notes)");
  read_note_chain(ind_first_note(record), decoder_sink, nullptr);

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
  const bool utf8 = edit_file_in_utf8();
  // The lines go out through one buffer, written a block at a time.
  const size_t kBlock = 65536;
  std::string block;
  block.reserve(kBlock + 256);
  for (size_t i = 0; i < edit_lines.lines.size() && ok; ++i) {
    const std::string& line = edit_lines.lines[i];
    if (utf8) {
      append_cp437_as_utf8(&block, line.data(), line.size());
    } else {
      block += line;
    }
    block += '\n';
    if (block.size() >= kBlock || i + 1 == edit_lines.lines.size()) {
      ok = host.write(host_output_file(out), block.data(), block.size());
      block.clear();
    }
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
