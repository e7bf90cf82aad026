// Runs GN_TREES as a process from a copy in a temporary folder that holds
// its own GN_TREES.CFG, with scripted standard input and a fixed date.
#ifndef GN_TESTS_REPORT_PROCESS_SUPPORT_H_
#define GN_TESTS_REPORT_PROCESS_SUPPORT_H_

#include <string>
#include <vector>

#include "tools/db_reader.h"

struct ProcessRun {
  int status = -1;
  std::string out, err, prn;
};

class TreesFolder {
 public:
  TreesFolder();  // bin/GN_TREES copied, pages/ made
  ~TreesFolder();
  // The seventeen lines; data_dir (the sample unless set), page_dir pages/.
  void write_config(bool b_s, bool t_p, bool p_n = true, bool s_b = true);
  // GN_CHARSET is cp437 unless `env` sets it ("GN_CHARSET=utf-8").
  ProcessRun run(const std::string& input, const std::string& args = "",
                 const std::string& env = "");
  std::string file(const std::string& name) const;  // pages/NAME, "" if none
  bool exists(const std::string& name) const;
  std::string dir;
  std::string data_dir = GN_SAMPLE_DIR;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
size_t count_of(const std::string& s, const std::string& what);

#endif  // GN_TESTS_REPORT_PROCESS_SUPPORT_H_
