// The two locks by which the programs share a database, on Windows (both
// released by the system however the process ends):
//   instance lock  a named object of the system for the folder (its volume
//                  and file index), made by the first instance and held to
//                  its end: a second instance finds it made (Windows has no
//                  lock on a folder itself, and a folder opened to deny
//                  others would also deny the process whose current folder
//                  it is). It holds on one machine, as flock on Linux.
//   data lock      LockFileEx on one byte of NOTES2.DAT at kDataLockOffset,
//                  far beyond any record (32767 records end below 8 MiB):
//                  Windows locks are mandatory, so the byte is one that the
//                  owning genealogy program never reads; shared for a
//                  reader, exclusive for a store
// A file system without locks is taken as giving the lock, as on Linux.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

const uint64_t kDataLockOffset = uint64_t{1} << 40;

bool lock_unsupported(DWORD err) {
  return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION || err == ERROR_INVALID_PARAMETER;
}

OVERLAPPED lock_position() {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(kDataLockOffset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(kDataLockOffset >> 32);
  return o;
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
  OVERLAPPED o = lock_position();
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (for_writing ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(static_cast<HANDLE>(win32_file_handle(f)), flags, 0, 1, 0, &o)) return kLockTaken;
  DWORD err = GetLastError();
  note_system_error(err);
  if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) return kLockBusy;
  return lock_unsupported(err) ? kLockTaken : kLockFailed;
}

void win32_release_data_lock(HostFile* f) {
  OVERLAPPED o = lock_position();
  UnlockFileEx(static_cast<HANDLE>(win32_file_handle(f)), 0, 1, 0, &o);
}
