// The system's table is whole: an entry left out of its fill when the table
// grows would be a null call, found only when a program reaches it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "platform/host.h"

namespace {

using AnyEntry = void (*)();

struct Entry {
  const char* name;
  size_t offset;
};

#define ENTRY(name) \
  { #name, offsetof(HostTable, name) }
// Every entry of HostTable, in declaration order (a new one is added here).
const Entry kEntries[] = {
    ENTRY(open), ENTRY(read), ENTRY(write), ENTRY(seek), ENTRY(tell), ENTRY(length), ENTRY(flush),
    ENTRY(sync), ENTRY(close), ENTRY(remove), ENTRY(make_dir), ENTRY(sync_dir_of), ENTRY(exists),
    ENTRY(truncate), ENTRY(make_temp_dir), ENTRY(open_temp_file), ENTRY(open_read_stream),
    ENTRY(rename), ENTRY(same_file),
    ENTRY(console_write), ENTRY(console_write_utf8), ENTRY(console_write_host), ENTRY(clear_screen),
    ENTRY(move_cursor), ENTRY(clear_to_eol), ENTRY(cursor), ENTRY(start_own_line), ENTRY(read_key),
    ENTRY(discard_typeahead), ENTRY(read_line), ENTRY(device_write), ENTRY(device_close),
    ENTRY(device_begin_pass), ENTRY(budget_charge), ENTRY(budget_release), ENTRY(budget_left),
    ENTRY(run_command), ENTRY(run_program), ENTRY(run_argv), ENTRY(copy_file), ENTRY(command_program),
    ENTRY(command_folder_problem), ENTRY(last_command_status), ENTRY(program_path), ENTRY(current_dir),
    ENTRY(change_dir), ENTRY(today), ENTRY(sleep_ms), ENTRY(error_text), ENTRY(getenv), ENTRY(exit),
    ENTRY(lock_folder), ENTRY(try_data_lock), ENTRY(release_data_lock),
};
#undef ENTRY

TEST(HostTable, EveryEntryOfTheSystemTableIsFilled) {
  static_assert(sizeof(HostTable) % sizeof(AnyEntry) == 0, "the table holds function pointers only");
  // The list names every entry of the table, each once.
  std::set<size_t> offsets;
  for (const Entry& e : kEntries) EXPECT_TRUE(offsets.insert(e.offset).second) << e.name << " twice";
  ASSERT_EQ(offsets.size(), sizeof(HostTable) / sizeof(AnyEntry)) << "an entry of HostTable is missing here";
  for (const Entry& e : kEntries) {
    AnyEntry entry;
    std::memcpy(&entry, reinterpret_cast<const unsigned char*>(&kSystemHost) + e.offset, sizeof entry);
    EXPECT_NE(entry, nullptr) << "host." << e.name << " is not filled in the system's table";
  }
}

}  // namespace
