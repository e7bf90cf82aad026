// Files under DOS path rules, in binary or text mode. Text mode stores every
// '\n' written as CR LF; reads give the stored bytes (host_read_line turns
// them into lines); offsets are always those of the stored file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"

struct HostFile {
  FILE* fp;
  HostFileKind kind;
  enum { kIdle, kReading, kWriting } last;  // stdio needs a seek in between
  HostFile* prev;
  HostFile* next;
};

namespace {

HostFile* g_open_files = nullptr;  // every open file, for posix_flush_all_files

void link_file(HostFile* f) {
  f->prev = nullptr;
  f->next = g_open_files;
  if (g_open_files) g_open_files->prev = f;
  g_open_files = f;
}

void unlink_file(HostFile* f) {
  if (f->prev) f->prev->next = f->next; else g_open_files = f->next;
  if (f->next) f->next->prev = f->prev;
}

void switch_to(HostFile* f, int op) {
  if (f->last != op && f->last != HostFile::kIdle) fseeko(f->fp, 0, SEEK_CUR);
  f->last = static_cast<decltype(f->last)>(op);
}

}  // namespace

HostFile* posix_open(const char* dos_path, HostOpenMode mode, HostFileKind kind) {
  std::string path = host_resolve(dos_path);
  // "e": the programs that GNMEMOS starts do not inherit the open files.
  const char* how = mode == kOpenRead ? "rbe" : mode == kOpenReadWrite ? "r+be" : "w+be";
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    note_error(EISDIR);
    return nullptr;
  }
  FILE* fp = fopen(path.c_str(), how);
  if (fp == nullptr) {
    note_error(errno);
    return nullptr;
  }
  HostFile* f = new HostFile{fp, kind, HostFile::kIdle, nullptr, nullptr};
  link_file(f);
  return f;
}

size_t posix_read(HostFile* f, void* buf, size_t n) {
  // The stored bytes in both modes: the page files are read whole and the
  // page-reference patch works on raw bytes; host_read_line reads lines.
  switch_to(f, HostFile::kReading);
  size_t got = fread(buf, 1, n, f->fp);
  if (got < n && ferror(f->fp)) note_error(errno);
  return got;
}

bool posix_write(HostFile* f, const void* buf, size_t n) {
  switch_to(f, HostFile::kWriting);
  const char* p = static_cast<const char*>(buf);
  if (f->kind == kText) {
    std::string stored;
    stored.reserve(n + n / 16 + 2);
    for (size_t i = 0; i < n; ++i) {
      if (p[i] == '\n') stored += '\r';
      stored += p[i];
    }
    if (fwrite(stored.data(), 1, stored.size(), f->fp) != stored.size()) {
      note_error(errno);
      return false;
    }
    return true;
  }
  if (n > 0 && fwrite(p, 1, n, f->fp) != n) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_seek(HostFile* f, int64_t offset) {
  if (f->last == HostFile::kWriting) fflush(f->fp);
  f->last = HostFile::kIdle;
  if (fseeko(f->fp, static_cast<off_t>(offset), SEEK_SET) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

int64_t posix_tell(HostFile* f) { return static_cast<int64_t>(ftello(f->fp)); }

int64_t posix_length(HostFile* f) {
  if (f->last == HostFile::kWriting) fflush(f->fp);
  struct stat st;
  if (fstat(fileno(f->fp), &st) != 0) {
    note_error(errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool posix_flush(HostFile* f) {
  if (fflush(f->fp) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_truncate(HostFile* f, int64_t length) {
  if (!posix_flush(f)) return false;
  if (ftruncate(fileno(f->fp), static_cast<off_t>(length)) != 0) {
    note_error(errno);
    return false;
  }
  f->last = HostFile::kIdle;  // the next read or write seeks first
  return true;
}

bool posix_sync(HostFile* f) {
  if (!posix_flush(f)) return false;
  if (fsync(fileno(f->fp)) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_close(HostFile* f) {
  if (f == nullptr) return false;
  unlink_file(f);
  bool ok = fclose(f->fp) == 0;
  if (!ok) note_error(errno);
  delete f;
  return ok;
}

void posix_flush_all_files() {
  for (HostFile* f = g_open_files; f; f = f->next) fflush(f->fp);
}

bool posix_remove(const char* dos_path) {
  if (unlink(host_resolve(dos_path).c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_make_dir(const char* dos_path) {
  if (mkdir(host_resolve(dos_path).c_str(), 0777) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_sync_dir_of(const char* dos_path) {
  std::string path = host_resolve(dos_path);
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    note_error(errno);
    return false;
  }
  bool ok = fsync(fd) == 0;
  if (!ok) note_error(errno);
  close(fd);
  return ok;
}

bool posix_exists(const char* dos_path) {
  struct stat st;
  return stat(host_resolve(dos_path).c_str(), &st) == 0;
}
