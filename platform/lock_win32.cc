// The two locks by which the programs share a database, on Windows (both
// released by the system however the process ends):
//   instance lock  a named object of the system for the folder (its volume
//                  and file index), made by the first instance and held to
//                  its end: a second instance finds it made (Windows has no
//                  lock on a folder itself, and a folder opened to deny
//                  others would also deny the process whose current folder
//                  it is). It holds on one machine, as flock on Linux.
//   data lock      LockFileEx on two bytes of NOTES2.DAT far beyond any
//                  record (32767 records end below 8 MiB): Windows locks are
//                  mandatory, so the bytes are ones that the owning genealogy
//                  program never reads:
//                    kDataLockOffset  shared for a reader, exclusive for a
//                                     writer
//                    kPendingOffset   the pending mark: a writer takes it
//                                     exclusively first and keeps it while it
//                                     waits for the readers to go; a reader
//                                     takes it shared on its way in and lets
//                                     it go at once, so a reader that comes
//                                     after a waiting writer waits behind it
// A lock call that fails with anything but "busy" (a file system without
// locks) gives kLockUnsupported, as on Linux: the helpers then use lock
// files (lock_files.cc), for which this file also says who this process is
// and whether another one still runs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

const uint64_t kDataLockOffset = uint64_t{1} << 40;
const uint64_t kPendingOffset = kDataLockOffset + 1;

OVERLAPPED lock_position(uint64_t at) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(at >> 32);
  return o;
}

// One try of one byte's lock.
HostLockResult lock_byte(HostFile* f, uint64_t at, bool exclusive) {
  OVERLAPPED o = lock_position(at);
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(static_cast<HANDLE>(win32_file_handle(f)), flags, 0, 1, 0, &o)) return kLockTaken;
  DWORD err = GetLastError();
  note_system_error(err);
  return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? kLockBusy : kLockUnsupported;
}

void unlock_byte(HostFile* f, uint64_t at) {
  OVERLAPPED o = lock_position(at);
  UnlockFileEx(static_cast<HANDLE>(win32_file_handle(f)), 0, 1, 0, &o);
}

// The files whose pending mark this process holds: a Windows lock taken a
// second time by the same handle is refused, not merged.
std::vector<HostFile*>& pending_held() {
  static auto* held = new std::vector<HostFile*>;
  return *held;
}

bool holds_pending(HostFile* f) {
  const std::vector<HostFile*>& held = pending_held();
  return std::find(held.begin(), held.end(), f) != held.end();
}

}  // namespace

HostLockResult win32_lock_folder(const char* dos_path, int* holder_pid) {
  *holder_pid = 0;  // Windows does not say who holds the lock
  std::string path = host_resolve(dos_path);
  if (path.empty()) path = ".";
  HANDLE folder = CreateFileW(system_name(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION id;
  bool known = folder != INVALID_HANDLE_VALUE && GetFileInformationByHandle(folder, &id);
  if (!known) note_last_system_error();
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (!known) return kLockFailed;
  // The same folder twice (the edit folder is the data folder): held once.
  char name[64];
  snprintf(name, sizeof name, "gn-folder-%08lx-%08lx%08lx", id.dwVolumeSerialNumber,
           id.nFileIndexHigh, id.nFileIndexLow);
  static std::vector<std::string>* held = new std::vector<std::string>;
  for (const std::string& h : *held)
    if (h == name) return kLockTaken;
  // Every session's programs see a Global name; where one cannot be made,
  // those of this session.
  HANDLE mutex = nullptr;
  for (const char* space : {"Global\\", "Local\\"}) {
    mutex = CreateMutexW(nullptr, FALSE, wide_from_pc(std::string(space) + name).c_str());
    if (mutex != nullptr) break;
  }
  if (mutex == nullptr) {
    note_last_system_error();
    return kLockFailed;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    note_system_error(ERROR_SHARING_VIOLATION);
    return kLockBusy;
  }
  held->push_back(name);  // the handle is never closed: the lock is its name
  return kLockTaken;
}

HostLockResult win32_try_data_lock(HostFile* f, bool for_writing) {
  if (for_writing) {
    if (!holds_pending(f)) {
      HostLockResult pending = lock_byte(f, kPendingOffset, true);
      if (pending != kLockTaken) return pending;
      pending_held().push_back(f);
    }
    return lock_byte(f, kDataLockOffset, true);
  }
  HostLockResult pending = lock_byte(f, kPendingOffset, false);
  if (pending != kLockTaken) return pending;
  HostLockResult r = lock_byte(f, kDataLockOffset, false);
  unlock_byte(f, kPendingOffset);
  return r;
}

void win32_release_data_lock(HostFile* f) {
  unlock_byte(f, kDataLockOffset);
  std::vector<HostFile*>& held = pending_held();
  auto at = std::find(held.begin(), held.end(), f);
  if (at != held.end()) {
    unlock_byte(f, kPendingOffset);
    held.erase(at);
  }
}

// ---- what the lock files need ----

namespace {

uint64_t as_number(const FILETIME& t) { return uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime; }

// The creation time of an open process, "" when it cannot be told.
std::string start_of(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return "";
  return std::to_string(as_number(created));
}

}  // namespace

const LockOwner& this_process() {
  static LockOwner* me = nullptr;
  if (me == nullptr) {
    me = new LockOwner;
    me->pid = static_cast<long>(GetCurrentProcessId());
    me->start = start_of(GetCurrentProcess());
    if (me->start.empty()) me->start = "0";
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    me->host = GetComputerNameW(name, &n) && n > 0 ? pc_from_wide(std::wstring(name, n)) : "localhost";
    for (char& c : me->host)
      if (c == ' ') c = '_';
  }
  return *me;
}

bool process_runs(long pid, const std::string& start) {
  if (pid <= 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) {
    // No such process; one that may not be looked at counts as running.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  DWORD code = 0;
  bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  std::string now = start_of(process);
  CloseHandle(process);
  return running && (now.empty() || now == start);
}

std::string file_change_stamp(HostFile* f) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(static_cast<HANDLE>(win32_file_handle(f)), &info)) return "";
  return std::to_string(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow) + "." +
         std::to_string(as_number(info.ftLastWriteTime));
}
