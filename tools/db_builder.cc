// The database builder: a description (tools/db_text_format.md) parsed
// (db_description.h), laid out (db_layout.h), and written as the four files.
#include "tools/db_builder.h"

#include <filesystem>

#include "dbase/record_writer.h"
#include "tools/db_description.h"
#include "tools/db_layout.h"

namespace {

// The four files through the host layer's one writer (names of the
// builder's own in the folder the user gave): each is written whole to a
// temporary file beside its name first, and only when all four are, each
// is renamed into place, so a failure (a full disk) leaves the folder's old
// database as it was, never a mixture of old and new files.
std::string write_images(const DatabaseImages& img, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create folder " + dir + ": " + ec.message();
  return write_database_images(dir, img.file);
}

}  // namespace

std::string build_database_from_text(const std::string& text, const std::string& dir) {
  Description d;
  std::string err = parse_description(text, &d);
  if (!err.empty()) return err;
  DatabaseImages images;
  err = lay_out_database(&d, &images);
  if (!err.empty()) return err;
  return write_images(images, dir);
}
