// The two locks by which the programs share a database (both advisory, no
// file added to the data folder, released by the system however the
// process ends):
//   instance lock  flock() on a folder, held by GNMEMOS on its data folder
//                  and its edit folder for its whole run (a byte-range lock
//                  cannot be taken on a folder; flock can)
//   data lock      open-file-description locks on two bytes of NOTES2.DAT,
//                  far beyond any record (32767 records end below 8 MiB), so
//                  they never cover what the owning genealogy program might
//                  lock itself:
//                    kDataLockOffset     read for a reader, write for a writer
//                    kPendingOffset      the pending mark: a writer write-locks
//                                        it first and keeps it while it waits
//                                        for the readers to go; a reader
//                                        read-locks it on its way in and lets
//                                        it go at once, so a reader that comes
//                                        after a waiting writer finds it busy
//                                        and waits behind the writer
// A lock call that fails with anything but "busy" (ENOLCK from NFS without
// its lock daemon, EINVAL, ENOSYS, EOPNOTSUPP from some network and FUSE
// file systems) gives kLockUnsupported: the helpers then use lock files
// (lock_files.cc), for which this file also says who this process is and
// whether another one still runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_posix.h"
#include "platform/host_shared.h"

namespace {

const off_t kDataLockOffset = off_t{1} << 40;
const off_t kPendingOffset = kDataLockOffset + 1;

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
  int r;
  while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    int err = errno;
    note_error(err);
    if (err == EWOULDBLOCK) *holder_pid = flock_holder(st);
    close(fd);
    return err == EWOULDBLOCK ? kLockBusy : kLockUnsupported;
  }
  held->push_back(Held{st.st_dev, st.st_ino, getpid()});
  return kLockTaken;
}

namespace {

// One non-blocking lock call on one byte (F_UNLCK lets go of it).
HostLockResult set_byte_lock(HostFile* f, short type, off_t at) {
  struct flock l = {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  int r;
  while ((r = fcntl(posix_file_descriptor(f), F_OFD_SETLK, &l)) != 0 && errno == EINTR) {
  }
  if (r == 0) return kLockTaken;
  note_error(errno);
  return errno == EAGAIN || errno == EACCES ? kLockBusy : kLockUnsupported;
}

}  // namespace

HostLockResult posix_try_data_lock(HostFile* f, bool for_writing) {
  if (for_writing) {
    // Taking the pending mark again while it is held changes nothing.
    HostLockResult pending = set_byte_lock(f, F_WRLCK, kPendingOffset);
    if (pending != kLockTaken) return pending;
    HostLockResult r = set_byte_lock(f, F_WRLCK, kDataLockOffset);
    if (r == kLockUnsupported) set_byte_lock(f, F_UNLCK, kPendingOffset);
    return r;
  }
  HostLockResult pending = set_byte_lock(f, F_RDLCK, kPendingOffset);
  if (pending != kLockTaken) return pending;
  HostLockResult r = set_byte_lock(f, F_RDLCK, kDataLockOffset);
  set_byte_lock(f, F_UNLCK, kPendingOffset);
  return r;
}

void posix_release_data_lock(HostFile* f) {
  set_byte_lock(f, F_UNLCK, kDataLockOffset);
  set_byte_lock(f, F_UNLCK, kPendingOffset);
}

// ---- what the lock files need ----

namespace {

std::string whole_text(const char* path) {
  std::string text;
  if (FILE* f = fopen(path, "re")) {
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
  }
  return text;
}

// The start of process `pid`: this boot's id and the clock ticks from the
// boot to the process's start (field 22 of /proc/PID/stat, after the
// command name in parentheses); "" when it cannot be read.
std::string start_of(long pid) {
  std::string stat = whole_text(("/proc/" + std::to_string(pid) + "/stat").c_str());
  size_t close_paren = stat.rfind(')');
  if (close_paren == std::string::npos) return "";
  // Fields 3.. follow the name, one blank apart; the start is field 22.
  std::string ticks;
  int field = 2;
  for (size_t i = close_paren + 1; i < stat.size() && field <= 22; ++i) {
    if (stat[i] == ' ') {
      ++field;
    } else if (field == 22) {
      ticks += stat[i];
    }
  }
  if (ticks.empty() || ticks.find_first_not_of("0123456789") != std::string::npos) return "";
  std::string boot = whole_text("/proc/sys/kernel/random/boot_id");
  std::string id;
  for (char c : boot)
    if (c != '-' && c != '\n') id += c;
  return (id.empty() ? "boot" : id.substr(0, 8)) + "." + ticks;
}

}  // namespace

const LockOwner& this_process() {
  static LockOwner* me = nullptr;
  if (me == nullptr || me->pid != getpid()) {  // a forked child is another
    me = new LockOwner;
    me->pid = getpid();
    me->start = start_of(me->pid);
    if (me->start.empty()) me->start = "0";
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') snprintf(name, sizeof name, "localhost");
    for (char* p = name; *p; ++p)
      if (*p == ' ') *p = '_';
    me->host = name;
  }
  return *me;
}

bool process_runs(long pid, const std::string& start) {
  if (pid <= 0 || pid > INT_MAX) return false;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  // It runs (or cannot be signalled): the same process only with its start.
  std::string now = start_of(pid);
  return now.empty() || now == start;
}

std::string file_change_stamp(HostFile* f) {
  struct stat st;
  if (fstat(posix_file_descriptor(f), &st) != 0) return "";
  return std::to_string(st.st_size) + "." + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + "." + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}
