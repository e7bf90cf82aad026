// The family group block. Line shapes (columns from 0; "pad n" appends
// blanks up to column n, nothing when the line is already that long):
//   blank            ""                                              wrap off
//   stars            "* " x 36 + "*"
//   heading          "          FAMILY MRIN: " mrin pad 30
//                    "              PARENTS GENERATION No. " generation
//   separator        73 x '=' or 73 x '-'                            wrap off
//   child separator  2 blanks + 71 x '-'                             wrap off
//   spouse name      "HUSBAND "/"WIFE " name [pad 54 "has other marriages"]
//   spouse event     "BORN:   " date pad 30 "PLACE: " place  (CHR.: DIED: BUR.: MARR:)
//   spouse divorce   "DIVORCED"                                      wrap off
//   parent           "FATHER: "/"MOTHER: " name; the first one also
//                    pad 46 "PARENTS' MRIN: " mrin [", page " page]
//   child name       "  k. NAME: " name [pad 55 "other marriages"]
//   child birth      "  S--BORN: " date pad 30 "PLACE: " place  (S = sex byte)
//   child event      "     CHR.: " date pad 30 "PLACE: " place  (DIED: BUR.: MARR:)
//   child's spouse   "     SPOUSE: " name pad 63 "MRIN: " mrin pad 73
//   child divorce    64 blanks + "DIVORCED"
// Every line not marked "wrap off" may be wrapped by save_line.
#include "report/family_block.h"

#include "dbase/date_format.h"
#include "dbase/name_format.h"
#include "dbase/record_file.h"
#include "report/family_walk.h"
#include "report/generation_queue.h"
#include "report/name_index.h"
#include "report/page_columns.h"
#include "report/page_layout.h"
#include "report/report_settings.h"
#include "report/report_text.h"

FamilyBlock family_block;

namespace {

const int kSeparatorLength = 73;

void read_individual(uint16_t rin, IndividualRecord* r) {
  read_record(&database.indiv, rin, r->bytes, kIndividualSize);
}
void read_marriage(uint16_t mrin, MarriageRecord* r) {
  read_record(&database.marr, mrin, r->bytes, kMarriageSize);
}

// compose_event_line's shape, built without a string for each label, into
// one buffer kept between lines (save_line stores a copy).
std::string& event_line(const char* label, const uint8_t* event) {
  static std::string line;
  line.assign(label);
  line += format_date(event + kEvtDate);
  pad_to(&line, 30);
  line += "PLACE: ";
  line += event_place_text(event);
  return line;
}

// An event line when the event is present or empty lines are kept.
void store_event(const char* label, const uint8_t* event) {
  if (event_present(event) || !report_settings.s_b) save_line(event_line(label, event), true);
}

void compose_spouse(bool husband) {
  FamilyBlock& fb = family_block;
  const MarriageRecord& family = fb.family;
  uint16_t rin = husband ? mar_husband(family) : mar_wife(family);
  uint16_t& index_rin = husband ? fb.husband_index_rin : fb.wife_index_rin;
  std::string& index_name = husband ? fb.husband_index_name : fb.wife_index_name;
  if (rin == 0) {
    index_rin = 0;
    return;
  }
  index_rin = rin;
  fb.current_rin = rin;
  read_individual(rin, &fb.spouse);
  const IndividualRecord& person = fb.spouse;
  if (husband || mar_husband(family) == 0) {
    page_state.continuation_name = short_name(person, rin);
    if (family_walk.families_done == 0) page_state.heading_name = page_state.continuation_name;
  }
  uint16_t next_mrin = husband ? mar_husband_next_mrin(family) : mar_wife_next_mrin(family);
  // Someone married again has the notes printed with the last family.
  if (ind_first_note(person) != 0 && next_mrin == 0) fb.notes_rins.push_back(rin);
  index_name = full_name(person, rin);
  if (has_name(person) || !report_settings.s_b) {
    std::string line = std::string(husband ? kHusbandLabel : kWifeLabel) + index_name;
    if (next_mrin != 0) {
      pad_to(&line, 54);
      line += kOtherMarriagesLabel;
      cue(&other_marriage_queue, family_walk.current_generation, next_mrin);
    }
    store_separator('=', kSeparatorLength, 'P');
    save_line(line, true);
    store_separator('-', kSeparatorLength, 'P');
  }
  store_event("BORN:   ", ind_event(person, kIndBirth));
  store_event("CHR.:   ", ind_event(person, kIndChristening));
  store_event("DIED:   ", ind_event(person, kIndDeath));
  store_event("BUR.:   ", ind_event(person, kIndBurial));
  if (husband) store_event("MARR:   ", mar_marriage(family));
  if (marriage_divorced(family)) save_line("DIVORCED", false);
  uint16_t parents = ind_parents_mrin(person);
  if (parents != 0) {
    compose_parent_lines(parents);
  } else if (!report_settings.s_b) {
    save_line(kFatherLabel, true);
    save_line(kMotherLabel, true);
  }
}

}  // namespace

std::string compose_event_line(const std::string& label1, const std::string& text1,
                               const std::string& label2, const std::string& text2) {
  std::string line;
  line.reserve(label1.size() + text1.size() + 30 + label2.size() + text2.size());
  line += label1;
  line += text1;
  pad_to(&line, 30);
  line += label2;
  line += text2;
  return line;
}

void store_separator(char c, int length, char kind) {
  // Built in one buffer kept between separators (save_line stores a copy).
  static std::string line;
  line.assign(static_cast<size_t>(length), c);
  if ((kind == 'C' || kind == 'c') && length >= 2) line.replace(0, 2, "  ");
  save_line(line, false);
}

void compose_family_header(uint16_t mrin, int generation) {
  save_line("", false);
  static const std::string stars = [] {
    std::string s;
    for (int i = 0; i < 36; ++i) s += "* ";
    return s + "*";
  }();
  save_line(stars, true);
  save_line(compose_event_line(kFamilyMrinLabel, std::to_string(mrin),
                               "              PARENTS GENERATION No. ",
                               std::to_string(generation)),
            true);
}

void compose_spouse_blocks() {
  if (page_state.page_number == 0) page_state.page_line = kFirstPageLine;
  compose_family_header(static_cast<uint16_t>(family_walk.current_mrin),
                        family_walk.current_generation);
  compose_spouse(true);
  compose_spouse(false);
  store_separator('=', kSeparatorLength, 'P');
}

void compose_parent_lines(uint16_t parents_mrin) {
  FamilyBlock& fb = family_block;
  read_marriage(parents_mrin, &fb.second_family);
  bool first = true;
  for (int i = 0; i < 2; ++i) {
    uint16_t rin = i == 0 ? mar_husband(fb.second_family) : mar_wife(fb.second_family);
    if (rin == 0) continue;
    fb.current_rin = rin;
    read_individual(rin, &fb.child);
    if (!has_name(fb.child) && report_settings.s_b) continue;
    std::string line = std::string(i == 0 ? kFatherLabel : kMotherLabel) + full_name(fb.child, rin);
    if (first) append_parents_reference(&line, parents_mrin, rin);
    first = false;
    save_line(line, true);
  }
}

void append_parents_reference(std::string* line, uint16_t parents_mrin, uint16_t parent_rin) {
  pad_to(line, 46);
  *line += kParentsMrinLabel + std::to_string(parents_mrin);
  int j = find_index_entry(parent_rin);
  if (j == -1) return;
  const std::vector<IndexEntry*>& e = name_index.entries;
  size_t first = static_cast<size_t>(j);
  while (first > 0 && e[first - 1]->rin == parent_rin) --first;
  size_t pick = first;
  for (size_t k = first; k < e.size() && e[k]->rin == parent_rin; ++k) {
    pick = k;  // ends on the last entry of this Rin when none matches
    if (e[k]->mrin == parents_mrin) break;
  }
  if (e[pick]->parent_page != 0) *line += kParentsPageLabel + std::to_string(e[pick]->parent_page);
}

bool family_already_indexed(uint16_t mrin) {
  const MarriageRecord& f = family_block.second_family;
  for (uint16_t rin : {mar_husband(f), mar_wife(f)}) {
    int j = find_index_entry(rin);
    if (j != -1 && name_index.entries[static_cast<size_t>(j)]->mrin == mrin) return true;
  }
  return false;
}

void compose_child_spouse_line(uint16_t own_mrin) {
  FamilyBlock& fb = family_block;
  uint8_t sex = ind_sex(fb.child);
  uint16_t rin = 0;
  if (sex == 'M' && mar_wife(fb.second_family) != 0) {
    rin = mar_wife(fb.second_family);
  } else if (sex == 'F' && mar_husband(fb.second_family) != 0) {
    rin = mar_husband(fb.second_family);
  }
  if (rin == 0) return;
  read_individual(rin, &fb.spouse);
  if (!has_name(fb.spouse)) return;
  fb.current_rin = rin;
  std::string line = "     SPOUSE: " + full_name(fb.spouse, rin);
  pad_to(&line, 63);
  line += "MRIN: " + std::to_string(own_mrin);
  pad_to(&line, 73);
  save_line(line, true);
}

std::string child_name_line(int k, const std::string& name) {
  std::string line = "   . NAME: " + name;
  std::string digits = std::to_string(k);
  for (size_t i = 0; i < digits.size() && 2 + i < line.size(); ++i) line[2 + i] = digits[i];
  return line;
}

void compose_children(int n) {
  FamilyBlock& fb = family_block;
  const ReportSettings& s = report_settings;
  FamilyWalk& w = family_walk;
  for (int k = 1; k <= n; ++k) {
    uint16_t rin = w.child_rins[static_cast<size_t>(n - k)];
    fb.current_rin = rin;
    read_individual(rin, &fb.child);
    const IndividualRecord& child = fb.child;
    uint16_t own = ind_own_mrin(child);
    if (own != 0) {
      read_marriage(own, &fb.second_family);
      if (!family_already_indexed(own)) cue(&child_family_queue, w.current_generation + 1, own);
    }
    // A child whose own family will be printed gets the notes there.
    if (ind_first_note(child) != 0 && (own == 0 || w.current_generation == w.generation_limit)) {
      fb.notes_rins.push_back(rin);
    }
    std::string name = full_name(child, rin);
    uint8_t sex = ind_sex(child);
    if (has_name(child) || !s.s_b) {
      std::string line = child_name_line(k, name);
      if (own != 0) {
        uint16_t next = sex == 'M'   ? mar_husband_next_mrin(fb.second_family)
                        : sex == 'F' ? mar_wife_next_mrin(fb.second_family)
                                     : 0;
        if (next != 0) {
          pad_to(&line, 55);
          line += "other marriages";
        }
      }
      save_line(line, true);
    }
    const uint8_t* birth = ind_event(child, kIndBirth);
    if (event_present(birth) || sex != 0 || !s.s_b) {
      std::string& line = event_line("   --BORN: ", birth);
      if (sex != 0) line[2] = static_cast<char>(sex);
      save_line(line, true);
    }
    store_event("     CHR.: ", ind_event(child, kIndChristening));
    store_event("     DIED: ", ind_event(child, kIndDeath));
    store_event("     BUR.: ", ind_event(child, kIndBurial));
    if (own != 0) {
      compose_child_spouse_line(own);
      const uint8_t* marr = mar_marriage(fb.second_family);
      if (event_present(marr)) save_line(event_line("     MARR: ", marr), true);
      if (marriage_divorced(fb.second_family)) save_line(std::string(64, ' ') + "DIVORCED", true);
    } else if (!s.s_b) {
      save_line("     SPOUSE: ", true);
      std::string bare = "     MARR: ";
      pad_to(&bare, 30);
      save_line(bare + "PLACE: ", true);
    }
    store_separator('-', kSeparatorLength, 'C');
    int page = page_state.page_number;
    if (static_cast<int>(page_state.line_store.size()) > 68 - page_state.page_line) ++page;
    save_index_data(name, true, own, rin, page);
    place_stored_lines('C', rin, own);
  }
  page_state.children_continuation = false;
}
