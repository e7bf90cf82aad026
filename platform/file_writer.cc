// The one writer: every file a program or tool writes under a name it was
// given or chose goes through it, the same in both builds (the system's
// steps are writer_posix.cc and writer_win32.cc). docs/host-settings.md,
// "Writing a file", states its rules in one table; in order:
//   1. the name: one the user gave is resolved once, links followed to the
//      file they end at; one the program gives itself is taken exactly as
//      spelled in its folder, never followed, never a differently cased
//      entry (a link there is replaced itself);
//   2. a folder, or a file of a guarded database (the same file, or a name
//      of the database's folder compared case-blind): refused, nothing
//      written;
//   3. a device, pipe, socket or terminal the user named: written in place;
//      under a name of the program's own: refused;
//   4. a regular file or a new name: written to a temporary file beside it
//      (NAME.~gnK, the first K whose name no entry has, made by exclusive
//      create), given the file's owner and mode, synced, renamed over it,
//      the folder synced. Until that rename the destination is as it was;
//      on a failure the temporary file is removed again, and nothing else
//      is ever removed.
// The bytes go through host.write and host.sync, so the fake's fault plan
// reaches every output.
#include <cerrno>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/host_shared.h"

struct HostOutput {
  HostFile* file = nullptr;
  std::string shown;        // the path as given, for messages
  std::string destination;  // the host path written
  std::string folder;       // its folder
  std::string temporary;    // "" when written in place
  WriterEntry was;          // what the destination was
};

namespace {

// A database whose files the writer refuses.
struct GuardedDatabase {
  std::string shown;          // its folder as given
  WriterEntry folder;         // that folder, as it was when guarded
  std::vector<std::string> names;
  std::vector<std::string> paths;  // host paths of its files
};

struct WriterState {
  std::vector<GuardedDatabase> guarded;
  HostOutputFault fault = kFaultNone;
  // Outputs not yet finished: a program that ends meanwhile (a fatal
  // message, a signal) leaves each destination as it was, no temporary file.
  std::vector<HostOutput*> open;
};
WriterState writer;

// Temporary names tried before the folder is taken as one where none can
// be made.
const int kTemporaryTries = 100;

bool same_file(const WriterEntry& a, const WriterEntry& b) {
  return a.kind != kEntryNone && b.kind != kEntryNone && a.device == b.device && a.inode == b.inode;
}

bool is_dos_separator(char c) { return c == '\\' || c == '/'; }

// A DOS path's folder part (with its separator, or a drive "X:"; "" for a
// bare name) and its last part.
void split_dos_path(const std::string& dos_path, std::string* folder, std::string* name) {
  size_t cut = dos_path.find_last_of("\\/");
  if (cut == std::string::npos && dos_path.size() >= 2 && dos_path[1] == ':') cut = 1;
  if (cut == std::string::npos) {
    folder->clear();
    *name = dos_path;
    return;
  }
  *folder = dos_path.substr(0, cut + 1);
  *name = dos_path.substr(cut + 1);
}

// The host folder of a DOS folder part ("." for none).
std::string host_folder_of(const std::string& dos_folder) {
  if (dos_folder.empty()) return ".";
  std::string folder = host_resolve(dos_folder.c_str());
  return folder.empty() ? "." : folder;
}

std::string dos_join(const std::string& folder, const std::string& name) {
  if (folder.empty() || is_dos_separator(folder.back()) || folder.back() == ':') return folder + name;
  return folder + "\\" + name;
}

// A folder as messages name it: without its final separator.
std::string shown_folder(const std::string& dos_folder) {
  std::string shown = dos_folder;
  while (shown.size() > 1 && is_dos_separator(shown.back())) shown.pop_back();
  return shown.empty() ? "." : shown;
}

const GuardedDatabase* guarding(const std::string& destination, const WriterEntry& entry) {
  std::string folder, name;
  writer_split(destination, &folder, &name);
  WriterEntry in;
  bool folder_known = writer_look(folder, true, &in) && in.kind == kEntryFolder;
  for (const GuardedDatabase& g : writer.guarded) {
    if (folder_known && same_file(in, g.folder)) {
      for (const std::string& n : g.names)
        if (ascii_same_ignoring_case(n, name)) return &g;
    }
    if (entry.kind == kEntryNone || entry.kind == kEntryLink) continue;
    for (const std::string& p : g.paths) {
      WriterEntry file;
      if (writer_look(p, true, &file) && same_file(file, entry)) return &g;
    }
  }
  return nullptr;
}

HostOutput* refuse(std::string* message, const std::string& text) {
  writer.fault = kFaultRefused;
  *message = text;
  return nullptr;
}

// A failure that the last noted error explains.
HostOutputFault fault_of_last_error() { return writer_error_is_disk_full() ? kFaultDiskFull : kFaultOther; }

HostOutput* fail(std::string* message, const std::string& text) {
  writer.fault = fault_of_last_error();
  *message = text;
  return nullptr;
}

// Where the destination is, by its origin: its host path, and whether the
// name is the program's own.
bool locate(const std::string& path, HostNameOrigin origin, std::string* destination, bool* own) {
  *own = origin == kNameOwn || origin == kNameOwnInHost;
  if (origin == kNameOwn) {
    std::string folder, name;
    split_dos_path(path, &folder, &name);
    *destination = writer_join(host_folder_of(folder), name);
    return true;
  }
  if (origin == kNameOwnInHost) {
    *destination = path;
    return true;
  }
  std::string resolved = origin == kNameGivenDos ? host_resolve(path.c_str()) : path;
  return writer_follow_links(resolved, destination);
}

std::string existing_or_new(const HostOutput& out) {
  return out.was.kind == kEntryRegular ? out.shown + " is as it was." : "nothing was written.";
}

void free_output(HostOutput* out) {
  for (size_t i = 0; i < writer.open.size(); ++i) {
    if (writer.open[i] == out) {
      writer.open.erase(writer.open.begin() + static_cast<long>(i));
      break;
    }
  }
  delete out;
}

HostOutput* opened(HostOutput* out) {
  if (writer.open.empty()) host_at_exit(host_abandon_open_outputs);
  writer.open.push_back(out);
  return out;
}

}  // namespace

HostOutput* host_output_open(const std::string& path, HostNameOrigin origin, HostFileKind kind,
                             std::string* message) {
  message->clear();
  writer.fault = kFaultNone;
  if (path.empty()) {
    note_error(ENOENT);
    return fail(message, "cannot write a file without a name; nothing was written.");
  }
  std::string destination;
  bool own = false;
  if (!locate(path, origin, &destination, &own)) {
    return fail(message, "cannot write " + path + ": " + host.error_text() + "; nothing was written.");
  }
  WriterEntry was;
  if (!writer_look(destination, !own, &was)) {
    return fail(message, "cannot write " + path + ": " + host.error_text() + "; nothing was written.");
  }
  if (writer_device_name(destination)) was.kind = kEntryOther;
  if (was.kind == kEntryFolder) return refuse(message, path + " is a folder; nothing was written.");
  if (const GuardedDatabase* g = guarding(destination, was)) {
    return refuse(message, path + " is a file of the database in " + g->shown + "; nothing was written.");
  }
  HostOutput* out = new HostOutput;
  out->shown = path;
  out->destination = destination;
  out->was = was;
  std::string name;
  writer_split(destination, &out->folder, &name);
  if (was.kind == kEntryOther) {
    if (own) {
      free_output(out);
      return refuse(message, path + " is not a regular file; nothing was written.");
    }
    out->file = writer_open(destination, kOpenWriteStream, kind);
    if (out->file == nullptr) {
      std::string text = "cannot write " + path + ": " + host.error_text() + "; nothing was written.";
      free_output(out);
      return fail(message, text);
    }
    return opened(out);
  }
  if (was.kind == kEntryRegular && !was.writable) {
    free_output(out);
    note_error(EACCES);
    return fail(message, "cannot write " + path + ": " + host.error_text() + "; it is as it was.");
  }
  for (int k = 0; k < kTemporaryTries && out->file == nullptr; ++k) {
    std::string temporary = writer_join(out->folder, name + ".~gn" + std::to_string(k));
    out->file = writer_open(temporary, kOpenCreateNew, kind);
    if (out->file != nullptr) {
      out->temporary = temporary;
      break;
    }
    WriterEntry taken;
    if (!writer_look(temporary, false, &taken) || taken.kind == kEntryNone) break;  // not a name taken
  }
  if (out->file == nullptr) {
    std::string why = host.error_text();
    WriterEntry folder;
    bool there = writer_look(out->folder, true, &folder) && folder.kind == kEntryFolder;
    // A folder that is not there is said as such; one that is there but
    // takes no new file (read-only, full) is named.
    std::string text = there ? "cannot write " + path + ": no temporary file can be made in " + out->folder +
                                   ": " + why + "; nothing was written."
                             : "cannot write " + path + ": " + why + "; nothing was written.";
    free_output(out);
    return fail(message, text);
  }
  if (was.kind == kEntryRegular) {
    writer_keep_mode(out->file, was);
    if (was.links > 1) {
      uint64_t others = was.links - 1;
      *message = path + " has " + std::to_string(others) + " other hard link" + (others == 1 ? "" : "s") +
                 ", which keep" + (others == 1 ? "s" : "") + " the earlier contents; " + path +
                 " itself gets the new ones.";
    }
  }
  return opened(out);
}

HostFile* host_output_file(HostOutput* out) { return out ? out->file : nullptr; }

bool host_output_finish(HostOutput* out, std::string* message) {
  message->clear();
  writer.fault = kFaultNone;
  if (out == nullptr) return false;
  if (out->temporary.empty()) {  // a device: what was written is there
    bool ok = host.close(out->file);
    if (!ok) {
      writer.fault = fault_of_last_error();
      *message = "cannot write " + out->shown + ": " + host.error_text() + ".";
    }
    free_output(out);
    return ok;
  }
  bool ok = host.sync(out->file);
  ok = host.close(out->file) && ok;
  bool held_open = false;
  if (ok) ok = writer_replace(out->temporary, out->destination, out->was.kind == kEntryRegular, &held_open);
  if (!ok) {
    writer.fault = held_open ? kFaultHeldOpen : fault_of_last_error();
    std::string why = host.error_text();
    writer_remove(out->temporary);
    *message = held_open ? out->shown + " is held open by another program; nothing was written (close it there and try again)."
                         : "cannot write " + out->shown + ": " + why + "; " + existing_or_new(*out);
    free_output(out);
    return false;
  }
  if (!writer_sync_folder(out->folder)) {
    writer.fault = kFaultOther;
    *message = out->shown + " was written, but its folder could not be synced: " + host.error_text() +
               "; it may not last a power cut.";
    free_output(out);
    return false;
  }
  free_output(out);
  return true;
}

void host_output_abandon(HostOutput* out, std::string* message) {
  if (out == nullptr) return;
  writer.fault = fault_of_last_error();
  std::string why = host.error_text();
  host.close(out->file);
  if (!out->temporary.empty()) writer_remove(out->temporary);
  if (message != nullptr) {
    *message = "cannot write " + out->shown + ": " + why +
               (out->temporary.empty() ? std::string(".") : "; " + existing_or_new(*out));
  }
  free_output(out);
}

bool host_write_file(const std::string& path, HostNameOrigin origin, const void* bytes, size_t n,
                     std::string* message) {
  std::string notice;
  HostOutput* out = host_output_open(path, origin, kBinary, &notice);
  if (out == nullptr) {
    *message = notice;
    return false;
  }
  if (!host.write(out->file, bytes, n)) {
    host_output_abandon(out, message);
    return false;
  }
  if (!host_output_finish(out, message)) return false;
  *message = notice;
  return true;
}

HostOutputFault host_output_fault() { return writer.fault; }

void host_abandon_open_outputs() {
  while (!writer.open.empty()) host_output_abandon(writer.open.back(), nullptr);
}

void host_guard_database(const std::string& dos_folder, const std::vector<std::string>& names) {
  GuardedDatabase g;
  g.shown = shown_folder(dos_folder);
  writer_look(host_folder_of(dos_folder), true, &g.folder);
  g.names = names;
  for (const std::string& name : names) g.paths.push_back(host_resolve(dos_join(dos_folder, name).c_str()));
  writer.guarded.push_back(g);
}

void host_unguard_databases() { writer.guarded.clear(); }

std::string host_own_path(const std::string& dos_path) {
  std::string folder, name;
  split_dos_path(dos_path, &folder, &name);
  return writer_join(host_folder_of(folder), name);
}

HostFile* host_open_own(const std::string& dos_path, HostOpenMode mode, HostFileKind kind) {
  return writer_open(host_own_path(dos_path), mode, kind);
}

std::string host_case_twin(const std::string& dos_path) {
  std::string folder, name;
  split_dos_path(dos_path, &folder, &name);
  return writer_case_twin(host_folder_of(folder), name);
}
