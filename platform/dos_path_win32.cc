// DOS paths on Windows: they are native there. Drive letters are real drives
// ("C:FOO" is relative to drive C's current folder, as Windows defines it),
// both separators work, and the file system finds a name whatever its case.
// Only GN_DRIVE_X still moves a drive elsewhere when it is set. The names
// are PC characters, turned into wide names by the code page table.
#include <windows.h>

#include <string>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_win32.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The old limit of a path's length; longer ones need the \\?\ form.
const size_t kOldPathLimit = 260;

}  // namespace

std::wstring wide_from_pc(const std::string& pc) {
  std::wstring out;
  out.reserve(pc.size());
  for (unsigned char c : pc) out += static_cast<wchar_t>(cp437_to_unicode(c));
  return out;
}

std::string pc_from_wide(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    uint32_t cp = static_cast<uint16_t>(wide[i]);
    // A surrogate pair is one character, which the PC set never has.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < wide.size()) ++i;
    int b = cp >= 0xD800 && cp < 0xE000 ? -1 : unicode_to_cp437(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::wstring full_path_name(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  n = n == 0 ? 0 : GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  full.resize(n);
  return full;
}

std::wstring system_name(const std::string& host_path) {
  std::wstring wide = wide_from_pc(host_path);
  if (wide.size() < kOldPathLimit - 12) return wide;  // room for an 8.3 name below it
  std::wstring full = full_path_name(wide);
  if (full.empty()) return wide;
  if (full.compare(0, 4, L"\\\\?\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool is_pc_text(const std::wstring& wide) { return wide_from_pc(pc_from_wide(wide)) == wide; }

std::wstring short_path(const std::wstring& path) {
  std::wstring name = path;
  // A long one is asked for in the long form, its \\?\ then left off again.
  bool long_form = path.size() >= kOldPathLimit - 12 && path.compare(0, 2, L"\\\\") != 0;
  if (long_form) name = L"\\\\?\\" + full_path_name(path);
  DWORD n = GetShortPathNameW(name.c_str(), nullptr, 0);
  std::wstring short_name(n, L'\0');
  n = n == 0 ? 0 : GetShortPathNameW(name.c_str(), &short_name[0], n);
  short_name.resize(n);
  if (long_form && short_name.compare(0, 4, L"\\\\?\\") == 0) short_name.erase(0, 4);
  return short_name;
}

// A name the user gave: as PC text when it is one; else the short name of
// what it names, or of the folder its last part would be made in (a new
// GN_PRN file, an output folder of a tool); on volumes without short names
// (or a folder that is not there) it cannot be one.
bool pc_name_of(const std::wstring& wide, std::string* pc) {
  *pc = pc_from_wide(wide);
  if (is_pc_text(wide)) return true;
  std::wstring shorter = short_path(wide);
  if (!shorter.empty() && is_pc_text(shorter)) {
    *pc = pc_from_wide(shorter);
    return true;
  }
  size_t sep = wide.find_last_of(L"\\/");
  if (sep == std::wstring::npos || sep == 0) return false;
  bool at_root = sep == 2 && wide[1] == L':';
  std::wstring folder = short_path(wide.substr(0, at_root ? 3 : sep));
  std::wstring last = wide.substr(at_root ? 3 : sep);
  if (folder.empty() || !is_pc_text(folder + last)) return false;
  *pc = pc_from_wide(folder + last);
  return true;
}

// Host paths are given with '/' between their parts, as on Linux, so that
// code splitting one at its last '/' (the configuration beside the program)
// works on both; Windows takes either separator, and host_resolve turns them
// back. The long form's \\?\ is left off (it takes no '/').
std::string host_from_wide_path(const std::wstring& wide) {
  std::wstring path = wide;
  if (!is_pc_text(path)) {
    std::wstring short_name = short_path(wide);
    if (!short_name.empty()) path = short_name;  // (without short names, the '?' stay)
  }
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    path = L"\\\\" + path.substr(8);
  else if (path.compare(0, 4, L"\\\\?\\") == 0)
    path = path.substr(4);
  std::string pc = pc_from_wide(path);
  for (char& c : pc)
    if (c == '\\') c = '/';
  return pc;
}

// A host path with a drive, in the long form: host_resolve moves no drive
// of a path that starts with \\?\, and the system takes it as it is.
std::string host_path_as_dos(const std::string& host_path) {
  if (host_path.size() < 2 || host_path[1] != ':' || !is_letter(host_path[0])) return host_path;
  std::wstring full = full_path_name(wide_from_pc(host_path));
  if (full.empty()) return host_path;
  std::string pc;
  if (!pc_name_of(full, &pc)) pc = pc_from_wide(full);
  return "\\\\?\\" + pc;
}

std::string host_resolve(const char* dos_path) {
  std::string path = dos_path ? dos_path : "";
  if (path.size() >= 2 && path[1] == ':' && is_letter(path[0])) {
    char letter = ascii_upper(path[0]);
    std::string var = std::string("GN_DRIVE_") + letter;
    const char* root = host.getenv(var.c_str());
    if (root != nullptr && *root != '\0') {
      // A moved drive has no current folder of its own: "X:FOO" is then
      // "X:\FOO", as on Linux.
      std::string rest = path.substr(2);
      while (!rest.empty() && is_separator(rest[0])) rest.erase(0, 1);
      std::string out = root;
      if (!out.empty() && !is_separator(out.back()) && !rest.empty()) out += '\\';
      path = out + rest;
    }
  }
  // One separator for the system's \\?\ form, which takes no '/'.
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
