// The notes section: for each person an empty line, "<full name> (notes)"
// and the decoded note lines, all unwrapped, in the printer's notes mode.
// Notes lines stop at printed line 61 (page_line 65); a paragraph of one or
// two lines is never split across pages, a longer one fills the page and
// goes on on the next.
#include "report/notes_section.h"

#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "report/family_block.h"
#include "report/page_layout.h"
#include "report/report_settings.h"

namespace {

const int kNotesRoomBase = 66;  // room = 66 - page_line

// Each decoded line goes into the line store as the decoder hands it out,
// with no string of its own on the way.
void store_note_text(const char* text, size_t n, void*) { save_line(std::string_view(text, n), false); }

int room_left() { return kNotesRoomBase - page_state.page_line; }

void new_page(int* room) {
  end_page();
  begin_page();
  *room = room_left();
}

}  // namespace

std::vector<size_t> note_paragraphs(const std::vector<std::string_view>& lines) {
  std::vector<size_t> lengths;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || lines[i].empty()) {
      lengths.push_back(1);
    } else {
      ++lengths.back();
    }
  }
  return lengths;
}

void place_note_lines() {
  std::vector<std::string_view> lines;
  lines.reserve(stored_line_count());
  for (size_t i = 0; i < stored_line_count(); ++i) lines.push_back(stored_line(i));
  int room = room_left();
  if (room <= 3) new_page(&room);
  size_t next = 0;
  for (size_t length : note_paragraphs(lines)) {
    int c = static_cast<int>(length);
    while (c > 0) {
      if (c <= room || c >= 3) {
        // As many lines as the page takes, in one write.
        int take = c < room ? c : room;
        if (take < 0) take = 0;
        write_stored_lines(next, static_cast<size_t>(take));
        next += static_cast<size_t>(take);
        c -= take;
        room -= take;
        if (room <= 0) new_page(&room);
      } else {
        new_page(&room);
      }
    }
  }
  empty_line_store();  // the buffer keeps its memory for the next notes
}

void print_family_notes(const std::vector<uint16_t>& rins) {
  const ReportSettings& s = report_settings;
  page_write(s.notes_mode);
  page_state.page_string = s.notes_mode;
  for (uint16_t rin : rins) {
    IndividualRecord person;
    read_record(&database.indiv, rin, person.bytes, kIndividualSize);
    save_line("", false);
    std::string& line = compose_line();
    append_person_name(&line, person, rin);
    line += " (notes)";
    save_line(line, false);
    read_note_chain_text(ind_first_note(person), store_note_text, nullptr);
    place_note_lines();
  }
  page_write(s.normal_mode);
  page_state.page_string = s.normal_mode;
}
