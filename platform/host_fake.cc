// The fake host for tests: scripted keys, captured streams and an 80x25
// screen model, budget, printer, recorded commands, a fixed date, write
// and sync faults, planned stops with the disk's view of one folder, and an
// exit that throws FakeExit after the exit hooks.
#include "platform/host_fake.h"
#include "platform/host_shared.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/code_page.h"
#ifdef _WIN32
#include "platform/host_win32.h"
#else
#include "platform/host_posix.h"
#endif

HostFake fake;

namespace {

const int kColumns = 80, kRows = 25;

void scroll() {
  for (int r = 0; r + 1 < kRows; ++r) fake.screen[r] = fake.screen[r + 1];
  fake.screen[kRows - 1].clear();
}

void next_row() {
  fake.column = 1;
  if (fake.row == kRows)
    scroll();
  else
    ++fake.row;
}

void place(char c) {
  if (fake.wrap_pending) {
    fake.wrap_pending = false;
    next_row();
  }
  std::string& line = fake.screen[fake.row - 1];
  if (line.size() < static_cast<size_t>(fake.column)) line.resize(fake.column, ' ');
  line[fake.column - 1] = c;
  // Writing into the last column leaves the cursor there; the next
  // character wraps first (a '\n' then moves just one row), as a terminal.
  if (fake.column == kColumns)
    fake.wrap_pending = true;
  else
    ++fake.column;
}

void show(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      fake.wrap_pending = false;
      next_row();
    } else if (c == '\r') {
      fake.wrap_pending = false;
      fake.column = 1;
    } else if (c == '\a') {
      ++fake.bells;
    } else if (c == '\b') {
      fake.wrap_pending = false;
      if (fake.column > 1) --fake.column;
    } else if (c == '\t') {
      fake.wrap_pending = false;
      int next = ((fake.column - 1) / 8 + 1) * 8 + 1;
      fake.column = next > kColumns ? kColumns : next;
    } else if (c >= 32 && c != 127) {
      place(static_cast<char>(c));
    }
  }
}

void fake_console_write(HostStream s, const char* text, size_t n) {
  (s == kStderr ? fake.err : fake.out).append(text, n);
  show(text, n);
}

// What a utf-8 terminal gets: the text as it is; the screen model shows one
// PC byte (or '?') a character.
void fake_console_write_utf8(HostStream s, const char* text, size_t n) {
  (s == kStderr ? fake.err : fake.out).append(text, n);
  std::string shown = utf8_shown_as_cp437(text, n);
  show(shown.data(), shown.size());
}

void fake_clear_screen(HostStream) {
  for (std::string& line : fake.screen) line.clear();
  fake.column = 1;
  fake.row = 1;
  fake.wrap_pending = false;
}

void fake_move_cursor(HostStream, int column, int row) {
  fake.column = column < 1 ? 1 : column > kColumns ? kColumns : column;
  fake.row = row < 1 ? 1 : row > kRows ? kRows : row;
  fake.wrap_pending = false;
}

void fake_clear_to_eol(HostStream) {
  std::string& line = fake.screen[fake.row - 1];
  if (line.size() >= static_cast<size_t>(fake.column)) line.resize(fake.column - 1);
}

// The cursor as a terminal's start_own_line leaves it; the streams, taken
// for no terminal, get nothing.
void fake_start_own_line(HostStream) {
  int lowest = 0;
  for (int r = kRows; r >= 1 && lowest == 0; --r) {
    if (fake.screen[r - 1].find_first_not_of(' ') != std::string::npos) lowest = r;
  }
  if (fake.column == 1 && !fake.wrap_pending && lowest < fake.row) return;
  int below = (lowest > fake.row ? lowest : fake.row) + 1;
  fake.wrap_pending = false;
  fake.column = 1;
  while (fake.row < below) {
    if (fake.row == kRows) {
      scroll();
      break;
    }
    ++fake.row;
  }
}

void fake_cursor(int* column, int* row) {
  *column = fake.column;
  *row = fake.row;
}

int fake_read_key() {
  host_check_signal();  // as the real reads do
  if (fake.key_pos >= fake.keys.size()) return kKeyEnd;
  return static_cast<unsigned char>(fake.keys[fake.key_pos++]);
}

void fake_discard_typeahead() {}

HostLineResult fake_read_line(std::string* line) {
  host_check_signal();
  line->clear();
  if (fake.key_pos >= fake.keys.size()) return kLineEndForGood;
  size_t end = fake.keys.find('\n', fake.key_pos);
  bool whole = end != std::string::npos;
  if (!whole) end = fake.keys.size();
  *line = fake.keys.substr(fake.key_pos, end - fake.key_pos);
  fake.key_pos = whole ? end + 1 : end;
  if (whole && !line->empty() && line->back() == '\r') line->pop_back();
  // The terminal's echo: the typed text, then Enter.
  show(line->data(), line->size());
  show("\n", 1);
  return kLineRead;
}

bool prn_reported = false;

bool fake_device_write(HostDevice d, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  if (d == kDeviceCon) {
    fake.con.append(p, n);
    fake_console_write(kStdout, p, n);
    return true;
  }
  if (fake.prn_fails) {
    if (!prn_reported) {
      const char kText[] = "Printer error (fake): cannot write\n";
      fake_console_write(kStderr, kText, sizeof kText - 1);
      prn_reported = true;
    }
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '\n') fake.prn += '\r';
    fake.prn += p[i];
  }
  return true;
}

bool fake_device_print_stored(const void* buf, size_t n) {
  // The failure as device_write has it; the bytes as they are.
  if (fake.prn_fails) return fake_device_write(kDevicePrn, buf, n);
  fake.prn.append(static_cast<const char*>(buf), n);
  return true;
}

bool fake_device_close(HostDevice d) {
  if (d == kDeviceCon) return true;
  bool ok = !prn_reported;
  prn_reported = false;
  return ok;
}

bool fake_device_begin_pass(HostPrintPass pass) {
  fake.prn_passes += pass == kPrintOdd ? "odd\n" : pass == kPrintEven ? "even\n" : "all\n";
  if (!fake.prn_pass_fails || fake.prn_passes.find('\n') == fake.prn_passes.size() - 1) return !prn_reported;
  const char kText[] = "Printer error (fake): the print command ended with status 1\n";
  fake_console_write(kStderr, kText, sizeof kText - 1);
  return false;
}

bool fake_budget_charge(uint64_t bytes) {
  if (bytes > fake.budget) return false;
  fake.budget -= bytes;
  return true;
}

void fake_budget_release(uint64_t bytes) { fake.budget += bytes; }

uint64_t fake_budget_left() { return fake.budget; }

// Without on_command an internal copy still copies (the files are real, and
// a test of the set-up swap looks at them); any other command runs nothing.
bool fake_run_command(const char* command, const std::vector<std::string>& extra_args) {
  FakeCommand c{command ? command : "", extra_args, ""};
  fake.commands.push_back(c);
  fake.command_status = 0;
  if (fake.on_command != nullptr) return fake.on_command(c);
  if (is_internal_copy(c.command.c_str())) return kSystemHost.run_command(command, extra_args);
  return true;
}

bool fake_run_program(const char* dos_program, const char* arguments,
                      const std::vector<std::string>& extra_args) {
  FakeCommand c{arguments ? arguments : "", extra_args, dos_program ? dos_program : ""};
  fake.commands.push_back(c);
  fake.command_status = 0;
  if (fake.on_command != nullptr) return fake.on_command(c);
  return true;
}

bool fake_run_argv(const char* program, const std::vector<std::string>& arguments, const HostRunSetup*) {
  FakeCommand c{"", arguments, program ? program : ""};
  fake.commands.push_back(c);
  fake.command_status = 0;
  if (fake.on_command != nullptr) return fake.on_command(c);
  return true;
}

bool fake_copy_file(const char* dos_from, const char* dos_to) {
  FakeCommand c{"copy", {dos_from ? dos_from : "", dos_to ? dos_to : ""}, ""};
  fake.commands.push_back(c);
  if (fake.on_command != nullptr) return fake.on_command(c);
  return kSystemHost.copy_file(dos_from, dos_to);
}

std::string fake_program_path() {
  return fake.program_path.empty() ? kSystemHost.program_path() : fake.program_path;
}

void fake_today(int* year, int* month, int* day) {
  *year = fake.year;
  *month = fake.month;
  *day = fake.day;
}

void fake_sleep_ms(int) {}

[[noreturn]] void fake_exit(int status) {
  host_run_exit_hooks();
  throw FakeExit{status};
}

// ---- the disk's view of one folder (kStopLosesDiskCache) ----

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of the modelled folder's files, as they are now.
std::vector<std::string> disk_names() {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(fake.disk.folder, error)) {
    if (e.is_regular_file(error)) names.push_back(e.path().filename().string());
  }
  return names;
}

fs::path disk_path(const std::string& name) { return fs::path(fake.disk.folder) / name; }

// A folder's name for comparing two spellings of it: whole, '/' between its
// parts, no '/' at its end (and on Windows without the long form's //?/ and
// in lower case, as the system finds names whatever their case).
std::string folder_key(const fs::path& folder) {
  std::error_code error;
  std::string key = fs::absolute(folder, error).lexically_normal().generic_string();
  if (key.compare(0, 4, "//?/") == 0) key.erase(0, 4);
  while (key.size() > 1 && key.back() == '/') key.pop_back();
#ifdef _WIN32
  key = ascii_lower(key);
#endif
  return key;
}

// A file's sync made its bytes durable, under every name it has in the
// folder (its name itself only once the folder is synced).
void disk_file_synced(HostFile* f) {
  if (fake.disk.folder.empty()) return;
  for (const std::string& name : disk_names()) {
    if (!kSystemHost.same_file(f, disk_path(name).string().c_str())) continue;
    std::string bytes = bytes_of(disk_path(name));
    auto durable = fake.disk.durable.find(name);
    if (durable != fake.disk.durable.end())
      durable->second = bytes;
    else
      fake.disk.synced[name] = bytes;
  }
}

// A folder's sync made its names durable: those made since with the bytes
// of their last sync (none when never synced), those removed since gone.
void disk_folder_synced(const char* dos_path) {
  if (fake.disk.folder.empty()) return;
  fs::path folder = fs::path(host_resolve(dos_path)).parent_path();
  if (folder_key(folder.empty() ? fs::path(".") : folder) != folder_key(fake.disk.folder)) return;
  std::map<std::string, std::string> durable;
  for (const std::string& name : disk_names()) {
    auto synced = fake.disk.synced.find(name);
    auto kept = fake.disk.durable.find(name);
    durable[name] = synced != fake.disk.synced.end() ? synced->second
                    : kept != fake.disk.durable.end() ? kept->second
                                                      : "";
  }
  fake.disk.durable = durable;
  fake.disk.synced.clear();
}

// The cut: the folder made what the disk kept.
void disk_restore() {
  if (fake.disk.folder.empty()) return;
  std::error_code error;
  for (const std::string& name : disk_names()) {
    if (fake.disk.durable.count(name) == 0) fs::remove(disk_path(name), error);
  }
  for (const auto& [name, bytes] : fake.disk.durable) {
    if (fs::exists(disk_path(name), error) && bytes_of(disk_path(name)) == bytes) continue;
    std::ofstream(disk_path(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  fake.disk.synced.clear();
}

// The stop the fault plan made: the files as the plan's kind leaves them.
[[noreturn]] void planned_stop() {
  if (fake.stop_kind == kStopLosesDiskCache) {
    lost_cache_files();
    disk_restore();
  } else {
    // What was written before the stop reached the files: flush them all,
    // so the test sees exactly the writes up to it.
    killed_process_files();
  }
  throw FakeStop{};
}

// The k-th sync of a file or a folder, counted over both.
void stop_if_planned_before_sync() {
  if (fake.stop_before_sync != 0 && fake.syncs + fake.dir_syncs == fake.stop_before_sync) planned_stop();
}

size_t fake_read(HostFile* f, void* buf, size_t n) {
  int k = ++fake.reads;
  if (fake.read_fail_at != 0 && k >= fake.read_fail_at) {
    errno = EIO;
    note_error(EIO);
    return 0;
  }
  return kSystemHost.read(f, buf, n);
}

bool fake_write(HostFile* f, const void* buf, size_t n) {
  int k = ++fake.writes;
  if (fake.fail_at != 0 && k >= fake.fail_at) {
    errno = fake.fail_errno;
    note_error(fake.fail_errno);
    return false;
  }
  if (fake.stop_at != 0 && k == fake.stop_at) {
    size_t keep = fake.torn_bytes != 0 && fake.torn_bytes < n ? fake.torn_bytes : n;
    kSystemHost.write(f, buf, keep);
    planned_stop();
  }
  return kSystemHost.write(f, buf, n);
}

bool fake_sync(HostFile* f) {
  int k = ++fake.syncs;
  stop_if_planned_before_sync();
  if (fake.sync_fail_at != 0 && k == fake.sync_fail_at) {
    kSystemHost.flush(f);
    errno = EIO;
    note_error(EIO);
    return false;
  }
  // The bytes are handed to the system but the disk is not asked: what a
  // sync made durable is the fake's own model of the disk, and a real sync
  // per step would make a table of stops wait on the disk for nothing.
  if (!kSystemHost.flush(f)) return false;
  disk_file_synced(f);
  return true;
}

bool fake_sync_dir_of(const char* dos_path) {
  int k = ++fake.dir_syncs;
  stop_if_planned_before_sync();
  if (fake.dir_sync_fail_at != 0 && k == fake.dir_sync_fail_at) {
    errno = EIO;
    note_error(EIO);
    return false;
  }
  disk_folder_synced(dos_path);  // (the disk not asked, as for a file)
  return true;
}

HostLockResult fake_lock_folder(const char* dos_path, int* holder_pid) {
  *holder_pid = 0;
  if (fake.no_locks) return kLockUnsupported;
  if (fake.folder_lock_fails) {
    note_error(EACCES);
    return kLockFailed;
  }
  if (++fake.folder_locks == fake.folder_lock_busy_at) {
    *holder_pid = fake.folder_lock_holder;
    return kLockBusy;
  }
  fake.lock_log.push_back(std::string("folder ") + (dos_path ? dos_path : ""));
  return kLockTaken;
}

HostLockResult fake_try_data_lock(HostFile*, bool for_writing) {
  if (fake.no_locks) return kLockUnsupported;
  if (fake.data_lock_busy != 0) {
    if (fake.data_lock_busy > 0) --fake.data_lock_busy;
    return kLockBusy;
  }
  fake.lock_log.push_back(for_writing ? "write" : "read");
  return kLockTaken;
}

void fake_release_data_lock(HostFile*) { fake.lock_log.push_back("release"); }

int fake_last_command_status() { return fake.command_status; }

}  // namespace

void fake_install() {
  fake = HostFake{};
  prn_reported = false;
  host_clear_exit_hooks();
  forget_lock_files();
  host_clear_signal();
  host_unguard_databases();
  // The PC bytes as they are, whatever the locale of the test run; a test of
  // the utf-8 edit file sets it.
  host_set_charset(kCharsetCp437);
  host = kSystemHost;
  host.read = fake_read;
  host.write = fake_write;
  host.sync = fake_sync;
  host.sync_dir_of = fake_sync_dir_of;
  host.lock_folder = fake_lock_folder;
  host.try_data_lock = fake_try_data_lock;
  host.release_data_lock = fake_release_data_lock;
  host.last_command_status = fake_last_command_status;
  host.console_write = fake_console_write;
  host.console_write_utf8 = fake_console_write_utf8;
  host.console_write_host = fake_console_write_utf8;  // a host path: as it is
  host.clear_screen = fake_clear_screen;
  host.move_cursor = fake_move_cursor;
  host.clear_to_eol = fake_clear_to_eol;
  host.cursor = fake_cursor;
  host.start_own_line = fake_start_own_line;
  host.read_key = fake_read_key;
  host.discard_typeahead = fake_discard_typeahead;
  host.read_line = fake_read_line;
  host.device_write = fake_device_write;
  host.device_print_stored = fake_device_print_stored;
  host.device_close = fake_device_close;
  host.device_begin_pass = fake_device_begin_pass;
  host.budget_charge = fake_budget_charge;
  host.budget_release = fake_budget_release;
  host.budget_left = fake_budget_left;
  host.run_command = fake_run_command;
  host.run_program = fake_run_program;
  host.run_argv = fake_run_argv;
  host.copy_file = fake_copy_file;
  host.program_path = fake_program_path;
  host.today = fake_today;
  host.sleep_ms = fake_sleep_ms;
  host.exit = fake_exit;
}

void fake_uninstall() {
  host_clear_exit_hooks();
  host_install_system();
}

void fake_model_disk(const std::string& host_folder) {
  fake.stop_kind = kStopLosesDiskCache;
  fake.disk = FakeDisk{};
  fake.disk.folder = host_folder;
  for (const std::string& name : disk_names()) fake.disk.durable[name] = bytes_of(disk_path(name));
}

std::string fake_screen_row(int row) {
  if (row < 1 || row > kRows) return "";
  std::string line = fake.screen[row - 1];
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
