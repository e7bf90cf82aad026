// Files under DOS path rules on Windows, in binary or text mode. Text mode
// stores every '\n' written as CR LF; reads give the stored bytes; offsets
// are those of the stored file, as on Linux.
//
// Each open file keeps two small buffers, so that the record-by-record reads
// and the page files' line-by-line writes cost no system call each:
//   read window   up to kWindowSize bytes of the file from win_start, as read
//   pending       writes that follow each other, from pend_start, not yet in
//                 the file; they reach it before any read, and at flush,
//                 sync, length, truncate and close, and when a write goes
//                 elsewhere
// A write forgets the read window, so a read never serves old bytes. Every
// read and write of a file passes through its one HostFile; before another
// program runs (flush_all_files) every file's writes are handed over.
//
// Files are opened sharing reading, writing and deletion with others, as
// POSIX files are, and their handles are not inherited by the programs that
// GNMEMOS starts.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

const size_t kWindowSize = 65536;
// Writes collect up to this size (a whole page file of a small report).
const size_t kPendingSize = 1 << 20;
// FileDispositionInfoEx of the Windows 10 SDK, which MinGW's headers hide.
const FILE_INFO_BY_HANDLE_CLASS kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

}  // namespace

struct HostFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HostFileKind kind = kBinary;
  bool writable = false;
  bool stream = false;  // a device or pipe: written in order, nothing kept
  int64_t pos = 0;
  std::unique_ptr<char[]> window;  // allocated on first read
  int64_t win_start = 0;
  size_t win_len = 0;              // 0: no read window
  std::string pending;
  int64_t pend_start = 0;
};

namespace {

OVERLAPPED at_offset(int64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return o;
}

// Up to n bytes at offset; fewer only at the end or on an error (noted).
size_t read_at(HANDLE h, char* buf, size_t n, int64_t offset) {
  size_t got = 0;
  while (got < n) {
    OVERLAPPED o = at_offset(offset + static_cast<int64_t>(got));
    DWORD want = n - got > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n - got);
    DWORD r = 0;
    if (!ReadFile(h, buf + got, want, &r, &o)) {
      if (GetLastError() != ERROR_HANDLE_EOF) note_last_system_error();
      break;
    }
    if (r == 0) break;
    got += r;
  }
  return got;
}

bool write_at(HANDLE h, const char* buf, size_t n, int64_t offset) {
  size_t done = 0;
  while (done < n) {
    OVERLAPPED o = at_offset(offset + static_cast<int64_t>(done));
    DWORD want = n - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n - done);
    DWORD w = 0;
    if (!WriteFile(h, buf + done, want, &w, &o) || w == 0) {
      note_last_system_error();
      return false;
    }
    done += w;
  }
  return true;
}

bool write_back(HostFile* f) {
  if (f->pending.empty()) return true;
  bool ok = write_at(f->handle, f->pending.data(), f->pending.size(), f->pend_start);
  f->pending.clear();
  return ok;
}

// A device or pipe takes its bytes in order, at no offset.
bool write_in_order(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD want = n > 0x100000 ? 0x100000 : static_cast<DWORD>(n);
    DWORD w = 0;
    if (!WriteFile(h, p, want, &w, nullptr) || w == 0) {
      note_last_system_error();
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

bool write_bytes(HostFile* f, const char* p, size_t n) {
  if (n == 0) return true;
  if (f->stream) return write_in_order(f->handle, p, n);
  f->win_len = 0;
  bool follows = !f->pending.empty() && f->pos == f->pend_start + static_cast<int64_t>(f->pending.size());
  if (!follows || f->pending.size() + n > kPendingSize) {
    if (!write_back(f)) return false;
    f->pend_start = f->pos;
  }
  if (n >= kPendingSize) {
    if (!write_at(f->handle, p, n, f->pos)) return false;
  } else {
    f->pending.append(p, n);
    if (files_write_through() && !write_back(f)) return false;
  }
  f->pos += static_cast<int64_t>(n);
  return true;
}

}  // namespace

HostFile* win32_open(const char* dos_path, HostOpenMode mode, HostFileKind kind) {
  return win32_open_host_path(host_resolve(dos_path), mode, kind);
}

HostFile* win32_open_host_path(const std::string& path, HostOpenMode mode, HostFileKind kind) {
  std::wstring name = system_name(path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    note_error(EISDIR);
    return nullptr;
  }
  DWORD access = mode == kOpenRead          ? GENERIC_READ
                 : mode == kOpenWriteStream ? GENERIC_WRITE
                                            : GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = mode == kOpenCreate      ? CREATE_ALWAYS
                      : mode == kOpenCreateNew ? CREATE_NEW
                                               : OPEN_EXISTING;
  // A new file is never made through a link that names another.
  DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == kOpenCreateNew ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileW(name.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    note_last_system_error();
    return nullptr;
  }
  HostFile* f = new HostFile;
  f->handle = h;
  f->kind = kind;
  f->writable = mode != kOpenRead;
  f->stream = mode == kOpenWriteStream;
  open_files_add(f);
  return f;
}

size_t win32_read(HostFile* f, void* buf, size_t n) {
  char* out = static_cast<char*>(buf);
  if (!write_back(f)) return 0;
  size_t done = 0;
  while (done < n) {
    int64_t at = f->pos;
    if (f->win_len > 0 && at >= f->win_start && at < f->win_start + static_cast<int64_t>(f->win_len)) {
      size_t from = static_cast<size_t>(at - f->win_start);
      size_t k = f->win_len - from < n - done ? f->win_len - from : n - done;
      std::memcpy(out + done, f->window.get() + from, k);
      f->pos += static_cast<int64_t>(k);
      done += k;
      continue;
    }
    if (n - done >= kWindowSize) {  // a long read goes straight to the caller
      size_t got = read_at(f->handle, out + done, n - done, at);
      f->pos += static_cast<int64_t>(got);
      return done + got;
    }
    if (!f->window) f->window.reset(new char[kWindowSize]);
    f->win_start = at;
    f->win_len = read_at(f->handle, f->window.get(), kWindowSize, at);
    if (f->win_len == 0) break;
  }
  return done;
}

bool win32_write(HostFile* f, const void* buf, size_t n) {
  if (!f->writable) {
    note_error(EBADF);
    return false;
  }
  const char* p = static_cast<const char*>(buf);
  if (f->kind != kText) return write_bytes(f, p, n);
  return write_with_crlf(f, p, n, write_bytes);
}

bool win32_seek(HostFile* f, int64_t offset) {
  if (offset < 0) {
    note_error(EINVAL);
    return false;
  }
  f->pos = offset;
  return true;
}

int64_t win32_tell(HostFile* f) { return f->pos; }

int64_t win32_length(HostFile* f) {
  if (!write_back(f)) return -1;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f->handle, &size)) {
    note_last_system_error();
    return -1;
  }
  return size.QuadPart;
}

bool win32_flush(HostFile* f) { return write_back(f); }

// FlushFileBuffers needs a handle that may write: a file opened for reading
// (fsync takes any descriptor) is flushed through a second, writing handle
// on it. Where the system gives none (a read-only file), nothing of it can
// be waiting for the disk.
bool win32_sync(HostFile* f) {
  if (!write_back(f)) return false;
  HANDLE h = f->handle;
  if (!f->writable) {
    h = ReOpenFile(f->handle, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (h == INVALID_HANDLE_VALUE) return true;
  }
  bool ok = FlushFileBuffers(h);
  if (!ok) note_last_system_error();
  if (h != f->handle) CloseHandle(h);
  return ok;
}

bool win32_truncate(HostFile* f, int64_t length) {
  if (!write_back(f)) return false;
  FILE_END_OF_FILE_INFO info;
  info.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(f->handle, FileEndOfFileInfo, &info, sizeof info)) {
    note_last_system_error();
    return false;
  }
  f->win_len = 0;
  return true;
}

bool win32_close(HostFile* f) {
  if (f == nullptr) return false;
  open_files_remove(f);
  if (f->handle == INVALID_HANDLE_VALUE) {  // let go at the fake's stop: nothing left to do
    delete f;
    return true;
  }
  bool ok = write_back(f);
  if (!CloseHandle(f->handle) && ok) {
    note_last_system_error();
    ok = false;
  }
  delete f;
  return ok;
}

void flush_all_files() {
  open_files_each([](HostFile* f) {
    write_back(f);
    f->win_len = 0;  // another program may change the file next
  });
}

// The fake's planned stops (host_fake.h): the system lets go of every file,
// as it does for a process that is gone, after what was written reached the
// files (a killed process) or with what was still pending dropped (a lost
// disk cache). On Linux the files the stopped code left open stay open
// harmlessly, since a name goes at once while its file is open; Windows
// (and Wine, which has no POSIX-semantics delete) keeps the name of an open
// file, so a journal left open would be met by every later run of the test.
// The records stay until closed; nothing more is written.
void lost_cache_files() {
  open_files_each([](HostFile* f) {
    if (f->handle != INVALID_HANDLE_VALUE) CloseHandle(f->handle);
    f->handle = INVALID_HANDLE_VALUE;
    f->pending.clear();
    f->win_len = 0;
  });
}

void killed_process_files() {
  flush_all_files();
  lost_cache_files();
}

// The name goes at once, as unlink does, even while the file is open
// (POSIX semantics of NTFS, Windows 10 and later); elsewhere DeleteFileW,
// whose name stays until the last handle is closed.
bool win32_remove(const char* dos_path) {
  std::wstring name = system_name(host_resolve(dos_path));
  HANDLE h = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    FILE_DISPOSITION_INFO_EX info;
    info.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
    bool done = SetFileInformationByHandle(h, kDispositionInfoEx, &info, sizeof info);
    CloseHandle(h);
    if (done) return true;
  }
  if (!DeleteFileW(name.c_str())) {
    note_last_system_error();
    return false;
  }
  return true;
}

bool win32_make_dir(const char* dos_path) {
  if (!CreateDirectoryW(system_name(host_resolve(dos_path)).c_str(), nullptr)) {
    note_last_system_error();
    return false;
  }
  return true;
}

// Windows has no flush of a folder: NTFS writes every change to a folder
// (a file made, renamed or removed) to its own log before the change counts,
// so once the file's bytes are flushed (FlushFileBuffers) its name survives a
// power cut too. What stays is to say whether the folder is there.
bool win32_sync_dir_of(const char* dos_path) {
  std::string path = host_resolve(dos_path);
  size_t sep = path.find_last_of("\\:");
  std::string dir = sep == std::string::npos ? "." : path.substr(0, sep + 1);
  DWORD attributes = GetFileAttributesW(system_name(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    note_error(ENOENT);
    return false;
  }
  return true;
}

bool win32_exists(const char* dos_path) {
  return GetFileAttributesW(system_name(host_resolve(dos_path)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Replaces what `dos_to` names (a link there itself, not its target), and is
// written through to the disk before it returns.
bool win32_rename(const char* dos_from, const char* dos_to) {
  if (!MoveFileExW(system_name(host_resolve(dos_from)).c_str(),
                   system_name(host_resolve(dos_to)).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    note_last_system_error();
    return false;
  }
  return true;
}

// The same volume and file index, as device and inode.
bool same_file_handles(void* a, void* b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return GetFileInformationByHandle(static_cast<HANDLE>(a), &x) &&
         GetFileInformationByHandle(static_cast<HANDLE>(b), &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool win32_same_file(HostFile* f, const char* dos_path) {
  HANDLE other = CreateFileW(system_name(host_resolve(dos_path)).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  bool same = same_file_handles(f->handle, other);
  CloseHandle(other);
  return same;
}

void* win32_file_handle(HostFile* f) { return f->handle; }
