// Files as stdio streams, for the libraries that read and write them, and
// temporary folders. Temporary ones: a name tried until one is new,
// made by the call that chose it (CreateDirectoryW, CreateFileW with
// CREATE_NEW, which never opens what is there, a link included), so nothing
// else can slip in between. They take the security of the folder they are
// made in: the user's temporary folder is the user's alone.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

// Tries before giving up (each an existing name, so something is making
// them as fast as we try).
const unsigned kTries = 1000;

// Six letters or digits from the clock, the process and the try.
std::wstring new_name_part(unsigned attempt) {
  static const wchar_t kCharacters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t v = static_cast<uint64_t>(now.QuadPart) * 2654435761u ^ (uint64_t{GetCurrentProcessId()} << 24) ^
               (uint64_t{attempt} * 40503u);
  std::wstring part;
  for (int i = 0; i < 6; ++i, v /= 36) part += kCharacters[v % 36];
  return part;
}

// A stdio stream over an open handle, which it then owns; nullptr with the
// handle closed and the error noted.
FILE* stream_of_handle(HANDLE h, int open_flags, const char* mode) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), open_flags);
  FILE* f = fd < 0 ? nullptr : _fdopen(fd, mode);
  if (f == nullptr) {
    const int err = errno;
    if (fd < 0) {
      CloseHandle(h);
    } else {
      _close(fd);
    }
    note_error(err);
  }
  return f;
}

}  // namespace

bool win32_make_temp_dir(const char* host_name_start, std::string* host_path) {
  const std::wstring start = system_name(host_name_start ? host_name_start : "");
  for (unsigned attempt = 0; attempt < kTries; ++attempt) {
    const std::wstring name = start + new_name_part(attempt);
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      *host_path = host_from_wide_path(name);
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      note_last_system_error();
      return false;
    }
  }
  note_error(EEXIST);
  return false;
}

FILE* win32_open_temp_file(const char* host_name_start, const char* suffix, std::string* host_path) {
  const std::wstring start = system_name(host_name_start ? host_name_start : "");
  const std::wstring end = wide_from_pc(suffix ? suffix : "");
  // Nameless: removed by the system when it is closed, however we end.
  const DWORD flags = FILE_ATTRIBUTE_TEMPORARY | (host_path == nullptr ? FILE_FLAG_DELETE_ON_CLOSE : 0);
  for (unsigned attempt = 0; attempt < kTries; ++attempt) {
    const std::wstring name = start + new_name_part(attempt) + end;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW, flags,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      note_last_system_error();
      return nullptr;
    }
    FILE* f = stream_of_handle(h, _O_RDWR | _O_BINARY, "w+b");
    if (f == nullptr) {
      DeleteFileW(name.c_str());
      return nullptr;
    }
    if (host_path != nullptr) *host_path = host_from_wide_path(name);
    return f;
  }
  note_error(EEXIST);
  return nullptr;
}

FILE* win32_open_read_stream(const char* host_path, bool follow_links, bool* regular) {
  const std::wstring name = system_name(host_path ? host_path : "");
  // Not followed, a link (a reparse point) is refused as O_NOFOLLOW refuses one.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    note_last_system_error();
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  if (!follow_links && known && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(h);
    note_error(ELOOP);
    return nullptr;
  }
  FILE* f = stream_of_handle(h, _O_RDONLY | _O_BINARY, "rb");
  if (f == nullptr) return nullptr;
  *regular = GetFileType(h) == FILE_TYPE_DISK && known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return f;
}

void* open_new_stream_file(const std::string& host_path) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE h = CreateFileW(system_name(host_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherited, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    note_last_system_error();
    return nullptr;
  }
  return h;
}
