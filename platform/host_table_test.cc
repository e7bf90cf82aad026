// The system's table is whole: an entry left out of its fill when the table
// grows would be a null call, found only when a program reaches it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "platform/host.h"

namespace {

using AnyEntry = void (*)();

// Every entry of HostTable by its name, so that a missing one is named. An
// entry added to the table is added here too: the count is checked when
// this file is compiled.
struct NamedEntry {
  const char* name;
  size_t offset;
};
#define GN_ENTRY(name) \
  { #name, offsetof(HostTable, name) }
const NamedEntry kEntries[] = {
    // files
    GN_ENTRY(open), GN_ENTRY(read), GN_ENTRY(write), GN_ENTRY(seek), GN_ENTRY(tell), GN_ENTRY(length),
    GN_ENTRY(flush), GN_ENTRY(sync), GN_ENTRY(close), GN_ENTRY(remove), GN_ENTRY(make_dir),
    GN_ENTRY(sync_dir_of), GN_ENTRY(exists), GN_ENTRY(truncate), GN_ENTRY(make_temp_dir), GN_ENTRY(open_temp_file),
    GN_ENTRY(open_read_stream), GN_ENTRY(rename), GN_ENTRY(same_file),
    // console
    GN_ENTRY(console_write), GN_ENTRY(console_write_utf8), GN_ENTRY(console_write_host),
    GN_ENTRY(clear_screen), GN_ENTRY(move_cursor), GN_ENTRY(clear_to_eol), GN_ENTRY(cursor),
    GN_ENTRY(start_own_line), GN_ENTRY(read_key), GN_ENTRY(discard_typeahead), GN_ENTRY(read_line),
    // devices PRN and CON
    GN_ENTRY(device_write), GN_ENTRY(device_print_stored), GN_ENTRY(device_close), GN_ENTRY(device_begin_pass),
    // memory budget
    GN_ENTRY(budget_charge), GN_ENTRY(budget_release), GN_ENTRY(budget_left),
    // command interpreter
    GN_ENTRY(run_command), GN_ENTRY(run_program), GN_ENTRY(run_argv), GN_ENTRY(copy_file), GN_ENTRY(command_program),
    GN_ENTRY(command_folder_problem), GN_ENTRY(last_command_status),
    // the rest
    GN_ENTRY(program_path), GN_ENTRY(current_dir), GN_ENTRY(change_dir), GN_ENTRY(today),
    GN_ENTRY(sleep_ms), GN_ENTRY(error_text), GN_ENTRY(getenv), GN_ENTRY(exit),
    // sharing the database
    GN_ENTRY(lock_folder), GN_ENTRY(try_data_lock), GN_ENTRY(release_data_lock),
};
#undef GN_ENTRY
static_assert(sizeof(HostTable) % sizeof(AnyEntry) == 0, "the table holds function pointers only");
static_assert(sizeof kEntries / sizeof kEntries[0] == sizeof(HostTable) / sizeof(AnyEntry),
              "every entry of HostTable is named in kEntries");

TEST(HostTable, EveryEntryOfTheSystemTableIsFilled) {
  std::set<size_t> named;
  for (const NamedEntry& e : kEntries) {
    EXPECT_TRUE(named.insert(e.offset).second) << e.name << " is named twice";
    AnyEntry entry;
    std::memcpy(&entry, reinterpret_cast<const unsigned char*>(&kSystemHost) + e.offset, sizeof entry);
    EXPECT_NE(entry, nullptr) << "host." << e.name << " is not filled in kSystemHost";
  }
}

}  // namespace
