// What the one writer (file_writer.cc) needs from Windows: entries looked
// at with or without their reparse points (links, junctions), links
// followed, files made by exclusive create, the destination replaced by
// MoveFileEx (its attributes given to the new file first), and the device
// names the system keeps in every folder. (ReplaceFile would keep the old
// file's permissions too, but leaves files of its own beside the
// destination when it fails, as Wine's does for a destination held open;
// the new file has the folder's permissions, as every new file there.)
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A destination that another program holds open without sharing its
// deletion (an editor, a viewer, a virus scanner looking at it) is tried
// again for this long before the write is given up.
const int kHeldOpenTries = 10;
const DWORD kHeldOpenPauseMs = 100;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool missing(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_INVALID_NAME;
}

bool held_open_error(DWORD err) {
  return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION || err == ERROR_ACCESS_DENIED ||
         err == ERROR_USER_MAPPED_FILE;
}

}  // namespace

bool writer_device_name(const std::string& host_path) {
  if (host_path.compare(0, 4, "\\\\.\\") == 0 || host_path.compare(0, 4, "//./") == 0) return true;
  std::string folder, name;
  writer_split(host_path, &folder, &name);
  // The name before its first dot, trailing blanks and a colon dropped:
  // "nul", "NUL.txt", "lpt1 " and "con:" all name a device.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.pop_back();
  base = ascii_upper(base);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

bool writer_look(const std::string& host_path, bool follow_links, WriterEntry* e) {
  *e = WriterEntry();
  if (writer_device_name(host_path)) {
    e->kind = kEntryOther;
    return true;
  }
  std::wstring name = system_name(host_path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD err = GetLastError();
    if (missing(err)) return true;
    note_system_error(err);
    return false;
  }
  if (!follow_links && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    e->kind = kEntryLink;
    return true;
  }
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE h = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (missing(err)) return true;  // a link to a name that is not there
    note_system_error(err);
    return false;
  }
  DWORD type = GetFileType(h);
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (type != FILE_TYPE_DISK) {
    e->kind = kEntryOther;
    return true;
  }
  if (known) attributes = info.dwFileAttributes;
  e->kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kEntryFolder : kEntryRegular;
  e->writable = !(attributes & FILE_ATTRIBUTE_READONLY);
  e->mode = attributes;
  if (known) {
    e->links = info.nNumberOfLinks;
    e->device = info.dwVolumeSerialNumber;
    e->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  return true;
}

bool writer_follow_links(const std::string& host_path, std::string* final_path) {
  *final_path = host_path;
  if (writer_device_name(host_path)) return true;
  std::wstring name = system_name(host_path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  HANDLE h = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD err = GetLastError();
    if (missing(err)) return true;  // a link to nothing: the link's own name is written
    note_system_error(err);
    return false;
  }
  wchar_t buf[32768];
  DWORD n = GetFinalPathNameByHandleW(h, buf, sizeof buf / sizeof buf[0], FILE_NAME_NORMALIZED);
  CloseHandle(h);
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return true;
  *final_path = host_from_wide_path(std::wstring(buf, n));
  return true;
}

void writer_split(const std::string& host_path, std::string* folder, std::string* name) {
  size_t cut = host_path.find_last_of("\\/");
  if (cut == std::string::npos) {
    bool drive = host_path.size() >= 2 && host_path[1] == ':';
    *folder = drive ? host_path.substr(0, 2) : ".";
    *name = drive ? host_path.substr(2) : host_path;
    return;
  }
  // A root keeps its separator ("\", "C:\").
  bool root = cut == 0 || (cut == 2 && host_path[1] == ':');
  *folder = host_path.substr(0, root ? cut + 1 : cut);
  *name = host_path.substr(cut + 1);
}

std::string writer_join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  if (is_separator(folder.back()) || folder.back() == ':') return folder + name;
  return folder + "\\" + name;
}

HostFile* writer_open(const std::string& host_path, HostOpenMode mode, HostFileKind kind) {
  if (mode == kOpenCreate) {
    // A file of the program's own made in place: a link (reparse point)
    // there goes itself, its target untouched; an old file is cut.
    std::wstring name = system_name(host_path);
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !DeleteFileW(name.c_str())) {
      note_last_system_error();
      return nullptr;
    }
  }
  return win32_open_host_path(host_path, mode, kind);
}

// The replaced file's attributes that a user sets (hidden, system, archive,
// not indexed) given to its replacement.
void writer_keep_mode(HostFile* f, const WriterEntry& was) {
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO info{};
  HANDLE h = static_cast<HANDLE>(win32_file_handle(f));
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) return;
  DWORD attributes = (info.FileAttributes & ~kept) | (was.mode & kept);
  info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info);
}

bool writer_replace(const std::string& from, const std::string& to, bool, bool* held_open) {
  *held_open = false;
  std::wstring source = system_name(from), target = system_name(to);
  DWORD err = 0;
  for (int attempt = 0; attempt < kHeldOpenTries; ++attempt) {
    if (attempt > 0) Sleep(kHeldOpenPauseMs);
    // A link (reparse point) at `to` is replaced itself.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    err = GetLastError();
    if (!held_open_error(err)) break;
  }
  *held_open = held_open_error(err);
  note_system_error(err);
  return false;
}

bool writer_remove(const std::string& host_path) {
  if (!DeleteFileW(system_name(host_path).c_str())) {
    note_last_system_error();
    return false;
  }
  return true;
}

// NTFS logs every change to a folder before it counts (see
// win32_sync_dir_of): what stays is to say whether the folder is there.
bool writer_sync_folder(const std::string& host_folder) {
  DWORD attributes = GetFileAttributesW(system_name(host_folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    note_error(ENOENT);
    return false;
  }
  return true;
}

bool writer_error_is_disk_full() { return last_error() == ENOSPC; }

// Windows finds a name whatever its case: NOTES.TXT and notes.txt are one
// entry, never two.
std::string writer_case_twin(const std::string&, const std::string&) { return ""; }
