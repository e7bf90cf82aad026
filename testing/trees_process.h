// Runs GN_TREES as a process from a copy in a temporary folder that holds
// its own GN_TREES.CFG, with scripted standard input and a fixed date.
#ifndef GN_TESTING_TREES_PROCESS_H_
#define GN_TESTING_TREES_PROCESS_H_

#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "testing/whole_file.h"

struct ProcessRun {
  int status = -1;
  std::string out, err, prn;
};

class TreesFolder {
 public:
  TreesFolder();  // bin/GN_TREES copied, pages/ made
  // The seventeen lines; data_dir (the sample unless set), page_dir pages/.
  void write_config(bool b_s, bool t_p, bool p_n = true, bool s_b = true);
  // GN_CHARSET is cp437 unless `env` sets it ("GN_CHARSET=utf-8").
  ProcessRun run(const std::string& input, const std::string& args = "",
                 const std::string& env = "");
  std::string file(const std::string& name) const;  // pages/NAME, "" if none
  bool exists(const std::string& name) const;
  ScratchFolder scratch{"trees_run"};
  std::string dir = scratch.path();
  std::string data_dir = GN_SAMPLE_DIR;
};

size_t count_of(const std::string& s, const std::string& what);

#endif  // GN_TESTING_TREES_PROCESS_H_
