// The notes section: for each person an empty line, "<full name> (notes)"
// and the decoded note lines, all unwrapped, in the printer's notes mode.
// Notes lines stop at printed line 61 (page_line 65); a paragraph of one or
// two lines is never split across pages, a longer one fills the page and
// goes on on the next.
#include "report/notes_section.h"

#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "report/page_layout.h"
#include "report/report_settings.h"

namespace {

const int kNotesRoomBase = 66;  // room = 66 - page_line

void store_note_line(const std::string& line, void*) { save_line(line, false); }

int room_left() { return kNotesRoomBase - page_state.page_line; }

void new_page(int* room) {
  end_page();
  begin_page();
  *room = room_left();
}

}  // namespace

std::vector<size_t> note_paragraphs(const std::vector<std::string>& lines) {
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
  std::vector<std::string>& store = page_state.line_store;
  int room = room_left();
  if (room <= 3) new_page(&room);
  size_t next = 0;
  for (size_t length : note_paragraphs(store)) {
    int c = static_cast<int>(length);
    while (c > 0) {
      if (c <= room || c >= 3) {
        while (c > 0 && room > 0) {
          write_stored_line(store[next++]);
          --c;
          --room;
        }
        if (room <= 0) new_page(&room);
      } else {
        new_page(&room);
      }
    }
  }
  recycle_line_store();  // the lines keep their memory for the next notes
}

void print_family_notes(const std::vector<uint16_t>& rins) {
  const ReportSettings& s = report_settings;
  page_write(s.notes_mode);
  page_state.page_string = s.notes_mode;
  for (uint16_t rin : rins) {
    IndividualRecord person;
    read_record(&database.indiv, rin, person.bytes, kIndividualSize);
    save_line("", false);
    save_line(full_name(person, rin) + " (notes)", false);
    read_note_chain(ind_first_note(person), store_note_line, nullptr);
    place_note_lines();
  }
  page_write(s.normal_mode);
  page_state.page_string = s.normal_mode;
}
