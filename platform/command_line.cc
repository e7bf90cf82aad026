// The command line as the DOS interpreter reads it, the same in both builds:
// its first word, the internal `copy` and its operands (the copy itself is
// the build's own: command_posix.cc, command_win32.cc).
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> words_after_first(const char* command) {
  std::string line;
  first_word(command, &line);
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string first_word(const char* command, std::string* rest_of_line) {
  std::string line = command ? command : "";
  size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !is_blank(line[end])) ++end;
  *rest_of_line = line.substr(end);
  return line.substr(start, end - start);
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
