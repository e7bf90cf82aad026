// A fresh empty folder for one test or one process, removed with all it holds
// when the value goes out of scope.
#ifndef GN_TESTING_SCRATCH_FOLDER_H_
#define GN_TESTING_SCRATCH_FOLDER_H_

#include <string>

class ScratchFolder {
 public:
  // In the system's temporary folder ($TMPDIR, else /tmp), named gn_<tag>_
  // and six random letters or digits (as short as mkdtemp's names: tests
  // put the path in configuration lines of limited length).
  explicit ScratchFolder(const std::string& tag = "test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }  // no trailing '/'
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

#endif  // GN_TESTING_SCRATCH_FOLDER_H_
