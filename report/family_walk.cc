// The descendants walk. The further marriages of printed spouses are served
// before any child's family, so every family of one generation is printed
// before the next generation starts.
#include "report/family_walk.h"

#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "dbase/visited_records.h"
#include "platform/host.h"
#include "report/family_block.h"
#include "report/generation_queue.h"
#include "report/index_pages.h"
#include "report/memory_copies.h"
#include "report/name_index.h"
#include "report/notes_section.h"
#include "report/page_columns.h"
#include "report/page_layout.h"
#include "report/report_settings.h"

FamilyWalk family_walk;

namespace {

bool already_printed(int mrin) {
  return mrin > 0 && mrin <= 0xFFFF && family_walk.printed.seen(static_cast<uint16_t>(mrin));
}

void mark_printed(int mrin) {
  if (mrin > 0 && mrin <= 0xFFFF) family_walk.printed.mark(static_cast<uint16_t>(mrin));
}

void index_spouse(const std::string& name, uint16_t rin) {
  if (rin == 0) return;
  FamilyWalk& w = family_walk;
  save_index_data(name, false, static_cast<uint16_t>(w.current_mrin), rin,
                  page_state.page_number);
  patch_page_reference(rin, page_state.page_number);
}

}  // namespace

int take_next_unprinted(int* generation) {
  for (;;) {
    int m = take_next(&other_marriage_queue, generation);
    if (m <= 0) return m;
    MarriageRecord family;
    read_record(&database.marr, static_cast<uint16_t>(m), family.bytes, kMarriageSize);
    if (!family_already_indexed(family, static_cast<uint16_t>(m)) && !already_printed(m)) return m;
  }
}

int collect_children(uint16_t first_child) {
  std::vector<uint16_t>& c = family_walk.child_rins;
  c.clear();
  c.push_back(first_child);
  // A sibling chain that comes back to an earlier child ends there, so each
  // Rin is listed at most once. A child whose record lies beyond the end of
  // INDIV2.DAT reads as zeros and is listed like any other (its next sibling
  // is 0), also when the file is shorter than one record: the family's
  // "CHILDREN" heading always has at least the first child under it.
  VisitedRecords visited;
  IndividualRecord child;
  size_t i = 0;
  while (c[i] != 0) {
    if (!visited.mark(c[i])) {
      c[i] = 0;
      break;
    }
    read_record(&database.indiv, c[i], child.bytes, kIndividualSize);
    c.push_back(ind_next_sibling(child));
    ++i;
  }
  return static_cast<int>(i);
}

void walk_descendants() {
  FamilyWalk& w = family_walk;
  int g = w.current_generation;
  for (;;) {
    w.current_generation = g;
    mark_printed(w.current_mrin);
    MarriageRecord family;
    read_record(&database.marr, static_cast<uint16_t>(w.current_mrin), family.bytes,
                kMarriageSize);
    SpouseBlocks spouses = compose_spouse_blocks(family, static_cast<uint16_t>(w.current_mrin),
                                                 w.current_generation, &w.notes_rins);
    if (!spouses.family_name.empty()) {
      page_state.continuation_name = spouses.family_name;
      if (w.families_done == 0) page_state.heading_name = spouses.family_name;
    }
    place_stored_lines('P', 0);
    uint16_t first_child = mar_first_child(family);
    page_state.children_continuation = first_child != 0;
    index_spouse(spouses.husband_index_name, spouses.husband_index_rin);
    index_spouse(spouses.wife_index_name, spouses.wife_index_rin);
    if (first_child != 0) {
      save_line(kChildrenLabel, true);
      store_separator('=', kReportWidth, 'P');
      int n = collect_children(first_child);
      compose_children(w.child_rins, n, w.current_generation, w.generation_limit, &w.notes_rins);
      page_state.children_continuation = false;
      // Every child places its own block together with what was stored
      // before it; should nothing be left to place them with, they still go
      // on this family's page rather than into the next family's block.
      if (stored_line_count() != 0) place_stored_lines('P', 0);
    }
    if (report_settings.p_n) print_family_notes(w.notes_rins);
    w.notes_rins.clear();
    ++w.families_done;
    host.move_cursor(kStderr, 1, 5);
    host_puts(kStderr, memory_available_line().c_str());
    w.current_mrin = take_next_unprinted(&g);
    while (w.current_mrin == -1 || already_printed(w.current_mrin)) {
      w.current_mrin = take_next(&child_family_queue, &g);
      if (w.current_mrin == -1) break;
    }
    if (w.current_mrin == -1 || g > w.generation_limit) break;
  }
  end_page();
}
