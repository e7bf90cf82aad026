// The command line as the DOS interpreter reads it, the same in both builds:
// its first word, the internal `copy`, its operands and the copy itself
// (through the one writer, file_writer.cc).
#include <cerrno>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t next_word(const std::string& text, size_t* at) {
  while (*at < text.size() && is_blank(text[*at])) ++*at;
  size_t start = *at;
  while (*at < text.size() && !is_blank(text[*at])) ++*at;
  return start;
}

std::string first_word(const char* command, std::string* rest_of_line) {
  std::string line = command ? command : "";
  size_t end = 0;
  size_t start = next_word(line, &end);
  *rest_of_line = line.substr(end);
  return line.substr(start, end - start);
}

std::vector<std::string> words_after_first(const char* command) {
  std::string line;
  first_word(command, &line);
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    size_t start = next_word(line, &at);
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::vector<size_t> program_word_ends(const std::string& word) {
  std::vector<size_t> ends;
  for (size_t cut = word.size(); cut > 0; --cut)
    if (cut == word.size() || word[cut] == '/') ends.push_back(cut);
  return ends;
}

bool has_separator(const std::string& word) {
  return word.find_first_of("\\/") != std::string::npos || (word.size() >= 2 && word[1] == ':');
}

bool is_internal_copy(const char* command) {
  const char* p = command;
  while (is_blank(*p)) ++p;
  static const char kCopy[] = "copy";
  for (int i = 0; i < 4; ++i, ++p)
    if (*p == '\0' || (*p | 0x20) != kCopy[i]) return false;
  return *p == '\0' || is_blank(*p);
}

void copy_message(const std::string& text) {
  std::string line = text + "\n";
  host.console_write(kStderr, line.data(), line.size());
}

void run_internal_copy(const char* command, const std::vector<std::string>& extra_args) {
  std::vector<std::string> names = words_after_first(command);
  names.insert(names.end(), extra_args.begin(), extra_args.end());
  if (names.empty()) {
    copy_message("Required parameter missing");
    return;
  }
  if (names.size() > 2) {
    copy_message("Too many parameters - " + names[2]);
    return;
  }
  // "copy A" copies A into the current folder, as the interpreter does.
  internal_copy(names[0], names.size() == 2 ? names[1] : ".");
}

bool shared_copy_file(const char* dos_from, const char* dos_to) {
  console_flush();
  return internal_copy(dos_from ? dos_from : "", dos_to ? dos_to : "");
}

namespace {

// The interpreter's line for a copy that the writer refused or failed: its
// own words where it has them, the writer's where it has none (a database
// file, a destination held open).
void say_copy_failed(const std::string& dos_to, const std::string& writer_message) {
  HostOutputFault fault = host_output_fault();
  if (fault == kFaultRefused || fault == kFaultHeldOpen)
    copy_message(writer_message);
  else if (fault == kFaultDiskFull)
    copy_message("Insufficient disk space");
  else
    copy_message("File creation error - " + dos_to);
}

}  // namespace

// A failure prints the interpreter's one line on standard error and is not a
// failure to start (the command ran, and failed): false. The destination is
// a name the user gave (a configuration line, the set-up swap's files), so
// it is written as the one writer writes such a name: never left cut, a
// device written in place, a file of the database in use refused. Every
// step is checked (open, read, write, sync, close, rename); the writes and
// the sync go through the host table, where a test's fault plan reaches them.
bool internal_copy(const std::string& dos_from, const std::string& dos_to) {
  HostFile* in = host.open(dos_from.c_str(), kOpenRead, kBinary);  // a folder is refused too
  if (in == nullptr) {
    copy_message("File not found - " + dos_from);
    return false;
  }
  // "copy A FOLDER" copies A into the folder under A's name.
  std::string to = dos_to;
  WriterEntry target;
  if (writer_look(host_resolve(to.c_str()), true, &target) && target.kind == kEntryFolder) {
    std::string folder, name;
    writer_split(host_resolve(dos_from.c_str()), &folder, &name);
    to += (to.empty() || to.back() == '\\' || to.back() == '/' || to.back() == ':') ? name : "\\" + name;
  }
  if (host.same_file(in, to.c_str())) {
    host.close(in);
    copy_message("File cannot be copied onto itself");
    return false;
  }
  std::string message;
  HostOutput* out = host_output_open(to, kNameGivenDos, kBinary, &message);
  if (out == nullptr) {
    host.close(in);
    say_copy_failed(dos_to, message);
    return false;
  }
  if (!message.empty()) copy_message(message);
  // The whole source, as long as it said it was: a shorter read is an error.
  const int64_t length = host.length(in);
  bool ok = length >= 0;
  int64_t done = 0;
  static char buf[65536];
  while (ok && done < length) {
    size_t n = host.read(in, buf, sizeof buf);
    if (n == 0) {  // an error, or the file got shorter meanwhile
      note_error(EIO);
      ok = false;
      break;
    }
    ok = host.write(host_output_file(out), buf, n);
    done += static_cast<int64_t>(n);
  }
  host.close(in);
  if (!ok) {
    host_output_abandon(out, &message);
    say_copy_failed(dos_to, message);
    return false;
  }
  if (!host_output_finish(out, &message)) {
    say_copy_failed(dos_to, message);
    return false;
  }
  return true;
}
