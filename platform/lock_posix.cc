// The two locks by which the programs share a database (both advisory, no
// file added to the data folder, released by the system however the
// process ends):
//   instance lock  flock() on a folder, held by GNMEMOS on its data folder
//                  and its edit folder for its whole run (a byte-range lock
//                  cannot be taken on a folder; flock can)
//   data lock      an open-file-description lock on one byte of NOTES2.DAT
//                  at kDataLockOffset, far beyond any record (32767 records
//                  end below 8 MiB), so it never covers what the owning
//                  genealogy program might lock itself; read for a reader,
//                  write for a store
// A file system that has no locks (ENOLCK, EINVAL) is taken as giving the
// lock: the programs were used without any, and refusing would make the
// database unusable there.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_posix.h"

namespace {

const off_t kDataLockOffset = off_t{1} << 40;

bool lock_unsupported(int err) { return err == ENOLCK || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// The process that holds a flock on the file `st` names, from /proc/locks
// ("1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"); 0 when not found.
int flock_holder(const struct stat& st) {
  FILE* f = fopen("/proc/locks", "re");
  if (f == nullptr) return 0;
  char line[256];
  int found = 0;
  while (found == 0 && fgets(line, sizeof line, f)) {
    char kind[16], mode[16], access[16];
    int pid = 0;
    unsigned major_no = 0, minor_no = 0;
    unsigned long inode = 0;
    if (sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%lu", kind, mode, access, &pid, &major_no, &minor_no,
               &inode) == 7 &&
        std::string(kind) == "FLOCK" && major_no == major(st.st_dev) && minor_no == minor(st.st_dev) &&
        inode == st.st_ino && pid > 0 && pid != getpid()) {
      found = pid;
    }
  }
  fclose(f);
  return found;
}

}  // namespace

HostLockResult posix_lock_folder(const char* dos_path, int* holder_pid) {
  *holder_pid = 0;
  std::string path = host_resolve(dos_path);
  if (path.empty()) path = ".";
  // Kept open to the end of the process (never closed: the lock is the
  // open descriptor); not inherited by the programs started meanwhile.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    note_error(errno);
    return kLockFailed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    note_error(errno);
    close(fd);
    return kLockFailed;
  }
  // The same folder twice (the edit folder is the data folder): held once.
  // (A forked child holds none of them: the process number says whose.)
  struct Held {
    dev_t dev;
    ino_t ino;
    pid_t pid;
  };
  static std::vector<Held>* held = new std::vector<Held>;
  for (const Held& h : *held) {
    if (h.dev == st.st_dev && h.ino == st.st_ino && h.pid == getpid()) {
      close(fd);
      return kLockTaken;
    }
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (lock_unsupported(err)) {
      held->push_back(Held{st.st_dev, st.st_ino, getpid()});
      return kLockTaken;
    }
    note_error(err);
    if (err == EWOULDBLOCK) *holder_pid = flock_holder(st);
    close(fd);
    return err == EWOULDBLOCK ? kLockBusy : kLockFailed;
  }
  held->push_back(Held{st.st_dev, st.st_ino, getpid()});
  return kLockTaken;
}

HostLockResult posix_try_data_lock(HostFile* f, bool for_writing) {
  struct flock l = {};
  l.l_type = for_writing ? F_WRLCK : F_RDLCK;
  l.l_whence = SEEK_SET;
  l.l_start = kDataLockOffset;
  l.l_len = 1;
  if (fcntl(posix_file_descriptor(f), F_OFD_SETLK, &l) == 0) return kLockTaken;
  int err = errno;
  note_error(err);
  if (err == EAGAIN || err == EACCES) return kLockBusy;
  return lock_unsupported(err) ? kLockTaken : kLockFailed;
}

void posix_release_data_lock(HostFile* f) {
  struct flock l = {};
  l.l_type = F_UNLCK;
  l.l_whence = SEEK_SET;
  l.l_start = kDataLockOffset;
  l.l_len = 1;
  fcntl(posix_file_descriptor(f), F_OFD_SETLK, &l);
}
