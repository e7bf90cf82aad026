// gnshow DIR: what the database layer decodes from a database folder (the
// header counts, the first individuals with dates and places, the first
// families and notes), printed through the programs' own decoding.
#include <cstdio>
#include <string>

#include "dbase/date_format.h"
#include "dbase/name_format.h"
#include "dbase/note_chain.h"
#include "dbase/record_file.h"
#include "dbase/record_layout.h"
#include "platform/host.h"
#include "tools/tool_args.h"

namespace {

const uint16_t kShowPersons = 8, kShowFamilies = 4, kShowNotes = 3;

void print_event(const char* label, const uint8_t* event) {
  if (!event_present(event)) return;
  std::printf("      %-7s %-18s  %s\n", label, format_date(event + kEvtDate).c_str(),
              event_place_text(event).c_str());
}

void print_header_counts() {
  std::printf("Header counts: INDIV2.DAT %u, MARR2.DAT %u, NOTES2.DAT %u\n",
              read_record_count(&database.indiv), read_record_count(&database.marr),
              read_record_count(&database.notes));
  std::printf("Records in the files: %u individuals, %u families, %u names, %u notes\n\n",
              file_record_total(&database.indiv) - 1, file_record_total(&database.marr) - 1,
              file_record_total(&database.name) - 1, file_record_total(&database.notes) - 2);
}

void print_persons(uint16_t count) {
  std::printf("Individuals:\n");
  for (uint16_t rin = 1; rin <= kShowPersons && rin < count; ++rin) {
    IndividualRecord r;
    read_record(&database.indiv, rin, r.bytes, kIndividualSize);
    std::printf("  %s  (sex %c)\n", full_name(r, rin).c_str(), ind_sex(r) ? ind_sex(r) : ' ');
    print_event("BORN:", ind_event(r, kIndBirth));
    print_event("CHR:", ind_event(r, kIndChristening));
    print_event("DIED:", ind_event(r, kIndDeath));
    print_event("BUR:", ind_event(r, kIndBurial));
  }
  std::printf("\n");
}

void print_families(uint16_t count) {
  std::printf("Families:\n");
  for (uint16_t mrin = 1; mrin <= kShowFamilies && mrin < count; ++mrin) {
    MarriageRecord m;
    read_record(&database.marr, mrin, m.bytes, kMarriageSize);
    IndividualRecord h, w;
    read_record(&database.indiv, mar_husband(m), h.bytes, kIndividualSize);
    read_record(&database.indiv, mar_wife(m), w.bytes, kIndividualSize);
    std::printf("  Mrin %u: %s and %s%s\n", mrin,
                mar_husband(m) ? full_name(h, mar_husband(m)).c_str() : "(none)",
                mar_wife(m) ? full_name(w, mar_wife(m)).c_str() : "(none)",
                marriage_divorced(m) ? ", divorced" : "");
    print_event("MARR:", mar_marriage(m));
  }
  std::printf("\n");
}

void print_line(const std::string& line, void*) {
  if (line.empty()) {
    std::printf("\n");  // a paragraph mark
  } else {
    std::printf("    %s\n", line.c_str());
  }
}

void print_notes(uint16_t count) {
  uint16_t shown = 0;
  for (uint16_t rin = 1; rin < count && shown < kShowNotes; ++rin) {
    IndividualRecord r;
    read_record(&database.indiv, rin, r.bytes, kIndividualSize);
    if (ind_first_note(r) == 0) continue;
    std::printf("Notes of %s:\n", full_name(r, rin).c_str());
    read_note_chain(ind_first_note(r), print_line, nullptr);
    std::printf("\n");
    ++shown;
  }
}

}  // namespace

const char kUsage[] = "usage: gnshow DIR\n";
const ToolSpec kSpec = {"gnshow", kUsage, nullptr, 0, 1, 1};

int main(int argc, char** argv) {
  ToolCommandLine cl;
  int status;
  if (!parse_tool_args(argc, argv, kSpec, &cl, &status)) return status;
  open_database_files(std::string(argv[1]) + "/");
  uint16_t indiv_count = read_record_count(&database.indiv);
  print_header_counts();
  print_persons(indiv_count);
  print_families(read_record_count(&database.marr));
  print_notes(indiv_count);
  std::fflush(stdout);
  close_database_files();
  return 0;
}
