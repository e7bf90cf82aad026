// The family group block. Line shapes (columns from 0, named in
// page_columns.h; "pad n" appends blanks up to column n, nothing when the
// line is already that long):
//   blank            ""                                              wrap off
//   stars            "* " x 36 + "*"
//   heading          "          FAMILY MRIN: " mrin pad 30 (kPlaceColumn)
//                    "              PARENTS GENERATION No. " generation
//   separator        73 x '=' or 73 x '-'                            wrap off
//   child separator  2 blanks + 71 x '-'                             wrap off
//   spouse name      "HUSBAND "/"WIFE " name
//                    [pad 54 (kSpouseOtherMarriagesColumn) "has other marriages"]
//   spouse event     "BORN:   " date pad 30 "PLACE: " place  (CHR.: DIED: BUR.: MARR:)
//   spouse divorce   "DIVORCED"                                      wrap off
//   parent           "FATHER: "/"MOTHER: " name; the first one also
//                    pad 46 (kParentsMrinColumn) "PARENTS' MRIN: " mrin [", page " page]
//   child name       "  k. NAME: " name [pad 55 (kChildOtherMarriagesColumn) "other marriages"]
//   child birth      "  S--BORN: " date pad 30 "PLACE: " place  (S = sex byte)
//   child event      "     CHR.: " date pad 30 "PLACE: " place  (DIED: BUR.: MARR:)
//   child's spouse   "     SPOUSE: " name pad 63 (kSpouseMrinFrom) "MRIN: " mrin pad 73
//   child divorce    64 (kChildDivorcedColumn) blanks + "DIVORCED"
// Every line not marked "wrap off" may be wrapped by save_line.
#include "report/family_block.h"

#include <cstring>

#include "dbase/date_format.h"
#include "dbase/decimal_text.h"
#include "dbase/name_format.h"
#include "dbase/record_file.h"
#include "report/family_walk.h"
#include "report/generation_queue.h"
#include "report/name_index.h"
#include "report/page_columns.h"
#include "report/page_layout.h"
#include "report/report_settings.h"
#include "report/report_text.h"

namespace {

const int kSeparatorLength = kReportWidth;

void read_individual(uint16_t rin, IndividualRecord* r) {
  read_record(&database.indiv, rin, r->bytes, kIndividualSize);
}
void read_marriage(uint16_t mrin, MarriageRecord* r) {
  read_record(&database.marr, mrin, r->bytes, kMarriageSize);
}

// An event line of a record, appended to *line: label, date, pad to
// kPlaceColumn, "PLACE: ", places; made in a buffer and appended once (the
// report's most frequent line with text).
void append_event_line(std::string* line, const char* label, const uint8_t* event) {
  static const char kPlaceLabel[] = "PLACE: ";
  char buffer[kPlaceColumn + kDateTextMax + sizeof kPlaceLabel + kNamePartsMax];
  size_t label_len = std::strlen(label);
  std::memcpy(buffer, label, label_len);
  char* to = put_date(buffer + label_len, event + kEvtDate);
  char* column = buffer + (line->size() < kPlaceColumn ? kPlaceColumn - line->size() : 0);
  if (to < column) {
    std::memset(to, ' ', static_cast<size_t>(column - to));
    to = column;
  }
  std::memcpy(to, kPlaceLabel, sizeof kPlaceLabel - 1);
  to = put_event_place(to + sizeof kPlaceLabel - 1, event);
  line->append(buffer, static_cast<size_t>(to - buffer));
}

// An event line when the event is present or empty lines are kept.
void store_event(const char* label, const uint8_t* event) {
  if (event_present(event) || !report_settings.s_b) {
    std::string& line = compose_line();
    append_event_line(&line, label, event);
    save_line(line, true);
  }
}

// One spouse's sub-block; fills that spouse's part of *blocks.
void compose_spouse(bool husband, const MarriageRecord& family, int generation,
                    SpouseBlocks* blocks, std::vector<uint16_t>* notes_rins) {
  uint16_t rin = husband ? mar_husband(family) : mar_wife(family);
  uint16_t& index_rin = husband ? blocks->husband_index_rin : blocks->wife_index_rin;
  std::string& index_name = husband ? blocks->husband_index_name : blocks->wife_index_name;
  index_rin = rin;
  if (rin == 0) return;
  IndividualRecord person;
  read_individual(rin, &person);
  if (husband || mar_husband(family) == 0) blocks->family_name = short_name(person, rin);
  uint16_t next_mrin = husband ? mar_husband_next_mrin(family) : mar_wife_next_mrin(family);
  // Someone married again has the notes printed with the last family.
  if (ind_first_note(person) != 0 && next_mrin == 0) notes_rins->push_back(rin);
  index_name.clear();
  append_person_name(&index_name, person, rin);
  if (has_name(person) || !report_settings.s_b) {
    if (next_mrin != 0) cue(&other_marriage_queue, generation, next_mrin);
    store_separator('=', kSeparatorLength, 'P');
    std::string& line = compose_line();
    line += husband ? kHusbandLabel : kWifeLabel;
    line += index_name;
    if (next_mrin != 0) {
      pad_to(&line, kSpouseOtherMarriagesColumn);
      line += kOtherMarriagesLabel;
    }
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

void append_person_name(std::string* line, const IndividualRecord& person, uint16_t rin) {
  FamilyWalk& w = family_walk;
  if (rin < w.name_at.size() && w.name_at[rin] != 0) {
    line->append(w.names, w.name_at[rin] >> 8, w.name_at[rin] & 0xFF);
    return;
  }
  size_t start = line->size();
  append_full_name(line, person, rin);
  size_t len = line->size() - start;
  if (w.names.size() + len > kNameCacheBytes || len > 0xFF || len == 0) return;
  if (rin >= w.name_at.size()) w.name_at.resize(rin + 1u, 0);
  w.name_at[rin] = static_cast<uint32_t>(w.names.size() << 8 | len);
  w.names.append(*line, start, len);
}

void store_separator(char c, int length, char kind) {
  // Made in a buffer on the stack: a separator is the report's most frequent line.
  char small[2 * kReportWidth];
  std::string large;
  size_t n = length > 0 ? static_cast<size_t>(length) : 0;
  char* line = small;
  if (n > sizeof small) {
    large.assign(n, c);
    line = large.data();
  }
  std::memset(line, c, n);
  if ((kind == 'C' || kind == 'c') && n >= 2) line[0] = line[1] = ' ';
  save_line(std::string_view(line, n), false);
}

void compose_family_header(uint16_t mrin, int generation) {
  save_line("", false);
  static const char kStars[] =  // "* " 36 times, then "*"
      "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
  static_assert(sizeof kStars - 1 == kReportWidth, "the stars fill the report's width");
  save_line(std::string_view(kStars, sizeof kStars - 1), true);
  std::string& line = compose_line();
  line += kFamilyMrinLabel;
  append_decimal(&line, mrin);
  pad_to(&line, kPlaceColumn);
  line += "              PARENTS GENERATION No. ";
  append_decimal(&line, generation);
  save_line(line, true);
}

SpouseBlocks compose_spouse_blocks(const MarriageRecord& family, uint16_t mrin, int generation,
                                   std::vector<uint16_t>* notes_rins) {
  SpouseBlocks blocks;
  compose_family_header(mrin, generation);
  compose_spouse(true, family, generation, &blocks, notes_rins);
  compose_spouse(false, family, generation, &blocks, notes_rins);
  store_separator('=', kSeparatorLength, 'P');
  return blocks;
}

void compose_parent_lines(uint16_t parents_mrin) {
  MarriageRecord parents;
  read_marriage(parents_mrin, &parents);
  bool first = true;
  for (int i = 0; i < 2; ++i) {
    uint16_t rin = i == 0 ? mar_husband(parents) : mar_wife(parents);
    if (rin == 0) continue;
    IndividualRecord parent;
    read_individual(rin, &parent);
    if (!has_name(parent) && report_settings.s_b) continue;
    std::string& line = compose_line();
    line += i == 0 ? kFatherLabel : kMotherLabel;
    append_person_name(&line, parent, rin);
    if (first) append_parents_reference(&line, parents_mrin, rin);
    first = false;
    save_line(line, true);
  }
}

void append_parents_reference(std::string* line, uint16_t parents_mrin, uint16_t parent_rin) {
  pad_to(line, kParentsMrinColumn);
  *line += kParentsMrinLabel;
  append_decimal(line, parents_mrin);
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
  if (e[pick]->parent_page != 0) {
    *line += kParentsPageLabel;
    append_decimal(line, e[pick]->parent_page);
  }
}

bool family_already_indexed(const MarriageRecord& family, uint16_t mrin) {
  for (uint16_t rin : {mar_husband(family), mar_wife(family)}) {
    if (rin == 0) continue;
    int j = find_index_entry(rin);
    if (j != -1 && name_index.entries[static_cast<size_t>(j)]->mrin == mrin) return true;
  }
  return false;
}

void compose_child_spouse_line(const IndividualRecord& child, const MarriageRecord& own,
                               uint16_t own_mrin) {
  uint8_t sex = ind_sex(child);
  uint16_t rin = sex == 'M' ? mar_wife(own) : sex == 'F' ? mar_husband(own) : 0;
  if (rin == 0) return;
  IndividualRecord spouse;
  read_individual(rin, &spouse);
  if (!has_name(spouse)) return;
  std::string& line = compose_line();
  line += "     ";
  line += kSpouseLabel;
  line += ": ";
  append_person_name(&line, spouse, rin);
  pad_to(&line, kSpouseMrinFrom);
  line += "MRIN: ";
  append_decimal(&line, own_mrin);
  pad_to(&line, kSpouseLineWidth);
  save_line(line, true);
}

void append_child_name_line(std::string* line, int k, std::string_view name) {
  size_t start = line->size();
  *line += "   . NAME: ";
  *line += name;
  char digits[kDecimalMax];
  size_t n = static_cast<size_t>(put_decimal(digits, k) - digits);
  for (size_t i = 0; i < n && start + 2 + i < line->size(); ++i) (*line)[start + 2 + i] = digits[i];
}

void compose_children(const std::vector<uint16_t>& child_rins, int n, int generation,
                      int generation_limit, std::vector<uint16_t>* notes_rins) {
  const ReportSettings& s = report_settings;
  std::string& name = family_walk.child_name;
  for (int k = 1; k <= n; ++k) {
    uint16_t rin = child_rins[static_cast<size_t>(n - k)];
    IndividualRecord child;
    read_individual(rin, &child);
    uint16_t own = ind_own_mrin(child);
    MarriageRecord own_family;
    if (own != 0) {
      read_marriage(own, &own_family);
      if (!family_already_indexed(own_family, own)) cue(&child_family_queue, generation + 1, own);
    }
    // A child whose own family will be printed gets the notes there.
    if (ind_first_note(child) != 0 && (own == 0 || generation == generation_limit)) {
      notes_rins->push_back(rin);
    }
    name.clear();
    append_person_name(&name, child, rin);
    uint8_t sex = ind_sex(child);
    if (has_name(child) || !s.s_b) {
      std::string& line = compose_line();
      append_child_name_line(&line, k, name);
      if (own != 0) {
        uint16_t next = sex == 'M'   ? mar_husband_next_mrin(own_family)
                        : sex == 'F' ? mar_wife_next_mrin(own_family)
                                     : 0;
        if (next != 0) {
          pad_to(&line, kChildOtherMarriagesColumn);
          line += "other marriages";
        }
      }
      save_line(line, true);
    }
    const uint8_t* birth = ind_event(child, kIndBirth);
    if (event_present(birth) || sex != 0 || !s.s_b) {
      std::string& line = compose_line();
      append_event_line(&line, "   --BORN: ", birth);
      if (sex != 0) line[2] = static_cast<char>(sex);
      save_line(line, true);
    }
    store_event("     CHR.: ", ind_event(child, kIndChristening));
    store_event("     DIED: ", ind_event(child, kIndDeath));
    store_event("     BUR.: ", ind_event(child, kIndBurial));
    if (own != 0) {
      compose_child_spouse_line(child, own_family, own);
      const uint8_t* marr = mar_marriage(own_family);
      if (event_present(marr)) store_event("     MARR: ", marr);
      if (marriage_divorced(own_family)) {
        std::string& line = compose_line();
        line.append(kChildDivorcedColumn, ' ');
        line += "DIVORCED";
        save_line(line, true);
      }
    } else if (!s.s_b) {
      save_line("     SPOUSE: ", true);
      std::string& bare = compose_line();
      bare += "     MARR: ";
      pad_to(&bare, kPlaceColumn);
      bare += "PLACE: ";
      save_line(bare, true);
    }
    store_separator('-', kSeparatorLength, 'C');
    // The page the block will stand on (place_stored_lines' rule).
    int page = page_state.page_number + (stored_lines_fit() ? 0 : 1);
    save_index_data(name, true, own, rin, page);
    int32_t spouse_line = place_stored_lines('C', own);
    if (spouse_line != 0) record_spouse_line(rin, spouse_line);
  }
  page_state.children_continuation = false;
}
