// Lock files, where a folder's file system has no locks (a lock call fails
// with anything but "busy": NFS without its lock daemon, some network and
// FUSE file systems). They stand in for the system's locks, the same in both
// builds:
//   GNMEMOS.LCK  in a folder, for its instance lock: held by GNMEMOS on its
//                data folder and its edit folder for the whole run, and by
//                gncheck --fix-notes on its data folder
//   NOTES2.LCK   in the data folder, for the data lock's writers (a store,
//                the start-up repair, gncheck --fix-notes), only while they
//                write; readers wait while it exists, and read again when it
//                appeared (or the notes file changed) during their read
// A lock file is made by exclusive create (never through a link) and is
// removed when the lock is let go and at every end of the program (an exit
// hook). One line of text:
//   field  form
//   pid    decimal process number
//   start  the process's start time, as the system gives it, without blanks
//          (Linux: boot id '.' clock ticks since boot; Windows: the creation
//          time in 100 ns units), so a later process with the same number
//          is told apart
//   host   the host name, without blanks
// separated by one blank and ended by '\n', e.g. "4242 1a2b3c4d.85123 alpha".
// A lock file of this host whose process no longer runs (no such process, or
// one with another start time) is stale: it is taken over, with a line on
// standard error. A process that cannot be signalled counts as running. A
// lock file of another host, or one that does not say whose it is, cannot
// be judged from here: the lock is refused, and the message names the file
// for the user to remove once that host is down.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host_shared.h"

const char kFolderLockFileName[] = "GNMEMOS.LCK";
const char kWriterLockFileName[] = "NOTES2.LCK";

namespace {

// The lock files this process made and holds (DOS paths), removed by the
// exit hook; and the folders whose lack of locks has been said.
struct LockFiles {
  std::vector<std::string> held;
  bool hook_armed = false;
  std::vector<std::string> said_no_locks;
};
LockFiles& lock_files() {
  static auto* files = new LockFiles;  // used by an exit hook: never destroyed
  return *files;
}

std::string owner_line(const LockOwner& o) { return std::to_string(o.pid) + " " + o.start + " " + o.host + "\n"; }

// The owner a lock file names; false when its text is not a lock line.
bool parse_owner(const std::string& text, LockOwner* o) {
  size_t end = text.find('\n');
  if (end == std::string::npos) return false;  // cut, or still being written
  std::string line = text.substr(0, end);
  size_t a = line.find(' ');
  size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
  if (b == std::string::npos || b == a + 1 || b + 1 >= line.size()) return false;
  std::string pid = line.substr(0, a);
  if (pid.empty() || pid.size() > 18 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  o->pid = std::atol(pid.c_str());
  o->start = line.substr(a + 1, b - a - 1);
  o->host = line.substr(b + 1);
  return o->pid > 0 && o->host.find(' ') == std::string::npos;
}

enum LockFileState {
  kNoLockFile,
  kLockFileOurs,     // made by this process
  kLockFileRunning,  // its process runs on this host
  kLockFileStale,    // its process no longer runs on this host
  kLockFileForeign,  // another host's
  kLockFileUnknown,  // it does not say whose it is
};

struct JudgedLockFile {
  LockFileState state = kNoLockFile;
  LockOwner owner;
  std::string text;  // as read, to see that it is the same file when taken over
};

// Reads and judges the lock file at `path`. One whose text is not (yet) a
// lock line is read again for a second: its maker may be between the create
// and the write.
JudgedLockFile judge(const std::string& path) {
  JudgedLockFile j;
  for (int tries = 0;; ++tries) {
    HostFile* f = host.open(path.c_str(), kOpenRead, kBinary);
    if (f == nullptr) {
      j.state = host.exists(path.c_str()) ? kLockFileUnknown : kNoLockFile;
      return j;
    }
    char buf[512];
    size_t n = host.read(f, buf, sizeof buf);
    host.close(f);
    j.text.assign(buf, n);
    if (parse_owner(j.text, &j.owner)) break;
    if (tries == 10) {
      j.state = kLockFileUnknown;
      return j;
    }
    host.sleep_ms(100);
  }
  const LockOwner& me = this_process();
  if (j.owner.host != me.host) {
    j.state = kLockFileForeign;
  } else if (j.owner.pid == me.pid && j.owner.start == me.start) {
    j.state = kLockFileOurs;
  } else {
    j.state = process_runs(j.owner.pid, j.owner.start) ? kLockFileRunning : kLockFileStale;
  }
  return j;
}

void remove_held_files() {
  for (const std::string& path : lock_files().held) host.remove(path.c_str());
  lock_files().held.clear();
}

void hold(const std::string& path) {
  LockFiles& files = lock_files();
  files.held.push_back(path);
  if (!files.hook_armed) {
    files.hook_armed = true;
    host_at_exit(remove_held_files);
  }
}

// The host path of a DOS path, made absolute for a message: the file to
// remove is named whatever folder the user reads it in.
std::string absolute_host_path(const std::string& dos_path) {
  std::string path = host_resolve(dos_path.empty() ? "." : dos_path.c_str());
  const bool absolute = (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
                        (path.size() >= 2 && path[1] == ':');
  if (absolute) return path;
  std::string cwd = host.current_dir();
  const char sep = cwd.find('\\') != std::string::npos ? '\\' : '/';
  if (path == ".") return cwd;
  if (path.compare(0, 2, "./") == 0 || path.compare(0, 2, ".\\") == 0) path.erase(0, 2);
  return cwd + (!cwd.empty() && (cwd.back() == '/' || cwd.back() == '\\') ? "" : std::string(1, sep)) + path;
}

HostLockHolder holder_of(const JudgedLockFile& j, const std::string& path) {
  HostLockHolder h;
  h.pid = static_cast<int>(j.owner.pid);
  if (j.state == kLockFileForeign || j.state == kLockFileUnknown) {
    h.host = j.state == kLockFileForeign ? j.owner.host : "";
    h.lock_file = path;
  }
  return h;
}

}  // namespace

std::string lock_file_path(const std::string& dos_folder, const char* name) {
  // Absolute, so that a change of the current folder (GNMEMOS goes back to
  // its start folder before it ends) never makes it name another file.
  std::string folder = absolute_host_path(dos_folder);
  const char sep = folder.find('/') == std::string::npos ? '\\' : '/';
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += sep;
  return folder + name;
}

void say_no_locks(const std::string& dos_folder) {
  std::string folder = absolute_host_path(dos_folder);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  std::vector<std::string>& said = lock_files().said_no_locks;
  for (const std::string& s : said)
    if (s == folder) return;
  said.push_back(folder);
  std::string line = "The file system of " + folder + " gives no locks; lock files stand in for them there.\n";
  host.console_write(kStderr, line.data(), line.size());
}

HostLockResult take_lock_file(const std::string& path, HostLockHolder* holder) {
  *holder = HostLockHolder{};
  // A few rounds: a stale file taken over may be made again by another
  // program between the removal and the create.
  for (int round = 0; round < 5; ++round) {
    std::string line = owner_line(this_process());
    // Made exactly as spelled, by exclusive create: never through a link
    // or a differently cased entry of the name.
    if (HostFile* f = host_open_own(path, kOpenCreateNew, kBinary)) {
      bool written = host.write(f, line.data(), line.size());
      written = host.close(f) && written;
      if (!written) {
        host.remove(path.c_str());
        return kLockFailed;
      }
      hold(path);
      return kLockTaken;
    }
    JudgedLockFile j = judge(path);
    switch (j.state) {
      case kNoLockFile:
        // Gone meanwhile, or the create failed for another reason: one
        // more try tells them apart.
        if (host.exists(path.c_str()) || round > 0) return kLockFailed;
        continue;
      case kLockFileOurs:
        return kLockTaken;  // the same folder a second time
      case kLockFileRunning:
      case kLockFileForeign:
      case kLockFileUnknown:
        *holder = holder_of(j, path);
        return kLockBusy;
      case kLockFileStale: {
        // Taken over only if it still holds what was judged: a file made
        // meanwhile by a live process is its own.
        JudgedLockFile again = judge(path);
        if (again.state != kLockFileStale || again.text != j.text) continue;
        if (!host.remove(path.c_str())) return kLockFailed;
        host_printf(kStderr, "Took over the lock file %s of process %ld, which no longer runs.\n",
                    path.c_str(), j.owner.pid);
        continue;
      }
    }
  }
  return kLockBusy;
}

void let_go_of_lock_file(const std::string& path) {
  std::vector<std::string>& held = lock_files().held;
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i] == path) {
      host.remove(path.c_str());
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

HostLockResult writer_lock_file_state(const std::string& path, HostLockHolder* holder) {
  *holder = HostLockHolder{};
  JudgedLockFile j = judge(path);
  switch (j.state) {
    case kNoLockFile:
    case kLockFileOurs:
    case kLockFileStale:  // a writer that was stopped: the journal tells the rest
      return kLockTaken;
    case kLockFileRunning:
    case kLockFileForeign:
    case kLockFileUnknown:
      *holder = holder_of(j, path);
      break;
  }
  return kLockBusy;
}

void forget_lock_files() {
  lock_files().held.clear();
  lock_files().hook_armed = false;
  lock_files().said_no_locks.clear();
}

HostLockResult host_lock_folder(const char* dos_path, HostLockHolder* holder) {
  *holder = HostLockHolder{};
  int pid = 0;
  HostLockResult r = host.lock_folder(dos_path, &pid);
  holder->pid = pid;
  if (r == kLockTaken || r == kLockBusy) return r;
  std::string folder = dos_path ? dos_path : "";
  // A lock call that failed (the folder could not even be opened for it) is
  // answered as one the file system does not give: by the lock file. A
  // folder that is not there holds none; the steps that use it say so.
  if (r == kLockFailed && !host.exists(folder.empty() ? "." : folder.c_str())) return r;
  say_no_locks(folder);
  return take_lock_file(lock_file_path(folder, kFolderLockFileName), holder);
}

std::string host_lock_holder_text(const HostLockHolder& h) {
  std::string who = h.pid > 0 ? "process " + std::to_string(h.pid) : "";
  if (!h.host.empty()) who += (who.empty() ? "" : " ") + std::string("on host ") + h.host;
  return who.empty() ? "" : " (" + who + ")";
}

std::string host_lock_holder_advice(const HostLockHolder& h) {
  if (h.lock_file.empty()) return "";
  if (!h.host.empty()) return "Remove " + h.lock_file + " once host " + h.host + " is down.\n";
  return "Remove " + h.lock_file + " once no program uses that folder: it does not say whose it is.\n";
}
