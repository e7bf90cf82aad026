// The command interpreter on Windows, run as the DOS one would run a command
// line: the internal `copy`; else the program word found by the layer itself
// and started directly with CreateProcessW; else the line given to cmd.exe.
//
//   program word   the longest prefix of the first word that is the whole
//                  word or ends just before a '/', naming a program: a path
//                  (DOS rules), or a bare name looked up along PATH (its
//                  absolute folders only, never the current folder)
//   program        an existing file whose extension PATHEXT lists, or the
//                  name with each of PATHEXT's extensions in turn, compared
//                  whatever their case (PATHEXT unset: .COM;.EXE;.BAT;.CMD)
//   command line   "<program>"<rest of the word, as its own argument>
//                  <rest of the line, as written><each extra argument,
//                  quoted by the rules programs use to split their line>
//
// No cmd.exe metacharacter (& | < > ^ %) of an extra argument is ever read:
// a program is started without cmd.exe. Only a batch file (.BAT, .CMD) and
// a line with no program found need cmd.exe: an extra argument is then
// given inside double quotes, where & | < > ^ are plain characters, and one
// holding '%', '"' or a line end, which no quoting protects there, is not
// handed over: the command is not started (a failure to start).
// cmd.exe's status 9009 is its "not recognised": the program was not found,
// a failure to start, as the POSIX shell's 127.
#include <windows.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/argument_quoting.h"
#include "platform/host.h"
#include "platform/host_shared.h"
#include "platform/host_win32.h"

namespace {

const DWORD kCmdNotFound = 9009;

int g_last_command_status = 0;

wchar_t ascii_lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }

bool same_ignoring_case(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

std::wstring environment(const wchar_t* name) {
  std::wstring value;
  environment_value(name, &value);
  return value;
}

std::vector<std::wstring> split_list(const std::wstring& list) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t semi = list.find(L';', start);
    if (semi == std::wstring::npos) semi = list.size();
    std::wstring part = list.substr(start, semi - start);
    // A folder in PATH may be quoted, to hold a ';'.
    if (part.size() >= 2 && part.front() == L'"' && part.back() == L'"')
      part = part.substr(1, part.size() - 2);
    if (!part.empty()) parts.push_back(part);
    start = semi + 1;
  }
  return parts;
}

std::vector<std::wstring> program_extensions() {
  std::wstring list = environment(L"PATHEXT");
  return split_list(list.empty() ? L".COM;.EXE;.BAT;.CMD" : list);
}

bool is_file(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring extension_of(const std::wstring& path) {
  size_t dot = path.find_last_of(L".\\/:");
  if (dot == std::wstring::npos || path[dot] != L'.') return L"";
  return path.substr(dot);
}

// `path` as a program: itself when PATHEXT lists its extension, else with
// each listed extension in turn; "" when none is a file.
std::wstring as_program(const std::wstring& path) {
  std::vector<std::wstring> extensions = program_extensions();
  std::wstring own = extension_of(path);
  for (const std::wstring& e : extensions)
    if (!own.empty() && same_ignoring_case(own, e) && is_file(path)) return path;
  for (const std::wstring& e : extensions)
    if (is_file(path + e)) return path + e;
  return L"";
}

bool is_absolute(const std::wstring& dir) {
  return (dir.size() >= 3 && dir[1] == L':' && (dir[2] == L'\\' || dir[2] == L'/')) ||
         dir.compare(0, 2, L"\\\\") == 0;
}

// A bare name along PATH. Only absolute folders: an empty or relative entry
// would name the current folder, where a file beside NOTES.TXT must not run.
std::wstring find_on_path(const std::wstring& name) {
  for (const std::wstring& dir : split_list(environment(L"PATH"))) {
    if (!is_absolute(dir)) continue;
    std::wstring base = dir;
    if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
    std::wstring found = as_program(base + name);
    if (!found.empty()) return found;
  }
  return L"";
}

// The program a prefix of the program word names (split_program_word), or
// an empty name.
std::wstring program_named(const std::string& prefix) {
  return has_separator(prefix) ? as_program(system_name(host_resolve(prefix.c_str())))
                               : find_on_path(wide_from_pc(prefix));
}

// An argument for a line that cmd.exe reads: inside quotes, or not at all.
bool quote_for_cmd(const std::wstring& arg, std::wstring* out) {
  if (arg.find_first_of(L"%\"\r\n") != std::wstring::npos) return false;
  *out = L"\"" + arg + L"\"";
  return true;
}

bool is_batch(const std::wstring& program) {
  std::wstring e = extension_of(program);
  return same_ignoring_case(e, L".bat") || same_ignoring_case(e, L".cmd");
}

// Where a program is started: Windows starts none in a folder longer than
// kFolderLimit. Ours is then given by its short (8.3) form when that is
// within the limit; else the program starts in the nearest parent within it
// (moved), and each name of our folder on its line goes by its full path.
struct StartFolder {
  std::wstring folder;  // empty: ours, as it is
  bool moved = false;
  size_t length = 0;    // of ours
};

StartFolder start_folder() {
  StartFolder s;
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring own(n, L'\0');
  n = n == 0 ? 0 : GetCurrentDirectoryW(n, &own[0]);
  own.resize(n);
  if (own.size() > 3 && own.back() == L'\\') own.pop_back();
  s.length = own.size();
  if (own.size() <= kFolderLimit) return s;
  std::wstring shorter = short_path(own);
  if (!shorter.empty() && shorter.size() <= kFolderLimit) {
    s.folder = shorter;
    return s;
  }
  std::wstring base = shorter.empty() ? own : shorter;
  size_t cut = base.find_last_of(L'\\', kFolderLimit);
  if (cut == std::wstring::npos) return s;  // (no parent: as it is)
  s.folder = base.substr(0, cut == 2 && base[1] == L':' ? 3 : cut);
  s.moved = true;
  return s;
}

// A word of a command line that names an entry of the current folder by a
// relative name (not from a root, not on a drive).
bool names_entry_here(const std::string& word) {
  if (word.empty() || word[0] == '\\' || word[0] == '/' || word[0] == '"') return false;
  if (word.size() >= 2 && word[1] == ':') return false;
  return GetFileAttributesW(system_name(host_resolve(word.c_str())).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

// The full path of a name of the current folder, as short as Windows gives
// it (its 8.3 form where there is one); in the long form past the old limit.
std::wstring full_path_of(const std::string& name) {
  std::wstring full = full_path_name(system_name(host_resolve(name.c_str())));
  std::wstring shorter = short_path(full);
  if (!shorter.empty() && shorter.size() < full.size()) full = shorter;
  if (full.compare(0, 4, L"\\\\?\\") == 0) full.erase(0, 4);
  if (full.size() >= MAX_PATH && full.compare(0, 2, L"\\\\") != 0) full = L"\\\\?\\" + full;
  return full;
}

// One argument as the line needs it: quoted by the rules programs split
// their line by, or for cmd.exe inside double quotes (false: it cannot be).
bool quoted_argument(const std::wstring& value, bool through_cmd, std::wstring* quoted) {
  if (!through_cmd) {
    *quoted = quote_argument(value);
    return true;
  }
  return quote_for_cmd(value, quoted);
}

// The rest of a command line with each blank-delimited word that names an
// entry of the current folder given by its full path, for a program started
// in another folder; the blanks and other words as written.
bool with_full_paths(const std::string& text, bool through_cmd, std::wstring* out) {
  out->clear();
  size_t at = 0;
  while (at < text.size()) {
    size_t end_of_last = at;
    size_t start = next_word(text, &at);
    *out += wide_from_pc(text.substr(end_of_last, start - end_of_last));
    std::string word = text.substr(start, at - start);
    std::wstring quoted;
    if (!names_entry_here(word)) {
      *out += wide_from_pc(word);
    } else if (quoted_argument(full_path_of(word), through_cmd, &quoted)) {
      *out += quoted;
    } else {
      return false;
    }
  }
  return true;
}

// True when a word of the command line (after its first) is `file`, its
// letters compared whatever their case.
bool line_names(const char* command, const char* file) {
  for (const std::string& word : words_after_first(command)) {
    if (same_ignoring_case(wide_from_pc(word), wide_from_pc(file))) return true;
  }
  return false;
}

}  // namespace

namespace {

// Runs a started process to its end, the console in its normal mode and
// Ctrl-C the child's meanwhile, with `streams` (default: ours). False (error
// noted) when it could not start or cmd.exe did not find the program.
bool run_and_wait(const std::wstring& program, const std::wstring& command_line,
                  bool through_cmd, const ProcessStreams& streams = ProcessStreams()) {
  console_flush();
  flush_all_files();
  console_restore();
  signals_child_running(true);
  HANDLE process = static_cast<HANDLE>(start_process(program, command_line, streams));
  DWORD status = 0;
  if (process != nullptr) {
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
  }
  signals_child_running(false);
  console_resume();
  if (process == nullptr) return false;
  // (A Windows program has no signal: its status is its own, 0..255 or an
  // exception code, which stands as the highest status.)
  g_last_command_status = status > 128 ? 128 : static_cast<int>(status);
  if (through_cmd && status == kCmdNotFound) {
    note_error(ENOENT);
    return false;
  }
  return true;
}

}  // namespace

std::wstring cmd_exe() {
  wchar_t dir[MAX_PATH];
  UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  std::wstring base = n > 0 && n < MAX_PATH ? std::wstring(dir, n) : L"C:\\Windows\\System32";
  return base + L"\\cmd.exe";
}

void* start_process(const std::wstring& program, const std::wstring& command_line, void* input, void* job) {
  ProcessStreams streams;
  streams.input = input;
  return start_process(program, command_line, streams, job);
}

void* start_process(const std::wstring& program, const std::wstring& command_line,
                    const ProcessStreams& streams, void* job) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  HANDLE handles[3] = {streams.input ? static_cast<HANDLE>(streams.input) : GetStdHandle(STD_INPUT_HANDLE),
                       streams.output ? static_cast<HANDLE>(streams.output) : GetStdHandle(STD_OUTPUT_HANDLE),
                       streams.errors ? static_cast<HANDLE>(streams.errors) : GetStdHandle(STD_ERROR_HANDLE)};
  // The three standard handles are the only ones the child inherits: the
  // layer's files are opened uninheritable.
  for (HANDLE h : handles)
    if (h != nullptr && h != INVALID_HANDLE_VALUE)
      SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  si.hStdInput = handles[0];
  si.hStdOutput = handles[1];
  si.hStdError = handles[2];
  std::wstring line = command_line;  // CreateProcessW may write into it
  StartFolder where = start_folder();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), &line[0], nullptr, nullptr,
                      TRUE, (job != nullptr ? CREATE_SUSPENDED : 0) |
                                (streams.environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0),
                      streams.environment != nullptr ? const_cast<wchar_t*>(streams.environment->c_str()) : nullptr,
                      where.folder.empty() ? nullptr : where.folder.c_str(), &si, &pi)) {
    note_last_system_error();
    return nullptr;
  }
  if (job != nullptr) {
    // A process that cannot join the job still runs; only its own end is
    // then in our hands.
    AssignProcessToJobObject(static_cast<HANDLE>(job), pi.hProcess);
    ResumeThread(pi.hThread);
  }
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

int win32_last_command_status() { return g_last_command_status; }

std::wstring environment_with(const HostRunSetup& setup) {
  auto named = [](const std::wstring& entry, const std::string& name) {
    const size_t eq = entry.find(L'=', 1);  // (names such as "=C:" start with '=')
    return same_ignoring_case(entry.substr(0, eq), wide_from_pc(name));
  };
  std::wstring block;
  wchar_t* all = GetEnvironmentStringsW();
  for (const wchar_t* e = all; e != nullptr && *e != L'\0'; e += wcslen(e) + 1) {
    const std::wstring entry = e;
    bool changed = false;
    for (const std::string& u : setup.unset_env) changed = changed || named(entry, u);
    for (const std::string& v : setup.set_env) changed = changed || named(entry, v.substr(0, v.find('=')));
    if (!changed) block += entry + L'\0';
  }
  if (all != nullptr) FreeEnvironmentStringsW(all);
  for (const std::string& v : setup.set_env) block += wide_from_pc(v) + L'\0';
  return block + L'\0';
}

namespace {

// The program's own part of a line (the words after the program, as
// written), with each name of our folder by its full path when the program
// starts in a parent of a folder too long to start in. False: a name cannot
// be quoted for the line.
bool line_words(const std::string& words, bool through_cmd, bool moved, std::wstring* out) {
  if (!moved) {
    *out = wide_from_pc(words);
    return true;
  }
  if (with_full_paths(words, through_cmd, out)) return true;
  note_error(EINVAL);
  return false;
}

// A whole command line started directly, or through cmd.exe (a batch file,
// or a line whose program was not found), its standard input from `input`.
bool run_line_as_it_is(const std::wstring& program, const std::wstring& line, bool through_cmd,
                       const ProcessStreams& streams = ProcessStreams()) {
  if (!through_cmd) return run_and_wait(program, line, false, streams);
  // /d: no AutoRun commands; /s: the outer quotes are taken off as they are.
  std::wstring cmd = cmd_exe();
  return run_and_wait(cmd, L"\"" + cmd + L"\" /d /s /c \"" + line + L"\"", true, streams);
}

// `line` (the program and its arguments as written) with the extra
// arguments added, started directly, or through cmd.exe for a batch file or
// a line whose program was not found (program empty).
bool run_line(const std::wstring& program, std::wstring line, const std::vector<std::string>& extra_args) {
  bool through_cmd = program.empty() || is_batch(program);
  bool moved = start_folder().moved;
  for (const std::string& arg : extra_args) {
    bool exists = host.exists(arg.c_str());
    std::wstring value = moved && exists ? full_path_of(arg)
                                         : wide_from_pc(exists ? host_resolve(arg.c_str()) : arg);
    std::wstring quoted;
    if (!quoted_argument(value, through_cmd, &quoted)) {
      note_error(EINVAL);
      return false;
    }
    line += L" " + quoted;
  }
  return run_line_as_it_is(program, line, through_cmd);
}

}  // namespace

bool win32_run_command(const char* command, const std::vector<std::string>& extra_args) {
  if (command == nullptr) command = "";
  g_last_command_status = 0;
  console_flush();
  if (is_internal_copy(command)) {
    run_internal_copy(command, extra_args);
    return true;
  }
  ProgramWord<std::wstring> w = split_program_word<std::wstring>(command, program_named);
  bool through_cmd = w.program.empty() || is_batch(w.program);
  // Started in a parent of a folder too long to start in, the program is
  // given each name of our folder by its full path.
  bool moved = start_folder().moved;
  std::wstring line, rest;
  if (!w.program.empty()) {
    line = L"\"" + w.program + L"\"";
    // A switch glued to the program name (wp/M-gnmmwp51) is its own argument.
    if (!w.rest_of_word.empty()) line += L" " + wide_from_pc(w.rest_of_word);
    if (!line_words(w.rest_of_line, through_cmd, moved, &rest)) return false;
    line += rest;
  } else if (!line_words(command, true, moved, &line)) {
    return false;
  }
  return run_line(w.program, line, extra_args);
}

bool win32_run_program(const char* dos_program, const char* arguments,
                       const std::vector<std::string>& extra_args) {
  g_last_command_status = 0;
  console_flush();
  std::wstring path = system_name(host_resolve(dos_program ? dos_program : ""));
  std::wstring program = as_program(path);
  if (program.empty()) {
    note_error(is_file(path) ? EACCES : ENOENT);
    return false;
  }
  // The path reaches the program's command line in quotes, whole: Windows
  // names hold no quote, so blanks stay the folder's.
  std::wstring line = L"\"" + program + L"\"";
  std::wstring rest;
  if (arguments != nullptr && *arguments != '\0') {
    if (!line_words(arguments, is_batch(program), start_folder().moved, &rest)) return false;
    line += L" " + rest;
  }
  return run_line(program, line, extra_args);
}

bool win32_run_argv(const char* program, const std::vector<std::string>& arguments, const HostRunSetup* setup) {
  g_last_command_status = 0;
  console_flush();
  if (signals_passed_on() && host_pending_signal() != 0) {
    note_error(EINTR);
    return false;
  }
  const std::string name = program ? program : "";
  std::wstring found = name.empty() ? L"" : program_named(name);
  if (found.empty()) {
    note_error(has_separator(name) && is_file(system_name(host_resolve(name.c_str()))) ? EACCES : ENOENT);
    return false;
  }
  // The program's path in quotes, whole (Windows names hold no quote); each
  // argument quoted by the rules programs split their line by, or for a
  // batch file inside double quotes, where cmd.exe reads no & | < > ^.
  const bool through_cmd = is_batch(found);
  std::wstring line = L"\"" + found + L"\"";
  for (const std::string& arg : arguments) {
    std::wstring quoted;
    if (!quoted_argument(wide_from_pc(arg), through_cmd, &quoted)) {
      note_error(EINVAL);
      return false;
    }
    line += L" " + quoted;
  }
  // The streams' files, opened (the output's made) here, so that one that
  // cannot be is said before anything starts, inheritable, and closed once
  // the program has ended.
  ProcessStreams streams;
  std::wstring environment;
  HANDLE files[3] = {nullptr, nullptr, nullptr};
  bool opened = true;
  if (setup != nullptr) {
    const std::string* paths[3] = {&setup->input, &setup->output, &setup->errors};
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    for (int i = 0; i < 3 && opened; ++i) {
      if (paths[i]->empty()) continue;
      const std::string path = host_resolve(paths[i]->c_str());
      if (i > 0) {
        files[i] = open_new_stream_file(path);
        opened = files[i] != nullptr;
        continue;
      }
      files[i] = CreateFileW(system_name(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (files[i] == INVALID_HANDLE_VALUE) {
        note_last_system_error();
        files[i] = nullptr;
        opened = false;
      }
    }
    streams.input = files[0];
    streams.output = files[1];
    streams.errors = files[2];
    environment = environment_with(*setup);
    streams.environment = &environment;
  }
  const bool started = opened && run_line_as_it_is(found, line, through_cmd, streams);
  for (HANDLE h : files) {
    if (h != nullptr) CloseHandle(h);
  }
  return started;
}

std::string win32_command_folder_problem(const char* command, const char* file) {
  StartFolder where = start_folder();
  if (!where.moved || line_names(command ? command : "", file)) return "";
  return "it is " + std::to_string(where.length) + " characters long, and Windows starts no " +
         "program in a folder of more than " + std::to_string(kFolderLimit) +
         "; it has no short name within that, and the command does not name " + file;
}

std::string win32_command_program(const char* command) {
  if (command == nullptr || is_internal_copy(command)) return "";
  std::wstring program = split_program_word<std::wstring>(command, program_named).program;
  return program.empty() ? "" : host_from_wide_path(program);
}
