// OUTDIR's check and the four files' writing (rules in import_output.h).
#include "tools/import_output.h"

#include <filesystem>
#include <system_error>

#include "dbase/record_writer.h"
#include "platform/code_page.h"

namespace {

// The entry of `dir` that spells `name` in any case, or "".
std::string entry_like(const std::string& dir, const char* name) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (ascii_same_ignoring_case(entry, name)) return entry;
  }
  return "";
}

}  // namespace

std::string check_output_folder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(st)) return "";
  if (!std::filesystem::is_directory(st)) return dir + " is not a folder; nothing written.";
  for (const char* name : kImportFileNames) {
    std::string entry = entry_like(dir, name);
    if (!entry.empty()) {
      return dir + " holds " + entry + " already: gnimport writes a database only into a new or empty folder; "
             "nothing written.";
    }
  }
  return "";
}

bool names_a_database_file(const std::string& dir, const std::string& path) {
  std::filesystem::path p(path);
  bool database_name = false;
  for (const char* name : kImportFileNames) database_name = database_name || ascii_same_ignoring_case(p.filename().string(), name);
  if (!database_name) return false;
  // The same folder: the same one on disk, or (for a folder still to be
  // made) the same path once resolved.
  std::error_code ec, ec2;
  std::filesystem::path parent = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (std::filesystem::equivalent(parent, dir, ec) && !ec) return true;
  std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(parent, ec), ec);
  std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec2), ec2);
  return !ec && !ec2 && ascii_same_ignoring_case(a.lexically_normal().string(), b.lexically_normal().string());
}

bool same_existing_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec) &&
         !ec;
}

std::string write_database_files(const std::string& dir, const std::vector<uint8_t> files[kImportFileCount]) {
  std::error_code ec;
  bool made_folder = false;
  if (!std::filesystem::exists(dir, ec)) {
    made_folder = std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make the folder " + dir + ": " + ec.message() + "; nothing written.";
  }
  // Every file through the one writer, all four or none: the folder was
  // found to hold none of their names, so nothing is replaced.
  std::string error = write_database_images(dir, files);
  if (!error.empty()) {
    if (made_folder) std::filesystem::remove(dir, ec);
    return error + "; nothing written.";
  }
  return "";
}
