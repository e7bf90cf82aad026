// Files under DOS path rules, in binary or text mode. Text mode stores every
// '\n' written as CR LF; reads give the stored bytes (host_read_line turns
// them into lines); offsets are always those of the stored file.
//
// Each open file keeps one window over its descriptor, so that small reads
// and writes near each other (records, lines) cost no system call each:
//   window      up to kWindowSize bytes at win_start; win_len of them are
//               the file's bytes (as read, or as written since); a read
//               fills at most kReadAhead of them, writes may fill it all
//   pending     dirty_from..dirty_to within the window: written, not yet in
//               the file; they reach it (pwrite) when the window moves and at
//               flush, sync, length, truncate and close
//   long write  kLongWrite bytes or more go straight to the file, after the
//               pending bytes (so the later bytes win where both fall); a
//               window over the bytes written is forgotten
//   position    a seek only sets it; reads and writes start there
// A small read or write wholly before a window of pending writes goes
// straight to the file and keeps the window: going back a little to mend
// what was written earlier does not write the window out and fill it again.
// A long read goes straight into the caller's buffer.
// Every read and write of a file passes through its one HostFile, so the
// window never serves bytes the file no longer holds; before another program
// runs (flush_all_files) every window is written back and forgotten.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

// What a window can hold: writes collect in it until one leaves it, so that
// going back to mend bytes written long before still lands in memory (a
// report patches page references up to 2 MB back: 6% of its time on the
// largest database when they went to the file). Allocated on first use;
// only the pages written into become resident.
const size_t kWindowSize = 4 << 20;
// What a read brings into the window beyond the bytes asked for.
const size_t kReadAhead = 65536;
// "Small" beside a window of pending writes: up to a couple of records.
const size_t kBesideWindow = 512;
// "Long" for a read: a copy through the window would cost more than the
// system call it saves.
const size_t kLongRead = 8192;
// "Long" for a write: a piece this large (an export's block) goes to the
// file as it is; copying it into the window first cost an instruction a byte.
const size_t kLongWrite = 65536;

}  // namespace

struct HostFile {
  int fd = -1;
  HostFileKind kind = kBinary;
  bool writable = false;
  bool stream = false;  // a device, pipe or terminal: written in order, no window
  int64_t pos = 0;  // where the next read or write starts
  std::unique_ptr<char[]> window;  // kWindowSize bytes, allocated on first use
  bool window_valid = false;
  int64_t win_start = 0;
  size_t win_len = 0;
  size_t dirty_from = 0, dirty_to = 0;  // pending bytes; empty when equal
};

namespace {

bool dirty(const HostFile* f) { return f->window_valid && f->dirty_from < f->dirty_to; }

// [a, a + n) and [b, b + m) share a byte.
bool overlap(int64_t a, size_t n, int64_t b, size_t m) {
  return n > 0 && m > 0 && a < b + static_cast<int64_t>(m) && b < a + static_cast<int64_t>(n);
}

// Reads up to n bytes at offset; fewer only at the end of the file or on an
// error (then remembered). Returns the bytes read.
size_t pread_full(int fd, char* buf, size_t n, int64_t offset) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = pread(fd, buf + got, n - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) note_error(errno);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

bool pwrite_full(int fd, const char* buf, size_t n, int64_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t w = pwrite(fd, buf + done, n - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      note_error(w < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

// The window's pending bytes to the file. A window whose bytes could not be
// stored no longer matches the file and is forgotten.
bool write_back(HostFile* f) {
  if (!dirty(f)) return true;
  bool ok = pwrite_full(f->fd, f->window.get() + f->dirty_from, f->dirty_to - f->dirty_from,
                        f->win_start + static_cast<int64_t>(f->dirty_from));
  f->dirty_from = f->dirty_to = 0;
  if (!ok) f->window_valid = false;
  return ok;
}

// An empty window at `offset` (the old one written back first).
bool start_window(HostFile* f, int64_t offset) {
  if (!write_back(f)) return false;
  if (!f->window) f->window.reset(new char[kWindowSize]);
  f->window_valid = true;
  f->win_start = offset;
  f->win_len = 0;
  f->dirty_from = f->dirty_to = 0;
  return true;
}

// n bytes were placed in the window at `from`, the position: they are
// pending now, and the position moves past them.
void stored_in_window(HostFile* f, size_t from, size_t n) {
  if (from + n > f->win_len) f->win_len = from + n;
  if (f->dirty_from == f->dirty_to) {
    f->dirty_from = from;
    f->dirty_to = from + n;
  } else {
    if (from < f->dirty_from) f->dirty_from = from;
    if (from + n > f->dirty_to) f->dirty_to = from + n;
  }
  f->pos += static_cast<int64_t>(n);
}

// A device, pipe or terminal takes its bytes in order (pwrite would fail).
bool write_in_order(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      note_error(w < 0 ? errno : EIO);
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Stores n raw bytes at the position.
bool write_bytes(HostFile* f, const char* p, size_t n) {
  if (n == 0) return true;
  if (f->stream) return write_in_order(f->fd, p, n);
  int64_t at = f->pos;
  if (n >= kLongWrite) {
    if (!write_back(f)) return false;
    if (f->window_valid && overlap(at, n, f->win_start, f->win_len)) f->window_valid = false;
    if (!pwrite_full(f->fd, p, n, at)) return false;
    f->pos += static_cast<int64_t>(n);
    return true;
  }
  int64_t win_end = f->win_start + static_cast<int64_t>(f->win_len);
  // Into the window: over its bytes or straight after them, so that its
  // valid bytes stay one run with no gap.
  if (f->window_valid && at >= f->win_start && at <= win_end &&
      at + static_cast<int64_t>(n) <= f->win_start + static_cast<int64_t>(kWindowSize)) {
    size_t from = static_cast<size_t>(at - f->win_start);
    std::memcpy(f->window.get() + from, p, n);
    stored_in_window(f, from, n);
    return files_write_through() ? write_back(f) : true;
  }
  bool ok;
  if (n <= kBesideWindow && dirty(f) && at + static_cast<int64_t>(n) <= f->win_start) {
    ok = pwrite_full(f->fd, p, n, at);
  } else if (!start_window(f, at)) {
    ok = false;
  } else {
    std::memcpy(f->window.get(), p, n);
    f->win_len = n;
    f->dirty_from = 0;
    f->dirty_to = n;
    ok = files_write_through() ? write_back(f) : true;
  }
  if (ok) f->pos += static_cast<int64_t>(n);
  return ok;
}

}  // namespace

HostFile* posix_open(const char* dos_path, HostOpenMode mode, HostFileKind kind) {
  return posix_open_host_path(host_resolve(dos_path), mode, kind);
}

HostFile* posix_open_host_path(const std::string& path, HostOpenMode mode, HostFileKind kind) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    note_error(EISDIR);
    return nullptr;
  }
  // O_CLOEXEC: the programs that GNMEMOS starts do not inherit the open files.
  int flags = mode == kOpenRead           ? O_RDONLY
              : mode == kOpenReadWrite   ? O_RDWR
              : mode == kOpenCreateNew   ? O_RDWR | O_CREAT | O_EXCL
              : mode == kOpenWriteStream ? O_WRONLY | O_NOCTTY
                                         : O_RDWR | O_CREAT | O_TRUNC;
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    note_error(errno);
    return nullptr;
  }
  HostFile* f = new HostFile;
  f->fd = fd;
  f->kind = kind;
  f->writable = mode != kOpenRead;
  f->stream = mode == kOpenWriteStream;
  open_files_add(f);
  return f;
}

size_t posix_read(HostFile* f, void* buf, size_t n) {
  // The stored bytes in both modes, so that offsets stay those of the file;
  // host_read_line reads lines.
  char* out = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    size_t want = n - done;
    int64_t at = f->pos;
    if (f->window_valid && at >= f->win_start &&
        at < f->win_start + static_cast<int64_t>(f->win_len)) {
      size_t from = static_cast<size_t>(at - f->win_start);
      size_t k = f->win_len - from < want ? f->win_len - from : want;
      std::memcpy(out + done, f->window.get() + from, k);
      f->pos += static_cast<int64_t>(k);
      done += k;
      continue;
    }
    bool pending = dirty(f);
    bool beside = pending && want <= kBesideWindow && at + static_cast<int64_t>(want) <= f->win_start;
    bool long_read = want >= kLongRead && !(pending && overlap(at, want, f->win_start, f->win_len));
    if (beside || long_read) {
      size_t got = pread_full(f->fd, out + done, want, at);
      // Before pending bytes the file goes on, though what is stored of it
      // may end sooner (a write beyond the end leaves zeros in between).
      if (got < want && pending && at + static_cast<int64_t>(want) <= f->win_start) {
        std::memset(out + done + got, 0, want - got);
        got = want;
      }
      f->pos += static_cast<int64_t>(got);
      done += got;
      break;
    }
    if (!start_window(f, at)) break;
    f->win_len = pread_full(f->fd, f->window.get(), kReadAhead, at);
    if (f->win_len == 0) break;  // the end of the file
  }
  return done;
}

bool posix_write(HostFile* f, const void* buf, size_t n) {
  if (!f->writable) {
    note_error(EBADF);
    return false;
  }
  const char* p = static_cast<const char*>(buf);
  if (f->kind != kText) return write_bytes(f, p, n);
  // Most often the stored text, at most twice as long, fits in the window
  // where it goes: converted straight into it.
  int64_t win_end = f->win_start + static_cast<int64_t>(f->win_len);
  if (f->window_valid && !files_write_through() && f->pos >= f->win_start && f->pos <= win_end &&
      f->pos + 2 * static_cast<int64_t>(n) <= f->win_start + static_cast<int64_t>(kWindowSize)) {
    size_t from = static_cast<size_t>(f->pos - f->win_start);
    char* to = copy_with_crlf(f->window.get() + from, p, n);
    size_t stored = static_cast<size_t>(to - (f->window.get() + from));
    if (stored > 0) stored_in_window(f, from, stored);
    return true;
  }
  // Else run by run between line ends.
  return write_with_crlf(f, p, n, write_bytes);
}

bool posix_seek(HostFile* f, int64_t offset) {
  if (offset < 0) {
    note_error(EINVAL);
    return false;
  }
  f->pos = offset;
  return true;
}

int64_t posix_tell(HostFile* f) { return f->pos; }

int64_t posix_length(HostFile* f) {
  if (!write_back(f)) return -1;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    note_error(errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool posix_flush(HostFile* f) { return write_back(f); }

bool posix_truncate(HostFile* f, int64_t length) {
  if (!write_back(f)) return false;
  if (ftruncate(f->fd, static_cast<off_t>(length)) != 0) {
    note_error(errno);
    return false;
  }
  // The window keeps only what is still in the file.
  if (f->window_valid) {
    if (f->win_start >= length)
      f->window_valid = false;
    else if (f->win_start + static_cast<int64_t>(f->win_len) > length)
      f->win_len = static_cast<size_t>(length - f->win_start);
  }
  return true;
}

bool posix_sync(HostFile* f) {
  if (!write_back(f)) return false;
  if (fsync(f->fd) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_close(HostFile* f) {
  if (f == nullptr) return false;
  open_files_remove(f);
  bool ok = write_back(f);
  if (close(f->fd) != 0 && ok) {
    note_error(errno);
    ok = false;
  }
  delete f;
  return ok;
}

int posix_file_descriptor(HostFile* f) { return f ? f->fd : -1; }

void flush_all_files() {
  // Another program may change the files next: no window outlives this.
  open_files_each([](HostFile* f) {
    write_back(f);
    f->window_valid = false;
  });
}

void killed_process_files() { flush_all_files(); }

void lost_cache_files() {
  open_files_each([](HostFile* f) {
    f->window_valid = false;
    f->dirty_from = f->dirty_to = 0;
  });
}

bool posix_remove(const char* dos_path) {
  if (unlink(host_resolve(dos_path).c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_rename(const char* dos_from, const char* dos_to) {
  if (rename(host_resolve(dos_from).c_str(), host_resolve(dos_to).c_str()) != 0) {
    note_error(errno);
    return false;
  }
  return true;
}

bool posix_same_file(HostFile* f, const char* dos_path) {
  struct stat open_st, path_st;
  if (f == nullptr || fstat(f->fd, &open_st) != 0) return false;
  if (stat(host_resolve(dos_path).c_str(), &path_st) != 0) {
    note_error(errno);
    return false;
  }
  return open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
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
