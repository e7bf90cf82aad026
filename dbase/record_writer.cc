// The record writers: fields to bytes, by the offsets of record_layout.h.
#include "dbase/record_writer.h"

#include <algorithm>
#include <cstdio>

#include "dbase/record_file.h"
#include "platform/host.h"

void compose_header(uint64_t count, uint8_t* record, size_t record_size) {
  std::fill(record, record + record_size, 0);
  char digits[24];
  int len = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(count));
  const size_t header = 12 < record_size ? 12 : record_size;
  for (size_t i = 0; i < header; ++i) {
    const size_t d = i - 1;  // digit d sits at byte d + 1
    record[i] = i >= 1 && d < static_cast<size_t>(len) ? static_cast<uint8_t>(digits[d]) : ' ';
  }
}

void compose_event(const EventFields& fields, uint8_t event[kEventSize]) {
  for (size_t i = 0; i < kDateSize; ++i) event[kEvtDate + i] = fields.date[i];
  for (int level = 0; level < 4; ++level) put_u16(event, kEvtPlace1 + 2 * level, fields.place[level]);
}

void compose_individual(const IndividualFields& f, IndividualRecord* record) {
  uint8_t* r = record->bytes;
  std::fill(r, r + kIndividualSize, 0);
  put_u16(r, kIndSurname, f.surname);
  put_u16(r, kIndGiven1, f.given1);
  put_u16(r, kIndGiven2, f.given2);
  put_u16(r, kIndGiven3, f.given3);
  r[kIndSex] = f.sex;
  compose_event(f.birth, r + kIndBirth);
  compose_event(f.christening, r + kIndChristening);
  compose_event(f.death, r + kIndDeath);
  compose_event(f.burial, r + kIndBurial);
  put_u16(r, kIndNextSibling, f.next_sibling);
  put_u16(r, kIndOwnMrin, f.own_mrin);
  put_u16(r, kIndParentsMrin, f.parents_mrin);
  put_u16(r, kIndFirstNote, f.first_note);
}

void compose_marriage(const MarriageFields& f, MarriageRecord* record) {
  uint8_t* r = record->bytes;
  std::fill(r, r + kMarriageSize, 0);
  put_u16(r, kMarHusband, f.husband);
  put_u16(r, kMarWife, f.wife);
  put_u16(r, kMarFirstChild, f.first_child);
  compose_event(f.marriage, r + kMarMarriage);
  put_u16(r, kMarHusbandNextMrin, f.husband_next_mrin);
  put_u16(r, kMarWifeNextMrin, f.wife_next_mrin);
  r[kMarStatus] = f.status;
}

void compose_name(const char* text, size_t n, uint8_t record[kNameSize]) {
  std::fill(record, record + kNameSize, 0);
  const size_t len = n < kNameTextSize ? n : kNameTextSize;
  for (size_t i = 0; i < len; ++i) record[kNameText + i] = static_cast<uint8_t>(text[i]);
}

std::vector<uint8_t> record_file_image(size_t record_size, uint32_t records) {
  std::vector<uint8_t> image(static_cast<size_t>(records) * record_size, 0);
  if (records > 0) compose_header(header_count_for(record_size, records), image.data(), record_size);
  return image;
}

std::string write_database_images(const std::string& host_dir, const std::vector<uint8_t> files[4]) {
  const char* const names[4] = {database.indiv.name, database.marr.name, database.name.name, database.notes.name};
  HostOutput* out[4] = {};
  std::string error;
  for (int f = 0; f < 4 && error.empty(); ++f) {
    std::string path = host_dir + "/" + names[f];
    out[f] = host_output_open(path, kNameOwnInHost, kBinary, &error);
    if (out[f] != nullptr && !host.write(host_output_file(out[f]), files[f].data(), files[f].size())) {
      host_output_abandon(out[f], &error);
      out[f] = nullptr;
    }
    if (out[f] != nullptr) error.clear();  // a notice only (other hard links)
    else if (error.empty()) error = "cannot write " + path;
  }
  for (int f = 0; f < 4; ++f) {
    if (out[f] == nullptr) continue;
    if (!error.empty()) {
      host_output_abandon(out[f], nullptr);
    } else if (!host_output_finish(out[f], &error)) {
      for (int g = f + 1; g < 4; ++g) host_output_abandon(out[g], nullptr);
      break;
    }
  }
  return error;
}
