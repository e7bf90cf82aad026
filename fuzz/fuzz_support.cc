// Input parts, the scratch folder, the fresh fake host of each input, and
// the abort that reports a finding.
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbase/note_writer.h"
#include "dbase/record_file.h"
#include "platform/host.h"
#include "platform/host_fake.h"

const char kPartMarker[] = "@@GN@@";

std::vector<std::string> split_parts(const uint8_t* data, size_t size, size_t count) {
  std::vector<std::string> parts(count);
  std::string all(reinterpret_cast<const char*>(data), size);
  const size_t marker = std::strlen(kPartMarker);
  size_t at = 0;
  for (size_t i = 0; i < count && at <= all.size(); ++i) {
    size_t end = i + 1 < count ? all.find(kPartMarker, at) : std::string::npos;
    if (end == std::string::npos) {
      parts[i] = all.substr(at);
      break;
    }
    parts[i] = all.substr(at, end - at);
    at = end + marker;
  }
  return parts;
}

std::string join_parts(const std::vector<std::string>& parts) {
  std::string all;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) all += kPartMarker;
    all += parts[i];
  }
  return all;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

namespace {

std::string* scratch = nullptr;

void remove_scratch() {
  if (scratch != nullptr) {
    std::error_code ignored;
    std::filesystem::remove_all(*scratch, ignored);
  }
}

}  // namespace

const std::string& scratch_dir() {
  if (scratch == nullptr) {
    // A memory file system keeps the per-input file writes cheap.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr;
    std::string root = base != nullptr ? base : std::filesystem::temp_directory_path().string();
    std::string tmpl = root + "/gn_fuzz_XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) fuzz_fail("cannot make a scratch folder in " + root);
    // Lower-case names only: the programs upper-case paths and find them
    // case-blind, which must lead back here.
    scratch = new std::string(std::string(name.data()) + "/");
    std::atexit(remove_scratch);
  }
  return *scratch;
}

std::string scratch_subdir(const std::string& name) {
  std::string dir = scratch_dir() + name + "/";
  mkdir(dir.c_str(), 0777);
  return dir;
}

void write_fuzz_file(const std::string& path, const std::string& bytes) {
  if (!write_whole_file(path, bytes)) fuzz_fail("cannot write " + path);
}

void close_database() {
  for (DatabaseFile* f : {&database.indiv, &database.marr, &database.name, &database.notes}) {
    if (f->file != nullptr) host.close(f->file);
    f->file = nullptr;
  }
  reset_database();  // gives the memory copies back
}

// libFuzzer calls this once before its own signal handlers are set: the host
// layer starts as the programs start it, and libFuzzer's Ctrl-C still wins.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host_start();
  return 0;
}

void fresh_run() {
  close_database();
  fake_install();
  host_clear_signal();
}

ConfigurationInput start_configuration_run(const uint8_t* data, size_t size, const std::string& program) {
  static const std::string bin = scratch_subdir("bin");
  std::vector<std::string> parts = split_parts(data, size, 2);
  fresh_run();
  write_fuzz_file(bin + program + ".CFG", parts[0]);
  fake.program_path = bin + program;
  return {parts[0], split_lines(parts[1])};
}

void fuzz_fail(const std::string& message) {
  std::fprintf(stderr, "\n*** fuzz finding: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

std::vector<std::string> lines_as_stored(const std::vector<std::string>& text) {
  std::vector<std::string> expected;
  bool paragraph = true;
  for (const std::string& line : text) {
    if (is_blank_line(line)) {
      paragraph = true;
      continue;
    }
    std::string kept;
    for (char c : line) {
      if (c != '\0') kept += c;
    }
    if (paragraph) expected.push_back("");
    expected.push_back(kept);
    paragraph = false;
  }
  return expected;
}
